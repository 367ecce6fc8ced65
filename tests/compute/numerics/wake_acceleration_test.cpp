// Quasi-Newton (Anderson) steps of the wake iteration: verified against
// fixed-point maps whose solution is known, and the safeguards that hand the
// step back to plain relaxation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "compute/numerics/wake_acceleration.h"

namespace {

constexpr int kAngles = 11;
constexpr float kMu = 0.5f;
constexpr float kMaxStep = 0.035f;  // 2 degrees, as the wake iteration takes
constexpr float kTolerance = 1e-6f;

using Map = std::function<void(const float* x, float* g)>;

// Passes of x <- next(x, g(x)) until max |g - x| < kTolerance (at most
// `limit`); the accelerator's step where it offers one, else x + mu (g - x).
int Solve(const Map& map, WakeAngleAccelerator* accelerator, std::vector<float>* x, int limit) {
    for (int pass = 1; pass <= limit; ++pass) {
        float g[kAngles];
        map(x->data(), g);
        float residual = 0.0f;
        for (int i = 0; i < kAngles; ++i) residual = std::max(residual, std::fabs(g[i] - (*x)[i]));
        if (residual < kTolerance) return pass;
        float next[kAngles];
        if (accelerator == nullptr || !accelerator->step(x->data(), g, kAngles, 0, next))
            for (int i = 0; i < kAngles; ++i) next[i] = (*x)[i] + kMu * (g[i] - (*x)[i]);
        x->assign(next, next + kAngles);
    }
    return limit + 1;
}

// g = x* + A (x - x*): a linear map with fixed point x*, whose Jacobian A
// couples neighbouring angles and has eigenvalues near 1 (slow relaxation)
// or below -1 (g overshoots; relaxation contracts by |1 - mu (1 - a)|, 0.75
// for a = -2.5).
Map LinearMap(float diagonal, float coupling, std::vector<float> solution) {
    return [=](const float* x, float* g) {
        for (int i = 0; i < kAngles; ++i) {
            float ax = diagonal * (x[i] - solution[i]);
            if (i > 0) ax += coupling * (x[i - 1] - solution[i - 1]);
            if (i + 1 < kAngles) ax += coupling * (x[i + 1] - solution[i + 1]);
            g[i] = solution[i] + ax;
        }
    };
}

// A rigid-helix wake: the angle of radius r is that of the axial velocity
// lambda plus an induced velocity set by the mean loading of the wake's
// helices, beta = atan((lambda + k mean(tan beta)) / r); k = 0.3 makes
// the feedback strong (relaxation needs about 60 passes).
void HelixMap(const float* x, float* g) {
    double mean = 0.0;
    for (int i = 0; i < kAngles; ++i) mean += std::tan(x[i]);
    mean /= kAngles;
    for (int i = 0; i < kAngles; ++i) {
        const double r = 0.2 + 0.08 * i;
        g[i] = static_cast<float>(std::atan((0.25 + 0.3 * mean) / r));
    }
}

// Its fixed point in closed form: m = mean(tan beta) solves
// m = mean((lambda + k m) / r), so m = lambda S / (1 - k S), S = mean(1/r).
std::vector<float> HelixSolution() {
    double s = 0.0;
    for (int i = 0; i < kAngles; ++i) s += 1.0 / (0.2 + 0.08 * i);
    s /= kAngles;
    const double mean = 0.25 * s / (1.0 - 0.3 * s);
    std::vector<float> beta(kAngles);
    for (int i = 0; i < kAngles; ++i)
        beta[i] = static_cast<float>(std::atan((0.25 + 0.3 * mean) / (0.2 + 0.08 * i)));
    return beta;
}

std::vector<float> Ramp(float from, float step) {
    std::vector<float> v(kAngles);
    for (int i = 0; i < kAngles; ++i) v[i] = from + step * static_cast<float>(i);
    return v;
}

struct MapCase {
    const char* name;
    Map map;
    std::vector<float> solution;
    int maxAcceleratedPasses;
};

class AcceleratedWake : public ::testing::TestWithParam<MapCase> {};

TEST_P(AcceleratedWake, ReachesTheFixedPointInFewPassesWhereRelaxationCrawls) {
    const MapCase& c = GetParam();
    std::vector<float> relaxed = Ramp(0.6f, -0.03f);
    std::vector<float> accelerated = relaxed;
    const int plain = Solve(c.map, nullptr, &relaxed, 1000);
    // Steps up to 0.2 rad: these maps start far from their fixed point.
    WakeAngleAccelerator accelerator(kMu, 0.2f, 1.5f, 2);
    const int fast = Solve(c.map, &accelerator, &accelerated, 1000);
    EXPECT_LE(fast, c.maxAcceleratedPasses) << "relaxation: " << plain;
    EXPECT_LT(fast * 2, plain);
    for (int i = 0; i < kAngles; ++i) EXPECT_NEAR(accelerated[i], c.solution[i], 2e-5f) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Maps, AcceleratedWake,
    ::testing::Values(MapCase{"slow", LinearMap(0.9f, 0.04f, Ramp(0.5f, -0.02f)),
                              Ramp(0.5f, -0.02f), 30},
                      MapCase{"overshooting", LinearMap(-2.5f, 0.05f, Ramp(0.4f, -0.01f)),
                              Ramp(0.4f, -0.01f), 25},
                      MapCase{"rigidHelix", HelixMap, HelixSolution(), 25}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return info.param.name; });

TEST(AcceleratedWakeSafeguards, FirstPassAndGrowingResidualsRelax) {
    WakeAngleAccelerator accelerator(kMu, kMaxStep, 1.5f, 2);
    std::vector<float> x(kAngles, 0.3f);
    std::vector<float> next(kAngles);
    auto pass = [&](float residual) {
        std::vector<float> g(kAngles, x[0] + residual);
        return accelerator.step(x.data(), g.data(), kAngles, 0, next.data());
    };
    EXPECT_FALSE(pass(0.01f)) << "no secant yet";
    x.assign(kAngles, 0.305f);
    EXPECT_TRUE(pass(0.005f));
    x.assign(kAngles, 0.31f);
    EXPECT_FALSE(pass(0.02f)) << "residual grew fourfold: history dropped";
    x.assign(kAngles, 0.312f);
    EXPECT_TRUE(pass(0.015f));
    x.assign(kAngles, 0.32f);
    EXPECT_FALSE(pass(0.05f)) << "second growth";
    x.assign(kAngles, 0.321f);
    EXPECT_FALSE(pass(0.01f)) << "after two growths the wake relaxes alone";
    EXPECT_FALSE(accelerator.engaged());
    accelerator.restart();
    EXPECT_TRUE(accelerator.engaged());
    EXPECT_FALSE(pass(0.01f));
    x.assign(kAngles, 0.322f);
    EXPECT_TRUE(pass(0.005f)) << "a restarted wake steps again";
}

TEST(AcceleratedWakeSafeguards, StagnatingResidualEndsTheSteps) {
    // A residual that keeps its size (no fixed point near) for six passes.
    WakeAngleAccelerator accelerator(kMu, kMaxStep, 1.5f, 2);
    std::vector<float> x(kAngles), g(kAngles), next(kAngles);
    for (int pass = 0; pass < WakeAngleAccelerator::kStagnantPasses; ++pass) {
        x.assign(kAngles, 0.3f + 0.001f * static_cast<float>(pass));
        g.assign(kAngles, x[0] + (pass % 2 == 0 ? 0.01f : -0.0095f));
        accelerator.step(x.data(), g.data(), kAngles, 0, next.data());
        EXPECT_TRUE(accelerator.engaged()) << pass;
    }
    x.assign(kAngles, 0.31f);
    g.assign(kAngles, 0.3198f);
    EXPECT_FALSE(accelerator.step(x.data(), g.data(), kAngles, 0, next.data()));
    EXPECT_FALSE(accelerator.engaged());
}

TEST(AcceleratedWakeSafeguards, StepIsScaledToTheLargestChange) {
    // Two passes whose residual barely changes: the secant extrapolates far.
    WakeAngleAccelerator accelerator(kMu, kMaxStep, 1.5f, 2);
    std::vector<float> x = Ramp(0.3f, 0.01f);
    std::vector<float> g = Ramp(0.5f, 0.012f);
    std::vector<float> next(kAngles);
    ASSERT_FALSE(accelerator.step(x.data(), g.data(), kAngles, 0, next.data()));
    std::vector<float> x2 = Ramp(0.301f, 0.01f);
    std::vector<float> g2 = Ramp(0.5008f, 0.012f);
    ASSERT_TRUE(accelerator.step(x2.data(), g2.data(), kAngles, 0, next.data()));
    float largest = 0.0f;
    for (int i = 0; i < kAngles; ++i) largest = std::max(largest, std::fabs(next[i] - x2[i]));
    EXPECT_NEAR(largest, kMaxStep, 1e-6f);
    for (int i = 0; i < kAngles; ++i) EXPECT_GT(next[i], x2[i]) << "towards g, as the residual";
}

TEST(AcceleratedWakeSafeguards, NonFiniteAnglesAreNoStep) {
    WakeAngleAccelerator accelerator(kMu, kMaxStep, 1.5f, 2);
    std::vector<float> x(kAngles, 0.3f), g(kAngles, 0.31f), next(kAngles, -1.0f);
    accelerator.step(x.data(), g.data(), kAngles, 0, next.data());
    x.assign(kAngles, 0.305f);
    g.assign(kAngles, 0.31f);
    g[4] = std::nanf("");
    EXPECT_FALSE(accelerator.step(x.data(), g.data(), kAngles, 0, next.data()));
    EXPECT_EQ(next[0], -1.0f);
}

}  // namespace
