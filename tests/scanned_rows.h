// The summary rows of a result page as the report scanner finds them,
// heading by heading: the rules that the reading in memory
// (ReadResultRowsOfText) keeps, for its tests and its fuzz target.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "compute/base/report_keys.h"
#include "design/getperf.h"
#include "design/results/result_rows.h"

namespace skarvel_test {

inline std::vector<ResultRow> RowsAsTheScannerFindsThem(const std::string& path) {
    std::vector<ResultRow> rows;
    Scan_perf scanner(path, Key{kPerformanceRowKey, 2, 0});
    while (scanner.Search_For_KEY() == 0) {
        try {
            scanner.Position_to_Object();
        } catch (const ScanPositionError&) {
            break;
        }
        if (!scanner.Get_Object()) break;
        rows.push_back(ResultRow{scanner.performance, scanner.value});
        while (scanner.Get_Object()) rows.push_back(ResultRow{scanner.performance, scanner.value});
        scanner.file.clear();
    }
    return rows;
}

// Whether two lists of rows hold the same values, bit for bit.
inline bool SameRows(const std::vector<ResultRow>& a, const std::vector<ResultRow>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (std::memcmp(&a[k].p, &b[k].p, sizeof a[k].p) != 0 ||
            std::memcmp(&a[k].efficiency, &b[k].efficiency, sizeof a[k].efficiency) != 0)
            return false;
    }
    return true;
}

}  // namespace skarvel_test
