// The noise page beside a result page: per point its tonal noise at the
// observers as tables, and its directivity (the overall levels against the
// angle from the axis) as a plot drawn by the flot scripts the result page
// loads. The result page itself stays as the engine wrote it.
#pragma once

#include <string>
#include <vector>

#include "cli/job_results.h"

// `<page without .html>.noise.html`: uav.per.html gives uav.per.noise.html.
std::string NoisePagePath(const std::string& page);

// Writes the noise page of `result` (whose `noise` is set) to `path`; false
// with the reason when it cannot be written.
bool WriteNoisePage(const JobResult& result, const std::string& path, std::string& problem);
