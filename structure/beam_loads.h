// Loads carried by a blade as a cantilever beam, from its root (the first
// radius) to its tip (the last): integrals of the loads outboard of each
// station. Every distribution is given at the radii `r` (m, increasing) and
// taken as linear between them; the integrals are exact for that.
#pragma once

#include <vector>

// integral from r_i to the tip of f ds, at every station i.
std::vector<double> OutboardIntegral(const std::vector<double>& r, const std::vector<double>& f);

// integral from r_i to the tip of f(s) (s - r_i) ds, at every station i: the
// bending moment (N m) at r_i of a load f (N/m) normal to the blade.
std::vector<double> OutboardMoment(const std::vector<double>& r, const std::vector<double>& f);

// The centrifugal force (N) at every station: the pull of the blade outboard
// of it, integral from r_i to the tip of rho A(s) Omega^2 s ds, for the
// section areas `area` (m^2), the density `density` (kg/m^3) and the
// rotational speed `omega` (rad/s).
std::vector<double> CentrifugalForce(const std::vector<double>& r, const std::vector<double>& area,
                                     double density, double omega);
