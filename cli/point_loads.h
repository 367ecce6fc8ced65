// A point's radial loads per unit span in SI units, from the load gradients
// of its radial table, and the rotor the noise takes from them.
//
// The analysis prints per station t_i and q_i (times 1000), the integrands
// of CT = (pi^2 B / 4) u^2 int t dx and CP = (pi^3 B / 4) u^2 int q dx over
// x = r/R, u = V / (Omega R) in the forward-speed form and 1 in the
// tip-speed form (the page's "UA, UT: FRACTIONS OF THE TIP SPEED"). With
// T = CT rho n^2 D^4, Q = P / (2 pi n) = CP rho n^2 D^5 / (2 pi), R = D / 2:
//   dT/dr = rho n^2 D^4 (pi^2 B / 4) u^2 t / R   (N/m, all blades)
//   dQ/dr = rho n^2 D^5 (pi^2 B / 8) u^2 q / R   (N*m/m, all blades)
#pragma once

#include <optional>
#include <string>

#include "cli/point_result.h"
#include "export/blade_geometry.h"
#include "noise/tonal_noise.h"

// Sets dTdr and dQdr of every station of `p` that has its load gradients;
// none where the point lacks its RPM, speed or density, or the blade its
// diameter and blade count.
void AddRadialLoads(PointResult& p, const BladeGeometry& blade);

// The rotor of point `p` for the noise: its stations from hub to tip with
// the loads as the analysis integrates them (thrust 0 at hub and tip, the
// torque at the hub that of the first station, at the tip half the last
// one's), the chord and thickness of the blade there, its speeds and air.
// None, with the reason, when the point has no radial loads (a reduced
// report) or lacks its condition.
std::optional<RotorNoiseInput> PointRotor(const PointResult& p, const BladeGeometry& blade,
                                          std::string& problem);
