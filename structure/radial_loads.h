// The loads along one blade of an analysed operating point, in newtons per
// metre of radius, from the radial distributions the performance analysis
// prints: its thrust and torque gradients (the integrands of CT and CP over
// x = r/R, to a common factor) at its stations, closed at the hub and the
// tip as the analysis closes them for its own integrals, and scaled so that
// they integrate to the point's thrust and torque.
#pragma once

#include <vector>

struct AnalysedLoads {
    double thrust = 0;  // N, of the whole propeller
    double torque = 0;  // N m
    int blades = 0;
    double tipRadius = 0;  // m
    double hubX = 0;       // r/R of the analysis's hub point
    // At the analysis's stations, r/R increasing between hubX and 1.
    std::vector<double> x, thrustGradient, torqueGradient;
};

struct BladeLoads {
    std::vector<double> thrustPerLength;   // N/m, along +z
    std::vector<double> inPlanePerLength;  // N/m, against the blade's motion (dQ/dr / r)
};

// The loads at the radii `r` (m), linear in x between the stations and zero
// outside the hub point and the tip. The thrust gradient is zero at the hub
// point and at the tip, the torque gradient that of the first station at the
// hub point and half that of the last at the tip.
BladeLoads LoadsAlongBlade(const AnalysedLoads& loads, const std::vector<double>& r);
