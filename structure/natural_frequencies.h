// The first bending mode of a blade as a cantilever beam clamped at its
// root, and its frequency on the turning propeller.
#pragma once

#include <vector>

// The first mode of the beam at rest and Southwell's coefficient, which
// carries it to the turning blade.
struct BendingMode {
    double omega0 = 0;     // rad/s, the blade at rest
    double southwell = 0;  // K1 of omega^2 = omega0^2 + K1 Omega^2
};

// The first bending mode of the beam through the radii `r` (m) with the
// bending stiffness `stiffness` E I (N m^2), the mass per length `mass`
// (kg/m) and the centrifugal force per unit Omega^2 `pullPerOmega2`
// (N s^2; structure/beam_loads.h at Omega = 1), each at the radii and taken
// as the mean of its two ends over the element between them. A beam without
// stiffness or mass answers zeros.
BendingMode FirstBendingMode(const std::vector<double>& r, const std::vector<double>& stiffness,
                             const std::vector<double>& mass,
                             const std::vector<double>& pullPerOmega2);

// The mode's frequency (Hz) on the blade turning at `omega` (rad/s), whose
// displacement has the share `inPlaneShare` (the square of its direction's
// component in the plane of rotation: 0 for a mode out of the plane, 1 for
// one in it; sin^2 theta for bending normal to a chord at the angle theta):
// the pull stiffens every mode by K1 Omega^2, and its component along a
// displacement in the plane of rotation takes Omega^2 off that part,
//   omega^2 = omega0^2 + (K1 - inPlaneShare) Omega^2
// (0 when that is not positive).
double RotatingFrequency(const BendingMode& mode, double omega, double inPlaneShare);
