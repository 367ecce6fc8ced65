#include "design/results/result_rows.h"

#include "compute/base/report_keys.h"
#include "design/getperf.h"

std::vector<ResultRow> ReadResultRows(const std::string& path) {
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
        // The reduced form has one heading for all its rows: take the rows
        // that follow directly, up to the first text that is not a row.
        while (scanner.Get_Object()) rows.push_back(ResultRow{scanner.performance, scanner.value});
        scanner.file.clear();
    }
    return rows;
}
