// The named project file: a TOML document with sections, fields and values
// with units, read into the values of the project text and written from
// them. docs/PROJECT_FILE.md describes every field.
//
//   [propeller]
//   diameter = "0.5 m"
//   ...
//   [[design.point]]
//   speed = "20 m/s"
//   rpm = 6000
//   altitude = "8000 ft"
//   power = "300 W"
#pragma once

#include <string>
#include <vector>

#include "cli/noise_request.h"
#include "cli/project_fault.h"
#include "cli/project_values.h"

// "FILE:LINE: FIELD = VALUE: RULE", the form of every fault message.
std::string FaultText(const std::string& fileName, const ProjectFault& fault);

// What a project file asks of the driver besides the project text.
struct ProjectFileOptions {
    // [performance] geometry = "design": the performance job analyses the
    // blade that the design job makes.
    bool geometryFromDesign = false;
    // [noise]: the tonal noise of every analysed point (cli/noise_section.h).
    bool noise = false;
    NoiseRequest noiseRequest;
    // [motor], [battery], [controller], [drive]: the electric drive
    // (cli/drive_project.h), which the project text has no place for.
    bool drive = false;
};

// Reads the TOML text `text` (named `fileName` in messages) into `values`.
// Reading goes on after a fault, so that `faults` names every fault of the
// file in line order; true when there is none.
bool ReadTomlProject(const std::string& text, const std::string& fileName, ProjectValues& values,
                     ProjectFileOptions& options, std::vector<ProjectFault>& faults);

// The commented TOML of `values` (a performance block equal to the design's
// is written once, as [propeller]). Example:
//   WriteFile("uav.toml", WriteTomlProject(values));
std::string WriteTomlProject(const ProjectValues& values);
