// The figure of merit of a static propeller or hovering rotor: the ideal
// (actuator-disk) power of its thrust over the power it takes,
//   FM = T^1.5 / sqrt(2 rho A) / P = CT^1.5 / (CP sqrt(pi / 2)),
// with CT = T / (rho n^2 D^4), CP = P / (rho n^3 D^5) and A = pi D^2 / 4.
// It is the static counterpart of the propulsive efficiency J CT / CP, which
// is zero without forward speed.
#pragma once

// True for a point analysed without forward speed (J below kStaticBelowJ).
bool IsStaticPoint(float advanceRatio);

// FM of the coefficients; false (and *fm untouched) where it has no meaning:
// CT or CP not positive.
bool HoverFigureOfMerit(float ct, float cp, float* fm);
