// Momentum (actuator-disk) theory of the inflow through a propeller disk,
// used to start the blade-angle search where the forward speed alone says
// nothing about the inflow (low advance ratio down to static thrust).
#pragma once

// Inflow ratio lambda + lambda_i = (V + v_i)/(Omega R) of an actuator disk of
// thrust coefficient ct (on n and D) at advance ratio over pi `lambda`:
//   lambda_i = -lambda/2 + sqrt(lambda^2/4 + lambda_h^2),
//   lambda_h^2 = T / (2 rho A) / (Omega R)^2 = 2 CT / pi^3.
// A thrust coefficient that is not positive gives lambda itself.
float MomentumInflowRatio(float lambda, float ct);

// A thrust coefficient to expect of a power coefficient at low advance
// ratio: CT = (FM CP sqrt(pi/2))^(2/3) with a typical figure of merit of
// 0.75 (the inverse of the hover figure of merit).
float ThrustForPowerEstimate(float cp);
