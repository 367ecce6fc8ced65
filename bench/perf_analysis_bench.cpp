// Operating points analysed per second: a three-blade propeller given at 9
// geometry points, analysed in "POWER" mode (blade-angle search for a power
// coefficient) at 8 advance ratios and 5 power coefficients each, with the
// reduced report. The polar tables (a synthetic database of the size of a
// small real one) are loaded once, as in a run of a design job; the figure
// covers the engine's deck handling, the wake iterations, the search and
// the report.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <cstdlib>  // mkdtemp
#include <fstream>
#include <sstream>
#include <string>

#include "bench/power_deck.h"
#include "compute/driver/proprun.h"
#include "tests/synthetic_polar.h"

namespace {

constexpr int kAdvanceRatios = 8;
constexpr int kLoads = 5;

void BM_PowerModePointsReduced(benchmark::State& state) {
    char pattern[] = "/tmp/perf_analysis_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string dir = std::string(made) + "/";
    std::ofstream(dir + "perfpnts.in") << PowerDeck("REDUCED", kAdvanceRatios, kLoads);
    polar_test::PolarModel model;
    model.mach = {0.0f, 0.95f, 5.0f};
    polar_test::WritePolar(dir + "polar.bin", model);
    std::ofstream(dir + "proprun.ini") << "1\n"
                                       << dir << "perfpnts.in\n"
                                       << dir << "perfpnts.out\n"
                                       << dir << "polar.bin\n"
                                       << dir << "ERROR.OUT\n/install\n";
    const std::string control = dir + "proprun.ini";

    ResetDatabase();
    if (Proprun(control.c_str()) != 0) {
        state.SkipWithError("the analysis failed");
        return;
    }
    for (auto _ : state) {
        const int status = Proprun(control.c_str());
        if (status != 0) {
            state.SkipWithError("the analysis failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kAdvanceRatios * kLoads);
    boost::system::error_code ignored;
    boost::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_PowerModePointsReduced)->Unit(benchmark::kMillisecond);

}  // namespace
