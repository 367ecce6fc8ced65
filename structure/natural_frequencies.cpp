#include "structure/natural_frequencies.h"

#include <Eigen/Dense>
#include <cmath>

#include "structure/beam_elements.h"

BendingMode FirstBendingMode(const std::vector<double>& r, const std::vector<double>& stiffness,
                             const std::vector<double>& mass,
                             const std::vector<double>& pullPerOmega2) {
    const BeamMatrices beam = AssembleBeam(r, stiffness, mass, pullPerOmega2);
    const Eigen::MatrixXd& K = beam.stiffness;
    const Eigen::MatrixXd& M = beam.mass;
    const Eigen::MatrixXd& G = beam.geometric;
    if (K.rows() == 0) return {};
    const Eigen::LLT<Eigen::MatrixXd> massFactor(M);
    const Eigen::LLT<Eigen::MatrixXd> stiffnessFactor(K);
    if (massFactor.info() != Eigen::Success || stiffnessFactor.info() != Eigen::Success) return {};
    Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> solver(K, M);
    if (solver.info() != Eigen::Success) return {};
    const double lambda = solver.eigenvalues()(0);
    const Eigen::VectorXd phi = solver.eigenvectors().col(0);
    // Southwell's coefficient as the Rayleigh quotient of the pull's
    // geometric stiffness in the mode at rest (Southwell & Gough, "On the
    // free transverse vibrations of airscrew blades", ARC R&M 766, 1921):
    // omega^2 = omega0^2 + K1 Omega^2, K1 = phi' G phi / phi' M phi.
    BendingMode mode;
    mode.omega0 = lambda > 0 ? std::sqrt(lambda) : 0.0;
    mode.southwell = phi.dot(G * phi) / phi.dot(M * phi);
    return mode;
}

double RotatingFrequency(const BendingMode& mode, double omega, double inPlaneShare) {
    // Southwell's relation with the in-plane term of a pretwisted blade's
    // flapwise and edgewise modes (Bramwell, Done and Balmford, Bramwell's
    // Helicopter Dynamics, 2nd ed. 2001: bending in and out of the plane of
    // rotation).
    const double k = mode.southwell - inPlaneShare;
    const double square = mode.omega0 * mode.omega0 + k * omega * omega;
    return square > 0 ? std::sqrt(square) / (2 * M_PI) : 0.0;
}
