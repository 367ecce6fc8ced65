#include "structure/beam_loads.h"

#include <cstddef>

std::vector<double> OutboardIntegral(const std::vector<double>& r, const std::vector<double>& f) {
    std::vector<double> sum(r.size(), 0.0);
    for (std::size_t i = r.size(); i-- > 1;)
        sum[i - 1] = sum[i] + 0.5 * (f[i - 1] + f[i]) * (r[i] - r[i - 1]);
    return sum;
}

std::vector<double> OutboardMoment(const std::vector<double>& r, const std::vector<double>& f) {
    // With V_i the load outboard of r_i and S_i its first moment about the
    // axis, the moment about r_i is S_i - r_i V_i; S is integrated by
    // Simpson's rule, exact for the product of two linear functions.
    const std::vector<double> load = OutboardIntegral(r, f);
    std::vector<double> firstMoment(r.size(), 0.0);
    for (std::size_t i = r.size(); i-- > 1;) {
        const double mid = 0.5 * (r[i - 1] + r[i]);
        const double fMid = 0.5 * (f[i - 1] + f[i]);
        firstMoment[i - 1] =
            firstMoment[i] +
            (r[i] - r[i - 1]) / 6 * (f[i - 1] * r[i - 1] + 4 * fMid * mid + f[i] * r[i]);
    }
    std::vector<double> moment(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) moment[i] = firstMoment[i] - r[i] * load[i];
    return moment;
}

std::vector<double> CentrifugalForce(const std::vector<double>& r, const std::vector<double>& area,
                                     double density, double omega) {
    // A mass element rho A ds at radius s pulls with rho A Omega^2 s ds; the
    // first moment of the area distribution about the axis, S_i = M_i + r_i V_i.
    const std::vector<double> volume = OutboardIntegral(r, area);
    const std::vector<double> moment = OutboardMoment(r, area);
    std::vector<double> force(r.size());
    for (std::size_t i = 0; i < r.size(); ++i)
        force[i] = density * omega * omega * (moment[i] + r[i] * volume[i]);
    return force;
}
