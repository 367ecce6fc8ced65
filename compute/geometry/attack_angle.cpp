#include "compute/geometry/attack_angle.h"

#include <algorithm>

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/polar/clcd.h"

namespace {

constexpr float kAngleTolerance = kAngleSearchTolerance;  // bracket width ending an angle search

// Angle whose lift is `lift`, by bisection on [low, high].
float AttackAngle(Get_Design_CLCD* lookup, int k, int rey, int camb, int tc, float lift, float low,
                  float high) {
    while (high - low > kAngleTolerance) {
        const float alpha = (low + high) / 2.0f;
        if (LiftAt(lookup, k, rey, camb, tc, alpha) <= lift)
            low = alpha;
        else
            high = alpha;
    }
    return (low + high) / 2.0f;
}

// The interval between two tabulated angles of the lift set in which the
// lift, rising from its zero crossing, reaches `lift` (walking down for a
// negative lift). False when the lift curve turns before reaching it.
bool AttachedInterval(Get_Design_CLCD* lookup, int k, int rey, int camb, int tc, float lift,
                      float* low, float* high) {
    const int count = std::min<int>(shape_.NALPHA[0], kMaxPolarAngles);
    auto angle = [](int i) { return shape_.ALPHADB[i - 1][0]; };
    auto value = [&](int i) { return LiftAt(lookup, k, rey, camb, tc, angle(i)); };
    const int first = FirstLiftNotNegative(lookup, k, rey, camb, tc, count);
    if (first <= 1) return false;
    if (lift >= 0.0f) {
        for (int i = first; i <= count; ++i) {
            if (i > first && value(i) <= value(i - 1)) return false;
            if (value(i) >= lift) {
                *low = angle(i - 1);
                *high = angle(i);
                return true;
            }
        }
    } else {
        for (int i = first - 1; i >= 1; --i) {
            if (i < first - 1 && value(i) >= value(i + 1)) return false;
            if (value(i) <= lift) {
                *low = angle(i);
                *high = angle(i + 1);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

AttackBracket BracketOfTables() {
    AttackBracket bracket;
    bracket.low = shape_.ALPHADB[0][0] - 0.35f;
    const int lastAngle = std::clamp<int>(shape_.NALPHA[0], 1, kMaxPolarAngles);
    bracket.high = shape_.ALPHADB[lastAngle - 1][0] + 0.35f;
    return bracket;
}

float LiftAt(Get_Design_CLCD* lookup, int station, int rey, int camb, int tc, float alpha) {
    const int set = 1;
    return lookup->get_design_CLCD(station, set, rey, camb, tc, alpha);
}

// Index of the first tabulated angle of the lift set (count of them) whose
// lift is not negative; 0 when there is none.
int FirstLiftNotNegative(Get_Design_CLCD* lookup, int k, int rey, int camb, int tc, int count) {
    for (int i = 1; i <= count; ++i)
        if (LiftAt(lookup, k, rey, camb, tc, shape_.ALPHADB[i - 1][0]) >= 0.0f) return i;
    return 0;
}

float DesignAttackAngle(Get_Design_CLCD* lookup, int k, int rey, int camb, int tc, float lift,
                        AttackBracket bracket) {
    float alpha = AttackAngle(lookup, k, rey, camb, tc, lift, bracket.low, bracket.high);
    float attachedLow = 0.0f, attachedHigh = 0.0f;
    if (AttachedInterval(lookup, k, rey, camb, tc, lift, &attachedLow, &attachedHigh) &&
        (alpha < attachedLow - kAngleTolerance || alpha > attachedHigh + kAngleTolerance))
        alpha = AttackAngle(lookup, k, rey, camb, tc, lift, attachedLow, attachedHigh);
    return alpha;
}
