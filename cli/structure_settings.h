// The [structure] section of a TOML project file: the blade's material (a
// name from the materials table, or its own values, or a name with some
// values replaced), the least safety factor asked for and the printer's
// nozzle width. docs/STRUCTURE.md describes the fields.
//
//   [structure]
//   material = "PETG"
//   safety_factor = 2
//   nozzle = "0.4 mm"
#pragma once

#include <string>
#include <vector>

#include "cli/project_toml.h"
#include "structure/blade_structure.h"
#include "structure/material.h"

// Reads the [structure] section of the TOML text `text` (named `fileName`
// in messages) with the materials `materials`; `present` tells whether the
// section is there. False with every fault (field, line, value and rule) in
// `faults`.
bool ReadStructureSettings(const std::string& text, const std::string& fileName,
                           const std::vector<Material>& materials, StructureSettings& settings,
                           bool& present, std::vector<ProjectFault>& faults);

// The settings of the TOML project file at `path`, after the file has
// passed as a project (LoadProjectText), with the materials table at
// `materialsPath`; false with the reason (every fault, one a line) when the
// file is no TOML project, has no [structure] section or a faulty one.
bool LoadStructureSettings(const std::string& path, const std::string& materialsPath,
                           StructureSettings& settings, std::string& problem);

// The faults of the [structure] section of the TOML text `text` (a file
// that reads as a project without a fault), with the materials table at
// `materialsPath`, added to `faults`: what `skarvel check` adds.
void CheckStructureSection(const std::string& text, const std::string& fileName,
                           const std::string& materialsPath, std::vector<ProjectFault>& faults);
