// One operating point's results as read back from its result page: the
// summary row, the condition, the radial distributions and what is derived
// from them (cli/job_results.h reads them).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/results/result_rows.h"

// One station of the radial distributions of a point (the page's two
// tables joined by r/R; stations of the first table only have no section
// data).
struct RadialStation {
    double x = 0;                                                     // r/R
    double wakeAngle = 0, swirl = 0, ua = 0, ut = 0, liftToDrag = 0;  // deg, deg, -, -, -
    std::optional<double> mach;
    std::optional<double> reynolds, cl, alpha, clLimit, thrustGradient, torqueGradient;
    // Thrust (N/m) and torque (N*m/m) per unit span of all blades
    // (cli/point_loads.h).
    std::optional<double> dTdr, dQdr;
};

struct PointResult {
    ResultRow row;
    // From the point's condition block; absent in a reduced map report.
    std::optional<double> rpm, speed, density, soundSpeed, thrustN, powerW;
    std::vector<RadialStation> radial;
    // The induced velocities are fractions of the tip speed (the analysis's
    // tip-speed form below J = 0.15), so are its load integrands.
    bool tipSpeedScaled = false;

    // Derived (absent where the inputs are).
    std::optional<double> efficiency;  // J CT / CP where HasEfficiency, else none
    // CT^1.5 / (CP sqrt(pi/2)) of a static point with CT > 0 and CP > 0 (as
    // its condition block prints it, where it has one), else none.
    std::optional<double> figureOfMerit;
    std::optional<double> torqueNm, tipMach, reynolds75;
    // The point's warnings as the driver prints them ("stalled stations").
    std::vector<std::string> warnings;
};
