// Reads the [noise] section of a TOML project file (cli/noise_request.h).
#pragma once

#include <toml.hpp>
#include <vector>

#include "cli/noise_request.h"
#include "cli/project_fault.h"

// Reads `section` into `request`; each fault (field, line, value, rule) is
// added to `faults`. `diameter` (m, 0 when not known) places the observers
// outside the propeller disk.
void ReadNoiseSection(const toml::value& section, double diameter, NoiseRequest& request,
                      std::vector<ProjectFault>& faults);
