// Deflection of a blade as a cantilever beam clamped at its root (the first
// radius), by Euler-Bernoulli beam theory: small slopes, plane sections.
// The stiffening of a turning blade by its own centrifugal pull is left
// out, so that the deflections are upper bounds.
#pragma once

#include <vector>

// The deflection (m) of the tip of a beam whose axis has the curvature
// `curvature` (1/m) at the radii `r` (m): w(R) = integral from the root to
// R of kappa(s) (R - s) ds (the slope and the deflection vanish at the
// root; kappa linear between the radii).
double TipDeflection(const std::vector<double>& r, const std::vector<double>& curvature);

// The twist (rad) of the tip against the root under the twisting moment
// `torque` (N m) along a beam of torsional stiffness `torsionalStiffness`
// G J (N m^2): integral from the root to the tip of T / (G J) ds.
double TipTwist(const std::vector<double>& r, const std::vector<double>& torque,
                const std::vector<double>& torsionalStiffness);
