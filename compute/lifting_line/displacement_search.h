// The search of a rigid-helix design in the tip-speed form
// (compute/lifting_line/design_velocity_scale.h) for the displacement velocity w of its
// wake (units of Omega R) at which the loading coefficient of the lifting
// line meets the prescribed one.
//
// Each step takes the w at which momentum theory's loading, scaled by what
// the lifting line gave at the last w, meets the target: an actuator disk's
// thrust grows as w (lambda + w), its induced power as w (lambda + w)^2, and
// the ratio of the lifting line's loading to that (tip loss, profile drag)
// varies little with w. A step grows w at most fourfold. Once a w gave too
// much, the search keeps a bracket (the loading is 0 at w = 0) and a step
// that leaves it is a false-position step, or the bracket's midpoint where
// that leaves it too: a bracket round the peak of the loading (which falls
// again as the wake's swirl grows) for a load beyond what the blades carry.
//
//     DisplacementSearch search{kind, lambda, target};
//     for (w = start; !met; ) w = search.Next(w, LoadingAt(w));
#pragma once

struct DisplacementSearch {
    int kind;      // 1 thrust, 2 power
    float lambda;  // advance ratio over pi, V/(Omega R)
    float target;  // prescribed loading coefficient

    // Records the loading `computed` at displacement velocity w and returns
    // the w to try next.
    float Next(float w, float computed);

    float wlo = 0.0f, clo = 0.0f;  // lower end: loading below the target
    float whi = 0.0f, chi = 0.0f;  // upper end, once `bracketed`
    bool bracketed = false;
};

// Momentum theory's loading shape of the displacement velocity w:
// w (lambda + w) for thrust (kind 1), w (lambda + w)^2 for power.
double MomentumShape(int kind, double lambda, double w);
