#include "compute/lifting_line/displacement_search.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxGrowth = 4.0;

// The w >= 0 whose MomentumShape is `shape`: the root of the quadratic, or
// of the cubic by Newton's method from its right (the shape is increasing
// and convex for w >= 0, and w^3 <= shape bounds the root from above).
double DisplacementOfShape(int kind, double lambda, double shape) {
    if (!(shape > 0.0)) return 0.0;
    if (kind == 1) return -0.5 * lambda + std::sqrt(0.25 * lambda * lambda + shape);
    double w = std::cbrt(shape);
    for (int i = 0; i < 60; ++i) {
        const double step =
            (MomentumShape(kind, lambda, w) - shape) / ((lambda + w) * (lambda + 3.0 * w));
        w -= step;
        if (!(step > 1e-12 * w)) break;
    }
    return w;
}

}  // namespace

double MomentumShape(int kind, double lambda, double w) {
    return kind == 1 ? w * (lambda + w) : w * (lambda + w) * (lambda + w);
}

float DisplacementSearch::Next(float w, float computed) {
    // Below the target and above the lower end's loading: the new lower end.
    // Else the upper end: beyond the target, or past the loading's peak.
    if (computed <= target && computed >= clo) {
        wlo = w;
        clo = computed;
    } else {
        whi = w;
        chi = computed;
        bracketed = true;
    }
    double next = kMaxGrowth * w;
    if (computed > 0.0f) {
        const double shape =
            MomentumShape(kind, lambda, w) * static_cast<double>(target) / computed;
        next = std::min(DisplacementOfShape(kind, lambda, shape), kMaxGrowth * w);
    }
    if (!bracketed) return static_cast<float>(next);
    if (!(next > wlo && next < whi))
        next = wlo + (whi - wlo) * (static_cast<double>(target) - clo) / (chi - clo);
    if (!(next > wlo && next < whi)) next = 0.5 * (static_cast<double>(wlo) + whi);
    return static_cast<float>(next);
}
