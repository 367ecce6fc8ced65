// Report text through the scanners: the blade geometry tables of a design
// report, the performance rows of a performance report, the summary rows of
// a result page (read in memory, which must find the rows the report
// scanner finds), its warnings and non-finite numbers, and the efficiency
// lines of the first design step, read from the input as the host reads
// the engine's output files.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/base/report_keys.h"
#include "design/base/job_records.h"
#include "design/except.h"
#include "design/getperf.h"
#include "design/jobs/run_warnings.h"
#include "design/results/result_rows.h"
#include "design/run_exe.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "tests/scanned_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::ScratchDir() + "report.out";
    fuzz_support::WriteFile(path, data, size);

    ExtractGeometry geometry(path);
    Propeller_geom stations[ExtractGeometry::kMaxGeometryRead] = {};
    for (int table = 0; table < 3; ++table) {
        geometry.Get_Geometry(stations, ExtractGeometry::kMaxGeometryRead);
        if (geometry.notFound != 0) break;
    }

    for (int n : {1, 3}) {
        std::vector<float> efficiencies(static_cast<std::size_t>(n) * n, 0.0f);
        std::vector<Operating_Point> points(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            points[i].loadKind = 1 + i % 3;
            points[i].loadValue = 0.1f;
        }
        std::vector<Performance> results(static_cast<std::size_t>(n) * n);
        try {
            GetPerformance read(path, n, efficiencies.data(), points.data(), results.data());
        } catch (const MyExceptionTypes&) {
            // too few results: the host's answer to a short report
        }
    }
    // The rows read in memory are the rows the report scanner finds.
    if (!skarvel_test::SameRows(ReadResultRows(path),
                                skarvel_test::RowsAsTheScannerFindsThem(path)))
        __builtin_trap();
    RunWarnings(path);
    FirstNonFiniteLine(path);

    char line[kScanLineBuffer];
    Scan_opt efficiencies(path, Key{kEfficiencyKey, 1, 0}, line);
    for (int found = 0; found < 100 && efficiencies.Search_For_KEY() == 0; ++found) {
    }
    return 0;
}
