// The rotational stall delay of a section's lift (Snel et al. 1994) and drag
// (Eggers et al. 2003), checked against the formulas worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "compute/polar/rotational_stall_delay.h"

namespace {

struct DelayCase {
    const char* name;
    float chordByRadius, alpha, alphaZeroLift, liftSlope, cl2d;
    float lift, drag;  // expected increments
};

class StallDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(StallDelay, MatchesTheWorkedValues) {
    const DelayCase& c = GetParam();
    const SectionIncrement d =
        RotationalStallDelay(c.chordByRadius, c.alpha, c.alphaZeroLift, c.liftSlope, c.cl2d);
    EXPECT_NEAR(d.lift, c.lift, 1e-5f);
    EXPECT_NEAR(d.drag, c.drag, 1e-5f);
}

// Stalled: 3 (0.3)^2 = 0.27 of the lift the stall lost, 5.6 * 0.39 - 0.9;
// the drag of that lift as a force nearly normal to the chord at 0.35 rad:
// 0.34668 * (sin 0.35 - 0.12 cos 0.35) / (cos 0.35 + 0.12 sin 0.35).
const float kLost = 5.6f * 0.39f - 0.9f;
const float kStalledLift = 0.27f * kLost;
const float kStalledDrag = kStalledLift * (std::sin(0.35f) - 0.12f * std::cos(0.35f)) /
                           (std::cos(0.35f) + 0.12f * std::sin(0.35f));

INSTANTIATE_TEST_SUITE_P(
    Cases, StallDelay,
    ::testing::Values(DelayCase{"stalled", 0.3f, 0.35f, -0.04f, 5.6f, 0.9f, kStalledLift,
                                kStalledDrag},
                      // A root section of c/r 0.8: 3 (c/r)^2 is capped at 1, the lift is
                      // the attached-flow line's and no more.
                      DelayCase{"wide_root_capped", 0.8f, 0.35f, -0.04f, 5.6f, 0.9f, kLost,
                                kLost*(std::sin(0.35f) - 0.12f * std::cos(0.35f)) /
                                    (std::cos(0.35f) + 0.12f * std::sin(0.35f))},
                      // Attached flow on the line: nothing to recover.
                      DelayCase{"attached", 0.3f, 0.1f, -0.04f, 5.6f, 5.6f * 0.14f, 0.0f, 0.0f},
                      // Below the zero-lift angle (negative lift): not applied.
                      DelayCase{"negative_lift", 0.3f, -0.1f, -0.04f, 5.6f, -0.2f, 0.0f, 0.0f},
                      // Small incidence: the lift gains, the drag formula turns negative and
                      // is taken as 0.
                      DelayCase{"small_incidence", 0.3f, 0.05f, -0.04f, 5.6f, 0.4f,
                                0.27f * (5.6f * 0.09f - 0.4f), 0.0f},
                      // No chord, or a polar without a rising lift line: not applied.
                      DelayCase{"no_chord", 0.0f, 0.35f, -0.04f, 5.6f, 0.9f, 0.0f, 0.0f},
                      DelayCase{"flat_lift_line", 0.3f, 0.35f, -0.04f, 0.0f, 0.9f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return info.param.name; });

}  // namespace
