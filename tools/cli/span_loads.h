// Thrust and torque per unit span (N/m, N·m/m) of a point's radial
// stations, from the gradients its page prints. The page prints the blade
// element integrands of CT and CP times 1000, in a unit of velocity that
// differs between a static point (tip speed) and a moving one (forward
// speed), so that the printed numbers of two points are not comparable.
// Their integrals over r/R, with the engine's own end values (thrust 0 at
// hub and tip; torque at the hub that of the first station, at the tip half
// that of the last), are proportional to the point's thrust and torque: the
// gradient scaled by T / (R ∫ g d(r/R)) is dT/dr in N/m, whatever the unit.
#pragma once

#include <vector>

#include "tools/cli/job_results.h"

// Sets thrustPerSpan and torquePerSpan of every station with section data
// from the point's thrust `thrustN` [N], torque `torqueNm` [N·m] and the
// tip radius `radiusM` [m]; leaves them unset where an integral is zero.
void AddSpanLoads(std::vector<RadialStation>& radial, double thrustN, double torqueNm,
                  double radiusM);
