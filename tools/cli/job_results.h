// The results of a job in numbers and SI units, read back from its result
// page (a design's, a performance run's or a map's): per operating point
// the summary row (through ReadResultRows), the point's condition (RPM,
// speed, density, speed of sound, thrust and power as the analysis printed
// them) and its radial distributions; the analysed blade (through
// ReadReportGeometry). From them the quantities an engineer asks for:
// thrust in N, power in W, torque in N·m, tip Mach number, Reynolds number
// at 0.75 R and, for static points, the figure of merit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/results/result_rows.h"
#include "export/blade_geometry.h"

// One station of the radial distributions of a point (the page's two
// tables joined by r/R; stations of the first table only have no section
// data).
struct RadialStation {
    double x = 0;                                                     // r/R
    double wakeAngle = 0, swirl = 0, ua = 0, ut = 0, liftToDrag = 0;  // deg, deg, -, -, -
    std::optional<double> mach;
    std::optional<double> reynolds, cl, alpha, clLimit, thrustGradient, torqueGradient;
};

struct PointResult {
    ResultRow row;
    // From the point's condition block; absent in a reduced map report.
    std::optional<double> rpm, speed, density, soundSpeed, thrustN, powerW;
    std::vector<RadialStation> radial;

    // Derived (absent where the inputs are).
    std::optional<double> efficiency;     // none at J = 0
    std::optional<double> figureOfMerit;  // CT^1.5 / (CP sqrt(pi/2)), CT > 0 and CP > 0
    std::optional<double> torqueNm, tipMach, reynolds75;
    // The point's warnings as the driver prints them ("stalled stations").
    std::vector<std::string> warnings;
};

struct JobResult {
    std::string job;   // "design", "performance" or "map"
    std::string page;  // the result page read
    bool hasGeometry = false;
    // Limits the designed blade does not keep, from its page (a design only).
    std::vector<std::string> bladeWarnings;
    BladeGeometry geometry;
    std::vector<PointResult> points;
};

// Reads the page at `page`; false with the reason when it holds no result.
bool ReadJobResult(const std::string& job, const std::string& page, JobResult& result,
                   std::string& problem);

// Which quantity a point aimed at: "CP", "CT" or "" (a blade-angle point,
// no target), and the value achieved.
std::string TargetQuantity(const Performance& p, double* achieved);
