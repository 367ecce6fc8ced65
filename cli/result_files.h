// Machine-readable results of a job beside its result page: a CSV file per
// table (the points, their radial distributions, the analysed blade) and
// one JSON document of the whole result. docs/RESULT_FILES.md gives the
// schema.
#pragma once

#include <string>
#include <vector>

#include "cli/job_results.h"

struct ResultFilePaths {
    std::string points, radial, geometry, json;
    std::string noise;  // written only for a result with noise
};

// `<page without .html>.points.csv`, `.radial.csv`, `.geometry.csv`,
// `.json` (and `.noise.csv`): for base.per.html base.per.points.csv, for base.map
// base.map.points.csv.
ResultFilePaths ResultFilePathsFor(const std::string& page);

// Writes the files of `result`; false with the reason when one cannot be
// written. Example:
//   ResultFilePaths paths = ResultFilePathsFor(result.page);
//   if (!WriteResultFiles(result, paths, problem)) ...
bool WriteResultFiles(const JobResult& result, const ResultFilePaths& paths, std::string& problem);

// Removes the files at `paths` (links excepted): called as soon as a new
// page has taken its name, so that files of the page it replaced never
// stand beside it, even when the driver is stopped before it writes them.
void RemoveResultFiles(const ResultFilePaths& paths);

// The column headings of the points file, in order.
const std::vector<std::string>& PointColumns();
