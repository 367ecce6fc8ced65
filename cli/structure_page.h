// The structure's result page: the text of `skarvel structure` (tables of
// stresses and deflection, frequencies, Campbell table, printability), its
// warnings, and per point a plot of the stresses and of the safety factor
// along the radius, drawn as inline SVG so that the page needs no script.
#pragma once

#include <string>
#include <vector>

#include "cli/structure_run.h"

// `<page without .html>.structure.html`.
std::string StructurePagePath(const std::string& page);

// Writes the page at `path`: the title `title`, the report text `report`,
// the warnings `warnings` and the plots of `run` with the safety factor
// asked for in `settings`; false with the reason when it cannot be written.
bool WriteStructurePage(const std::string& path, const std::string& title,
                        const std::string& report, const std::vector<std::string>& warnings,
                        const StructureRun& run, const StructureSettings& settings,
                        std::string& problem);
