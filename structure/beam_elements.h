// A blade as a beam of finite elements: cubic Hermite elements between the
// given radii with the degrees of freedom (w, w') at every node, the root
// node clamped. Each element takes the mean of its two ends' stiffness, mass
// and tension.
#pragma once

#include <Eigen/Dense>
#include <vector>

struct BeamMatrices {
    Eigen::MatrixXd stiffness;  // bending, E I
    Eigen::MatrixXd mass;       // consistent mass
    Eigen::MatrixXd geometric;  // geometric stiffness of the tension
};

// The matrices of the beam through `r` (m, increasing) with the bending
// stiffness `ei` (N m^2), the mass per length `mass` (kg/m) and the tension
// `tension` (N) at the radii; node j > 0 has the degrees of freedom 2j - 2
// (deflection) and 2j - 1 (slope). Empty matrices when fewer than two radii
// or two radii are not increasing.
BeamMatrices AssembleBeam(const std::vector<double>& r, const std::vector<double>& ei,
                          const std::vector<double>& mass, const std::vector<double>& tension);

// The nodal loads of a distributed load `load` (N/m), linear between the
// radii, consistent with the elements' shape functions.
Eigen::VectorXd BeamLoadVector(const std::vector<double>& r, const std::vector<double>& load);
