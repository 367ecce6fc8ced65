// The search for a tip-speed-form rigid helix's displacement velocity, on
// loadings given as functions of it.
#include "compute/lifting_line/displacement_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The w the search ends at after `steps` steps from `start` on `loading`.
float Search(DisplacementSearch search, float start, const std::function<float(float)>& loading,
             int steps) {
    float w = start;
    for (int i = 0; i < steps; ++i) w = search.Next(w, loading(w));
    return w;
}

struct ProportionalCase {
    int kind;
    float lambda;
    float start;
};

// A loading proportional to momentum theory's (a fixed tip loss) is met
// in one step, from a start below (within the fourfold growth of a step) or
// above the answer, thrust and power, at hover and advancing.
TEST(DisplacementSearch, MeetsALoadingProportionalToMomentumTheoryInOneStep) {
    for (const ProportionalCase& c :
         {ProportionalCase{1, 0.0f, 0.02f}, ProportionalCase{1, 0.0f, 0.2f},
          ProportionalCase{2, 0.0f, 0.02f}, ProportionalCase{1, 0.04f, 0.03f},
          ProportionalCase{2, 0.04f, 0.1f}}) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", lambda " + std::to_string(c.lambda) +
                     ", start " + std::to_string(c.start));
        auto loading = [&c](float w) {
            return static_cast<float>(0.9 * MomentumShape(c.kind, c.lambda, w));
        };
        const float target = loading(0.05f);
        const float w = Search(DisplacementSearch{c.kind, c.lambda, target}, c.start, loading, 1);
        EXPECT_NEAR(w, 0.05f, 1e-5f);
    }
}

// A load beyond the peak of the loading: the search stays finite inside its
// bracket and closes in on the peak, where the best the blades carry lies.
TEST(DisplacementSearch, LoadBeyondThePeakEndsAtThePeak) {
    auto loading = [](float w) { return 4.0f * w * (1.0f - w); };  // peak 1 at w = 0.5
    const float w = Search(DisplacementSearch{1, 0.0f, 1.5f}, 0.1f, loading, 20);
    ASSERT_TRUE(std::isfinite(w));
    EXPECT_NEAR(w, 0.5f, 0.05f);
}

}  // namespace
