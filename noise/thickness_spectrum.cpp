#include "noise/thickness_spectrum.h"

#include <array>
#include <cmath>

#include "export/section_shape.h"

namespace {

// Simpson's rule over x = s^2 (s from 0 to 1), which takes the square-root
// nose of the section smoothly: dx = 2 s ds.
constexpr int kIntervals = 800;  // even

struct Samples {
    std::array<double, kIntervals + 1> u{};       // chords from mid-chord
    std::array<double, kIntervals + 1> weight{};  // Simpson weight * H * dx/ds * ds
};

const Samples& ThicknessSamples() {
    static const Samples samples = [] {
        Samples s;
        const double ds = 1.0 / kIntervals;
        for (int i = 0; i <= kIntervals; ++i) {
            const double si = i * ds;
            const double x = si * si;
            const double simpson = (i == 0 || i == kIntervals) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
            // H(x): the thickness at x over the largest thickness, t/c = 1.
            const double h = 2.0 * Naca4HalfThickness(x, 1.0);
            s.u[i] = x - 0.5;
            s.weight[i] = simpson * ds / 3.0 * h * 2.0 * si;
        }
        return s;
    }();
    return samples;
}

}  // namespace

std::complex<double> ThicknessSpectrum(double k) {
    const Samples& s = ThicknessSamples();
    double re = 0, im = 0;
    for (int i = 0; i <= kIntervals; ++i) {
        re += s.weight[i] * std::cos(k * s.u[i]);
        im += s.weight[i] * std::sin(k * s.u[i]);
    }
    return {re, im};
}
