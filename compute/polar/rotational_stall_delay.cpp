#include "compute/polar/rotational_stall_delay.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSnelFactor = 3.0f;  // a of the lift correction
constexpr float kEggersDragRatio = 0.12f;

}  // namespace

SectionIncrement RotationalStallDelay(float chordByRadius, float alpha, float alphaZeroLift,
                                      float liftSlope, float cl2d) {
    SectionIncrement d;
    if (!(chordByRadius > 0.0f) || !(alpha > alphaZeroLift) || !(liftSlope > 0.0f)) return d;
    const float attached = liftSlope * (alpha - alphaZeroLift);
    if (!(attached > cl2d)) return d;
    // Snel's stall delay of the lift.
    const float share = std::min(1.0f, kSnelFactor * chordByRadius * chordByRadius);
    d.lift = share * (attached - cl2d);
    // Eggers' drag of the added normal force.
    const float s = std::sin(alpha), c = std::cos(alpha);
    d.drag = std::max(0.0f, d.lift * (s - kEggersDragRatio * c) / (c + kEggersDragRatio * s));
    return d;
}
