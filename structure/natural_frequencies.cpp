#include "structure/natural_frequencies.h"

#include <Eigen/Dense>
#include <cmath>
#include <cstddef>

namespace {

using Matrix4 = Eigen::Matrix4d;

// Element matrices of a beam element of length L in the degrees of
// freedom (w1, w1', w2, w2'), cubic Hermite shape functions.
Matrix4 ElementStiffness(double ei, double L) {
    Matrix4 k;
    k << 12, 6 * L, -12, 6 * L, 6 * L, 4 * L * L, -6 * L, 2 * L * L, -12, -6 * L, 12, -6 * L, 6 * L,
        2 * L * L, -6 * L, 4 * L * L;
    return k * (ei / (L * L * L));
}

// Consistent mass matrix (Archer, "Consistent mass matrix for distributed
// mass systems", J. Struct. Div. ASCE 89, 1963).
Matrix4 ElementMass(double m, double L) {
    Matrix4 k;
    k << 156, 22 * L, 54, -13 * L, 22 * L, 4 * L * L, 13 * L, -3 * L * L, 54, 13 * L, 156, -22 * L,
        -13 * L, -3 * L * L, -22 * L, 4 * L * L;
    return k * (m * L / 420);
}

// Geometric stiffness of an element under the axial tension T
// (Przemieniecki, Theory of Matrix Structural Analysis, 1968, the
// geometrical stiffness matrix of a beam element).
Matrix4 ElementGeometricStiffness(double tension, double L) {
    Matrix4 k;
    k << 36, 3 * L, -36, 3 * L, 3 * L, 4 * L * L, -3 * L, -L * L, -36, -3 * L, 36, -3 * L, 3 * L,
        -L * L, -3 * L, 4 * L * L;
    return k * (tension / (30 * L));
}

}  // namespace

BendingMode FirstBendingMode(const std::vector<double>& r, const std::vector<double>& stiffness,
                             const std::vector<double>& mass,
                             const std::vector<double>& pullPerOmega2) {
    const std::size_t elements = r.size() < 2 ? 0 : r.size() - 1;
    if (elements == 0) return {};
    // The root's two degrees of freedom are held; node j > 0 has 2j - 2 and
    // 2j - 1.
    const Eigen::Index n = static_cast<Eigen::Index>(2 * elements);
    Eigen::MatrixXd K = Eigen::MatrixXd::Zero(n, n);
    Eigen::MatrixXd M = Eigen::MatrixXd::Zero(n, n);
    Eigen::MatrixXd G = Eigen::MatrixXd::Zero(n, n);
    for (std::size_t e = 0; e < elements; ++e) {
        const double L = r[e + 1] - r[e];
        if (!(L > 0)) return {};
        const Matrix4 k = ElementStiffness(0.5 * (stiffness[e] + stiffness[e + 1]), L);
        const Matrix4 m = ElementMass(0.5 * (mass[e] + mass[e + 1]), L);
        const Matrix4 g =
            ElementGeometricStiffness(0.5 * (pullPerOmega2[e] + pullPerOmega2[e + 1]), L);
        const Eigen::Index first = 2 * static_cast<Eigen::Index>(e) - 2;
        for (int a = 0; a < 4; ++a) {
            for (int b = 0; b < 4; ++b) {
                const Eigen::Index i = first + a, j = first + b;
                if (i < 0 || j < 0) continue;
                K(i, j) += k(a, b);
                M(i, j) += m(a, b);
                G(i, j) += g(a, b);
            }
        }
    }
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
