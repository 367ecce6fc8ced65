// Deflection of a blade as a cantilever beam clamped at its root (the first
// radius), by Euler-Bernoulli beam theory: small slopes, plane sections.
// TipDeflection leaves out the stiffening of a turning blade by its own
// centrifugal pull (an upper bound); StiffenedTipDeflection includes it.
#pragma once

#include <vector>

// The deflection (m) of the tip of a beam whose axis has the curvature
// `curvature` (1/m) at the radii `r` (m): w(R) = integral from the root to
// R of kappa(s) (R - s) ds (the slope and the deflection vanish at the
// root; kappa linear between the radii).
double TipDeflection(const std::vector<double>& r, const std::vector<double>& curvature);

// The deflection (m) of the tip of the beam through `r` (m) with the
// bending stiffness `stiffness` (N m^2) under the load `load` (N/m), both
// linear between the radii, stiffened by the tension `tension` (N): the
// finite elements of structure/beam_elements.h, (K + K_G) w = f. 0 when the
// beam has no stiffness.
double StiffenedTipDeflection(const std::vector<double>& r, const std::vector<double>& stiffness,
                              const std::vector<double>& load, const std::vector<double>& tension);

// The twist (rad) of the tip against the root under the twisting moment
// `torque` (N m) along a beam of torsional stiffness `torsionalStiffness`
// G J (N m^2): integral from the root to the tip of T / (G J) ds.
double TipTwist(const std::vector<double>& r, const std::vector<double>& torque,
                const std::vector<double>& torsionalStiffness);
