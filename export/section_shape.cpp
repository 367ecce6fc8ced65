#include "export/section_shape.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

CamberLine Naca4CamberLine(double x, double m) {
    const double p = kCamberPosition;
    if (m <= 0.0) return {};
    if (x < p) return {m / (p * p) * (2 * p * x - x * x), 2 * m / (p * p) * (p - x)};
    const double q = (1 - p) * (1 - p);
    return {m / q * ((1 - 2 * p) + 2 * p * x - x * x), 2 * m / q * (p - x)};
}

double Naca4HalfThickness(double x, double t) {
    return 5 * t *
           (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x +
            kClosedTrailingEdgeCoefficient * x * x * x * x);
}

SurfacePair Naca4SurfacePoints(double x, double t, double m) {
    const CamberLine camber = Naca4CamberLine(x, m);
    const double yt = Naca4HalfThickness(x, t);
    const double angle = std::atan(camber.slope);
    const double dx = yt * std::sin(angle);
    const double dy = yt * std::cos(angle);
    return {{x - dx, camber.ordinate + dy}, {x + dx, camber.ordinate - dy}};
}

std::vector<SectionPoint> Naca4Outline(double t, double m, int intervals) {
    std::vector<SectionPoint> outline(2 * static_cast<std::size_t>(intervals));
    for (int i = 0; i <= intervals; ++i) {
        // The trailing edge is exactly closed: place it at (1, 0) rather
        // than rely on the polynomial's rounding to zero.
        const double x = i == intervals ? 1.0 : 1.0 - std::cos(i * kPi / (2.0 * intervals));
        const SurfacePair pair =
            i == intervals ? SurfacePair{{1, 0}, {1, 0}} : Naca4SurfacePoints(x, t, m);
        outline[intervals - i] = pair.upper;
        if (i > 0 && i < intervals) outline[intervals + i] = pair.lower;
    }
    return outline;
}
