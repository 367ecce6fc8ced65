#include "structure/beam_deflection.h"

#include <Eigen/Dense>
#include <cstddef>

#include "structure/beam_elements.h"
#include "structure/beam_loads.h"

double TipDeflection(const std::vector<double>& r, const std::vector<double>& curvature) {
    // integral of kappa(s) (R - s) ds = R int kappa - int kappa s, both
    // from the root: the moment of kappa about the root plus the root's
    // distance from the tip times its integral.
    if (r.empty()) return 0;
    const std::vector<double> integral = OutboardIntegral(r, curvature);
    const std::vector<double> moment = OutboardMoment(r, curvature);
    return (r.back() - r.front()) * integral.front() - moment.front();
}

double StiffenedTipDeflection(const std::vector<double>& r, const std::vector<double>& stiffness,
                              const std::vector<double>& load, const std::vector<double>& tension) {
    const BeamMatrices beam =
        AssembleBeam(r, stiffness, std::vector<double>(r.size(), 0.0), tension);
    if (beam.stiffness.rows() == 0) return 0;
    const Eigen::LDLT<Eigen::MatrixXd> solver(beam.stiffness + beam.geometric);
    if (solver.info() != Eigen::Success || !solver.isPositive()) return 0;
    const Eigen::VectorXd w = solver.solve(BeamLoadVector(r, load));
    return w(w.size() - 2);
}

double TipTwist(const std::vector<double>& r, const std::vector<double>& torque,
                const std::vector<double>& torsionalStiffness) {
    std::vector<double> rate(r.size(), 0.0);
    for (std::size_t i = 0; i < r.size(); ++i)
        if (torsionalStiffness[i] > 0) rate[i] = torque[i] / torsionalStiffness[i];
    return r.empty() ? 0 : OutboardIntegral(r, rate).front();
}
