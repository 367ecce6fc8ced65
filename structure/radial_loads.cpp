#include "structure/radial_loads.h"

#include <cstddef>

namespace {

// The distribution through the points (xs, ys), linear between them, at x;
// zero outside them.
double Linear(const std::vector<double>& xs, const std::vector<double>& ys, double x) {
    if (xs.empty() || x < xs.front() || x > xs.back()) return 0;
    for (std::size_t i = 1; i < xs.size(); ++i)
        if (x <= xs[i]) {
            const double span = xs[i] - xs[i - 1];
            const double f = span > 0 ? (x - xs[i - 1]) / span : 1.0;
            return ys[i - 1] + f * (ys[i] - ys[i - 1]);
        }
    return ys.back();
}

double Trapezoid(const std::vector<double>& xs, const std::vector<double>& ys) {
    double sum = 0;
    for (std::size_t i = 1; i < xs.size(); ++i)
        sum += 0.5 * (ys[i - 1] + ys[i]) * (xs[i] - xs[i - 1]);
    return sum;
}

}  // namespace

BladeLoads LoadsAlongBlade(const AnalysedLoads& loads, const std::vector<double>& r) {
    BladeLoads out{std::vector<double>(r.size(), 0.0), std::vector<double>(r.size(), 0.0)};
    const std::size_t m = loads.x.size();
    if (m == 0 || loads.blades <= 0 || !(loads.tipRadius > 0)) return out;
    std::vector<double> xs{loads.hubX}, t{0.0}, q{loads.torqueGradient.front()};
    for (std::size_t i = 0; i < m; ++i) {
        xs.push_back(loads.x[i]);
        t.push_back(loads.thrustGradient[i]);
        q.push_back(loads.torqueGradient[i]);
    }
    xs.push_back(1.0);
    t.push_back(0.0);
    q.push_back(0.5 * loads.torqueGradient.back());
    const double thrustIntegral = Trapezoid(xs, t);
    const double torqueIntegral = Trapezoid(xs, q);
    // Per blade and per metre: dT/dr = (T / B) t(x) / (R integral t dx).
    const double perBlade = 1.0 / (loads.blades * loads.tipRadius);
    for (std::size_t i = 0; i < r.size(); ++i) {
        const double x = r[i] / loads.tipRadius;
        if (thrustIntegral != 0)
            out.thrustPerLength[i] = loads.thrust * perBlade * Linear(xs, t, x) / thrustIntegral;
        if (torqueIntegral != 0 && r[i] > 0)
            out.inPlanePerLength[i] =
                loads.torque * perBlade * Linear(xs, q, x) / torqueIntegral / r[i];
    }
    return out;
}
