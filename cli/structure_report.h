// `skarvel structure`: will the analysed blade hold at every operating point
// of its performance result page. Prints the table of stresses, the
// deflection, the frequencies with a Campbell table and the printability,
// warns on standard error, and adds the structure to the job's result files
// (a CSV file of the stations and a `structure` entry per point and for the
// blade in the JSON document; docs/RESULT_FILES.md).
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/job_results.h"
#include "cli/structure_run.h"
#include "structure/blade_structure.h"

// The loads of `point` for the structure: its thrust and torque and the
// gradients of its stations; false when the page holds none of them (a
// reduced report).
bool AnalysedLoadsOf(const PointResult& point, const BladeGeometry& geometry, AnalysedLoads& loads);

// False with the reason when the page holds no blade that can be analysed.
bool ComputeStructure(const JobResult& result, const StructureSettings& settings, StructureRun& run,
                      std::string& problem);

// The structure as the result files give it (docs/RESULT_FILES.md):
// {"points": [the `structure` of every point of the page, or null],
//  "structure": the blade's}.
nlohmann::json StructureDocument(const JobResult& result, const StructureSettings& settings,
                                 const StructureRun& run);

// The structure of every point of `result` (a performance result read from
// its page) and the blade's printability; false with the reason when the
// page holds no blade that can be analysed or a file cannot be written.
bool ReportStructure(std::ostream& out, std::ostream& err, const JobResult& result,
                     const StructureSettings& settings, std::string& problem);

// `<page without .html>.structure.csv`.
std::string StructureCsvPath(const std::string& page);
