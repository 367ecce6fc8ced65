// Will the blade hold: stresses, deflection and natural frequencies of one
// blade at an analysed operating point, and whether it can be printed.
//
// The blade is a cantilever beam clamped at its first station, its sections
// the export's (export/blade_sections.h) placed at the point's blade angle
// and refined to a hundredth of the tip radius. It carries its centrifugal
// pull and the thrust and torque of its share of the point's loads
// (structure/radial_loads.h). Left out: the aerodynamic pitching moment of
// the sections (the results hold none; the lift acts at the quarter chord,
// on the pitch-change axis) and the bending moment of the centrifugal pull
// where section centroids lie off a straight line.
#pragma once

#include <string>
#include <vector>

#include "export/blade_geometry.h"
#include "structure/material.h"
#include "structure/natural_frequencies.h"
#include "structure/radial_loads.h"
#include "structure/section_properties.h"

struct StructureSettings {
    Material material;
    double safetyFactor = 2;  // the least asked for
    double nozzle = 0.4e-3;   // m, the printer's nozzle width
};

// One station of the geometry at one operating point.
struct StationStructure {
    double x = 0;       // r/R
    double radius = 0;  // m
    double chord = 0;   // m
    SectionProperties section;
    double centrifugalForce = 0;   // N
    double centrifugalStress = 0;  // Pa, the pull over the area
    double flapMoment = 0;         // N m
    double lagMoment = 0;          // N m
    double twistingMoment = 0;     // N m, about the pitch-change axis, centrifugal
    double stressMax = 0;          // Pa, largest magnitude over the section, tension positive
    double safetyFactor = 0;       // strength / |stressMax|; 0 when unloaded
};

struct PointStructure {
    double rpm = 0;
    double bladeAngle75 = 0;  // deg
    std::vector<StationStructure> stations;
    // m, along +z (forward): stiffened by the centrifugal pull, and without
    // it (the moments' curvature integrated, an upper bound)
    double tipDeflection = 0;
    double tipDeflectionUnstiffened = 0;
    // deg, of the tip against the root under the centrifugal twisting
    // moment, + towards coarse pitch; the pull's tension stiffens the blade
    // in torsion too
    double twistChange = 0;
    // The first flapwise mode (bending about the sections' weak principal
    // axes, normal to the chord) and the first edgewise (lag) mode (about
    // their strong axes), each of the beam with the principal stiffness of
    // every section (the coupling by the blade's twist left out), turned by
    // Southwell's relation with the principal angle at 0.75 R.
    BendingMode flap, lag;
    double principalAngle75 = 0;  // deg
    double flapFrequency = 0;     // Hz at the point's rpm
    double lagFrequency = 0;      // Hz
    std::vector<std::string> warnings;
};

// The blade as a printed part.
struct StationPrintability {
    double x = 0;
    double thickness = 0;         // m
    double thinTrailingEdge = 0;  // m
    std::string problem;          // empty when printable
};
struct BladePrintability {
    double volume = 0;  // m^3, one blade from its first station to the tip
    double mass = 0;    // kg
    std::vector<StationPrintability> stations;
};

// The structure of `geometry` (which must pass ExportInputProblem) at the
// point with blade angle `bladeAngle75` (deg), rotational speed `rpm` and
// the loads `loads`; the warnings name a safety factor below the one asked
// and a frequency within 10 % of 1P, 2P or the blade-passing frequency.
PointStructure AnalysePointStructure(const BladeGeometry& geometry, double bladeAngle75, double rpm,
                                     const AnalysedLoads& loads, const StructureSettings& settings);

BladePrintability PrintabilityOfBlade(const BladeGeometry& geometry,
                                      const StructureSettings& settings);

// A frequency lies within this fraction of an excitation to count as near
// it.
constexpr double kResonanceMargin = 0.1;

// One row of the Campbell diagram: the blade's first flap and lag
// frequencies (Hz) and the excitations 1P, 2P and B P at `rpm`.
struct CampbellRow {
    double rpm = 0;
    double flap = 0, lag = 0;
    double once = 0, twice = 0, bladePassing = 0;
};
// From rest to `maxRpm` in `rows` equal steps (at least 2 rows).
std::vector<CampbellRow> CampbellTable(const PointStructure& point, int blades, double maxRpm,
                                       int rows);
