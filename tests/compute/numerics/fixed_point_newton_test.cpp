// Newton's method for fixed points: maps whose fixed point relaxation cannot
// reach, with their solutions worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "compute/numerics/fixed_point_newton.h"

namespace {

// g(x) = 3 - 2x: fixed point 1, slope -2, so relaxation by half,
// x += 0.5 (g - x) = x - 1.5 (x - 1), overshoots by half each pass and
// diverges in proportion 1.5; Newton lands on it in one step (g is linear).
TEST(FixedPointNewton, SolvesALinearMapRelaxationCannotSettle) {
    float x[1] = {4.0f};
    FixedPointNewtonOptions options;
    options.maxStep = 10.0;
    const FixedPointNewtonResult r = SolveFixedPointByNewton(
        [](const float* v, float* g) {
            g[0] = 3.0f - 2.0f * v[0];
            return true;
        },
        x, 1, options);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(x[0], 1.0f, 1e-5f);
    EXPECT_LE(r.evaluations, 6);  // f, one column, one trial, and the check
}

// A coupled nonlinear map with a repelling fixed point (the slope of the
// first component is 3): x0 = 3 x0 - 2 + 0.1 sin(x1) - 0.1 sin(1),
// x1 = cos(x0 - 1) + x1 / 2 - 1/2; fixed point (1, 1). The step cap holds
// each Newton step to 0.1 per variable, so it needs several.
TEST(FixedPointNewton, SolvesARepellingCoupledMapUnderTheStepCap) {
    float x[2] = {1.3f, 0.7f};
    FixedPointNewtonOptions options;
    options.maxStep = 0.1;
    options.maxIterations = 12;
    const FixedPointNewtonResult r = SolveFixedPointByNewton(
        [](const float* v, float* g) {
            g[0] = 3.0f * v[0] - 2.0f + 0.1f * std::sin(v[1]) - 0.1f * std::sin(1.0f);
            g[1] = std::cos(v[0] - 1.0f) + 0.5f * v[1] - 0.5f;
            return true;
        },
        x, 2, options);
    EXPECT_TRUE(r.converged) << r.residual;
    EXPECT_NEAR(x[0], 1.0f, 1e-4f);
    EXPECT_NEAR(x[1], 1.0f, 1e-4f);
}

// Broyden's updates reach the same fixed point with fewer evaluations of
// the map than a Jacobian by differences at every step (one evaluation a
// step instead of three here).
TEST(FixedPointNewton, BroydenUpdatesSolveTheCoupledMapWithFewerEvaluations) {
    const FixedPointMap map = [](const float* v, float* g) {
        g[0] = 3.0f * v[0] - 2.0f + 0.1f * std::sin(v[1]) - 0.1f * std::sin(1.0f);
        g[1] = std::cos(v[0] - 1.0f) + 0.5f * v[1] - 0.5f;
        return true;
    };
    int evaluations[2] = {};
    for (bool broyden : {false, true}) {
        SCOPED_TRACE(broyden ? "Broyden" : "differences");
        float x[2] = {1.3f, 0.7f};
        FixedPointNewtonOptions options;
        options.maxStep = 0.1;
        options.maxIterations = 24;
        options.broydenUpdates = broyden;
        const FixedPointNewtonResult r = SolveFixedPointByNewton(map, x, 2, options);
        EXPECT_TRUE(r.converged) << r.residual;
        EXPECT_NEAR(x[0], 1.0f, 1e-4f);
        EXPECT_NEAR(x[1], 1.0f, 1e-4f);
        evaluations[broyden] = r.evaluations;
    }
    EXPECT_LT(evaluations[1], evaluations[0]);
}

// f = g(x) - x = 1 + 0.01 x^2 has no zero: capped at 0.1, each step from
// x = 5 lowers f by under 1 %. With slowStepsToGiveUp = 3 the solve stops
// after three such steps (seven evaluations: f, and a column and a trial
// per step) at its last accepted iterate; without, it runs all its steps.
TEST(FixedPointNewton, GivesUpAfterSlowSteps) {
    const FixedPointMap map = [](const float* v, float* g) {
        g[0] = v[0] + 1.0f + 0.01f * v[0] * v[0];
        return true;
    };
    for (int giveUp : {0, 3}) {
        SCOPED_TRACE(giveUp);
        float x[1] = {5.0f};
        FixedPointNewtonOptions options;
        options.maxStep = 0.1;
        options.maxIterations = 20;
        options.slowStepsToGiveUp = giveUp;
        const FixedPointNewtonResult r = SolveFixedPointByNewton(map, x, 1, options);
        EXPECT_FALSE(r.converged);
        const int steps = giveUp > 0 ? giveUp : options.maxIterations;
        EXPECT_EQ(r.evaluations, 1 + 2 * steps);
        EXPECT_NEAR(x[0], 5.0f - 0.1f * static_cast<float>(steps), 1e-4f);
    }
}

// Where it cannot answer it says so and leaves x at its last accepted
// iterate: a map with no fixed point (g = x + 1: f never vanishes and its
// Jacobian is singular), a map that stops, and one that gives NaN.
TEST(FixedPointNewton, ReportsFailureAndKeepsTheLastAcceptedIterate) {
    const struct {
        const char* name;
        FixedPointMap g;
    } cases[] = {
        {"no_fixed_point",
         [](const float* v, float* g) {
             g[0] = v[0] + 1.0f;
             return true;
         }},
        {"map_stops", [](const float*, float*) { return false; }},
        {"not_finite",
         [](const float* v, float* g) {
             g[0] = v[0] > 1.5f ? std::nanf("") : 3.0f - 2.0f * v[0];
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float x[1] = {2.0f};
        const FixedPointNewtonResult r =
            SolveFixedPointByNewton(c.g, x, 1, FixedPointNewtonOptions());
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(x[0], 2.0f);
    }
}

}  // namespace
