// The warnings of a finished run that the user must see beside its numbers:
// read back from the result page (the flags of each point's summary row and
// the report's warnings that no column carries), one text per point.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One text per point of the page at `pagePath` that has a warning, in
// page order: "point 3 (J = 0.740): stalled stations; supersonic sections".
// Empty when there is none or the page cannot be read.
std::vector<std::string> RunWarnings(const std::string& pagePath);
// The same for the page's text, read once (ReadFileText).
std::vector<std::string> RunWarningsOfText(std::string_view page);
// The warnings of limits the designed blade does not keep, written by the
// design job (kBladeLimitWarningKey), in page order; each also leads
// RunWarnings' list as "designed blade: ...".
std::vector<std::string> BladeWarningsOfText(std::string_view page);

// The warnings of every point of the page's text, in page order (an empty
// list for a point without any): "stalled stations", "supersonic sections".
std::vector<std::vector<std::string>> PointWarningsOfText(std::string_view page);

// Writes `warnings` of the page at `pagePath` as one notice in the log,
// titled "Results with warnings"; nothing when there are none.
void ReportWarnings(int handle, const std::string& pagePath,
                    const std::vector<std::string>& warnings, const char* source, int line);

// Writes the warnings of the page as one notice in the log, titled
// "Results with warnings"; nothing when there are none.
void ReportRunWarnings(int handle, const std::string& pagePath, const char* source, int line);
