// The summary rows of a result page (a performance run, a map, the final
// analysis of a design): the row two lines below each "K  T R R O L I R"
// heading line, read with the report scanner's rules as the design job reads
// them, and the rows that follow it directly (the reduced form heads all its
// rows once).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "design/base/job_records.h"

struct ResultRow {
    Performance p;
    float efficiency = 0;
};

// Every summary row of the page at `path`, in file order; none when the
// file cannot be read.
std::vector<ResultRow> ReadResultRows(const std::string& path);
// The same for the page's text, read once (ReadFileText):
//
//   std::string page;
//   ReadFileText(path, &page);
//   for (const ResultRow& r : ReadResultRowsOfText(page)) ...
std::vector<ResultRow> ReadResultRowsOfText(std::string_view text);
