#include "noise/chordwise_thickness.h"

#include <array>
#include <cmath>
#include <vector>

#include "export/section_shape.h"

namespace {

// Simpson's rule over x = s^2 (s from 0 to 1), which takes the square-root
// nose of the section smoothly: dx = 2 s ds. The integrand oscillates with
// the phase k s^2, whose slope reaches 2k: with h = 1 / (5 |k| + 24) per
// interval the rule's relative error, about (2 k h)^4 / 180, stays below
// 2e-4 (0.002 dB), so a short wave takes a finer rule of the sizes below.
constexpr std::array<int, 11> kIntervals = {32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024};

struct Samples {
    double ds = 0;
    std::vector<double> weight;  // Simpson weight * H * dx/ds * ds at s_j = j ds
};

Samples MakeSamples(int intervals) {
    Samples s;
    s.ds = 1.0 / intervals;
    for (int i = 0; i <= intervals; ++i) {
        const double si = i * s.ds;
        const double simpson = (i == 0 || i == intervals) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        // H(x): the thickness at x = s^2 over the largest thickness, t/c = 1.
        const double h = 2.0 * Naca4HalfThickness(si * si, 1.0);
        s.weight.push_back(simpson * s.ds / 3.0 * h * 2.0 * si);
    }
    return s;
}

const Samples& SamplesFor(double k) {
    static const std::array<Samples, kIntervals.size()> rules = [] {
        std::array<Samples, kIntervals.size()> r;
        for (std::size_t j = 0; j < kIntervals.size(); ++j) r[j] = MakeSamples(kIntervals[j]);
        return r;
    }();
    const double needed = 5.0 * std::fabs(k) + 24.0;
    for (std::size_t j = 0; j < kIntervals.size(); ++j)
        if (kIntervals[j] >= needed) return rules[j];
    return rules.back();
}

std::complex<double> Phase(double angle) { return {std::cos(angle), std::sin(angle)}; }

}  // namespace

std::complex<double> ThicknessSpectrum(double k) {
    const Samples& s = SamplesFor(k);
    // e^(i k u_j), u_j = s_j^2 - 1/2, by products alone: the phase step from
    // s_j to s_j+1 is k ds^2 (2j + 1), itself a geometric sequence.
    std::complex<double> phase = Phase(-0.5 * k);
    std::complex<double> step = Phase(k * s.ds * s.ds);
    const std::complex<double> stepGrowth = Phase(2.0 * k * s.ds * s.ds);
    std::complex<double> sum = 0;
    for (double w : s.weight) {
        sum += w * phase;
        phase *= step;
        step *= stepGrowth;
    }
    return sum;
}
