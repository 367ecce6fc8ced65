#include "tools/cli/span_loads.h"

#include <cstddef>
#include <optional>

namespace {

// ∫ g d(r/R) by the trapezoidal rule over the stations, with `hub` and
// `tip` the values at the first and last station when these have no
// section data (the page's hub and tip rows).
double Integral(const std::vector<RadialStation>& radial,
                std::optional<double> RadialStation::*gradient, double hubFactor,
                double tipFactor) {
    std::vector<double> x, g;
    for (const RadialStation& s : radial) {
        if (!(s.*gradient)) continue;
        x.push_back(s.x);
        g.push_back(*(s.*gradient));
    }
    if (g.empty()) return 0;
    // The engine's end values: hubFactor and tipFactor times the nearest
    // station's gradient, at the hub and tip rows of the page.
    if (!(radial.front().*gradient) && radial.front().x < x.front()) {
        x.insert(x.begin(), radial.front().x);
        g.insert(g.begin(), hubFactor * g.front());
    }
    if (!(radial.back().*gradient) && radial.back().x > x.back()) {
        x.push_back(radial.back().x);
        g.push_back(tipFactor * g.back());
    }
    double sum = 0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        sum += 0.5 * (g[i] + g[i + 1]) * (x[i + 1] - x[i]);
    return sum;
}

}  // namespace

void AddSpanLoads(std::vector<RadialStation>& radial, double thrustN, double torqueNm,
                  double radiusM) {
    if (radial.empty() || !(radiusM > 0)) return;
    const double thrustIntegral = Integral(radial, &RadialStation::thrustGradient, 0.0, 0.0);
    const double torqueIntegral = Integral(radial, &RadialStation::torqueGradient, 1.0, 0.5);
    for (RadialStation& s : radial) {
        if (s.thrustGradient && thrustIntegral != 0)
            s.thrustPerSpan = *s.thrustGradient * thrustN / (radiusM * thrustIntegral);
        if (s.torqueGradient && torqueIntegral != 0)
            s.torquePerSpan = *s.torqueGradient * torqueNm / (radiusM * torqueIntegral);
    }
}
