#include "structure/beam_elements.h"

#include <cstddef>

namespace {

using Matrix4 = Eigen::Matrix4d;

// Element matrices of an element of length L in (w1, w1', w2, w2').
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

bool Increasing(const std::vector<double>& r) {
    if (r.size() < 2) return false;
    for (std::size_t i = 1; i < r.size(); ++i)
        if (!(r[i] > r[i - 1])) return false;
    return true;
}

// Adds the element matrix `k` of element e into `global` (the root's
// degrees of freedom dropped).
void Add(Eigen::MatrixXd& global, std::size_t e, const Matrix4& k) {
    const Eigen::Index first = 2 * static_cast<Eigen::Index>(e) - 2;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            if (first + a >= 0 && first + b >= 0) global(first + a, first + b) += k(a, b);
}

}  // namespace

BeamMatrices AssembleBeam(const std::vector<double>& r, const std::vector<double>& ei,
                          const std::vector<double>& mass, const std::vector<double>& tension) {
    BeamMatrices m;
    if (!Increasing(r)) return m;
    const std::size_t elements = r.size() - 1;
    const Eigen::Index n = static_cast<Eigen::Index>(2 * elements);
    m.stiffness = m.mass = m.geometric = Eigen::MatrixXd::Zero(n, n);
    for (std::size_t e = 0; e < elements; ++e) {
        const double L = r[e + 1] - r[e];
        Add(m.stiffness, e, ElementStiffness(0.5 * (ei[e] + ei[e + 1]), L));
        Add(m.mass, e, ElementMass(0.5 * (mass[e] + mass[e + 1]), L));
        Add(m.geometric, e, ElementGeometricStiffness(0.5 * (tension[e] + tension[e + 1]), L));
    }
    return m;
}

Eigen::VectorXd BeamLoadVector(const std::vector<double>& r, const std::vector<double>& load) {
    if (!Increasing(r)) return {};
    const std::size_t elements = r.size() - 1;
    Eigen::VectorXd f = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(2 * elements));
    for (std::size_t e = 0; e < elements; ++e) {
        // A load rising linearly from q1 to q2 over the element, on the
        // cubic Hermite shape functions.
        const double L = r[e + 1] - r[e], q1 = load[e], q2 = load[e + 1];
        const double element[4] = {L * (7 * q1 + 3 * q2) / 20, L * L * (3 * q1 + 2 * q2) / 60,
                                   L * (3 * q1 + 7 * q2) / 20, -L * L * (2 * q1 + 3 * q2) / 60};
        const Eigen::Index first = 2 * static_cast<Eigen::Index>(e) - 2;
        for (int a = 0; a < 4; ++a)
            if (first + a >= 0) f(first + a) += element[a];
    }
    return f;
}
