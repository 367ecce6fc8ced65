// Reads the [noise] section of a TOML project file (tools/cli/noise_request.h).
#pragma once

#include <toml.hpp>
#include <vector>

#include "tools/cli/noise_request.h"
#include "tools/cli/project_toml.h"

// Reads `section` into `request`; each fault (field, line, value, rule) is
// added to `faults`. `diameter` (m, 0 when not known) places the observers
// outside the propeller disk.
void ReadNoiseSection(const toml::value& section, double diameter, NoiseRequest& request,
                      std::vector<ProjectFault>& faults);
