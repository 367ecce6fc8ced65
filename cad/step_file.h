// STEP files (ISO 10303-21, AP214) of the exported blade and rotor solids.
#pragma once

#include <string>

#include "export/blade_geometry.h"

struct StepPaths {
    std::string blade;  // the first blade
    std::string rotor;  // the blades fused with the hub
};

struct StepSummary {
    double bladeVolume = 0;  // the unit's cube
    double rotorVolume = 0;
};

// Writes the blade and the rotor of `geometry` placed by `conventions` as
// B-spline solids (cad/blade_solid.h) in the conventions' unit, each named
// by `title`. Answers an empty text on success, else why nothing or not
// everything was written: an input problem, a solid that the shape checker
// does not pass, or a file that could not be written.
std::string WriteStepSolids(const BladeGeometry& geometry, const ExportConventions& conventions,
                            const std::string& title, const StepPaths& paths, StepSummary* summary);

// The driver loads the STEP writer only for an export (the solid modeller's
// libraries take longer to load than a whole analysis job takes to run): the
// module libskarvel_step.so beside the library answers the writer through
// this C function.
using StepSolidsWriter = std::string (*)(const BladeGeometry& geometry,
                                         const ExportConventions& conventions,
                                         const std::string& title, const StepPaths& paths,
                                         StepSummary* summary);
constexpr const char* kStepModuleName = "libskarvel_step.so";
constexpr const char* kStepWriterSymbol = "skarvel_step_solids_writer";
extern "C" StepSolidsWriter skarvel_step_solids_writer();
