// What `skarvel structure` finds for a result (cli/structure_report.h
// computes it, cli/structure_page.h draws it).
#pragma once

#include <vector>

#include "structure/blade_structure.h"

// The structure of the points of a result that have radial loads, the
// Campbell table of the fastest one's blade and the blade's printability.
struct PointStructureOf {
    int point = 0;  // from 1, in page order
    PointStructure structure;
};
struct StructureRun {
    std::vector<PointStructureOf> points;
    int campbellPoint = 0;
    std::vector<CampbellRow> campbell;
    BladePrintability printability;
};
