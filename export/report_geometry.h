// The blade a result page (design or performance) was analysed with: the
// rows under the "BLADE GEOMETRY" heading (x, chord/D as the analysis used
// it, camber, t/c, twist), the blade number, the tip diameter and the hub
// ratio written after them.
#pragma once

#include <string>

#include "export/blade_geometry.h"

// Reads the page at `path` into `geometry`; answers false with the reason
// in `problem` when the page cannot be read or holds no complete geometry.
bool ReadReportGeometry(const std::string& path, BladeGeometry& geometry, std::string& problem);
