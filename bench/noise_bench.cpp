// The cost of the tonal noise of one operating point beside the analysis of
// that point: a three-blade propeller at one power-target point with the
// full report (BM_AnalysisOfOnePoint: Proprun, polar tables in memory), the
// page read back into the point's results and radial loads
// (BM_ReadPointResult), and the noise of the point (BM_NoiseOfOnePoint: 10
// harmonics at two observers and the 19 angles of the directivity, as the
// driver computes it for a [noise] section). The ratio of the last to the
// first is the noise's share of a point's cost.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <cstdlib>  // mkdtemp
#include <fstream>
#include <sstream>
#include <string>

#include "bench/power_deck.h"
#include "cli/job_results.h"
#include "cli/point_noise.h"
#include "compute/driver/proprun.h"
#include "tests/synthetic_polar.h"

namespace {

// A scratch directory with the deck, the polar file and the control file;
// removed at the end.
struct Scratch {
    std::string dir, control, page;
    bool ok = false;
    Scratch() {
        char pattern[] = "/tmp/noise_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) return;
        dir = std::string(made) + "/";
        std::ofstream(dir + "perfpnts.in") << PowerDeck("FULL", 1, 1);
        polar_test::PolarModel model;
        model.mach = {0.0f, 0.95f, 5.0f};
        polar_test::WritePolar(dir + "polar.bin", model);
        page = dir + "perfpnts.out";
        std::ofstream(dir + "proprun.ini") << "1\n"
                                           << dir << "perfpnts.in\n"
                                           << page << "\n"
                                           << dir << "polar.bin\n"
                                           << dir << "ERROR.OUT\n/install\n";
        control = dir + "proprun.ini";
        ResetDatabase();
        ok = Proprun(control.c_str()) == 0;
    }
    ~Scratch() {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(dir, ignored);
    }
};

NoiseRequest TwoObserversAndDirectivity() {
    NoiseRequest request;
    request.observers = {{20, 90}, {20, 120}};
    request.fields = {"noise.observers[1]", "noise.observers[2]"};
    request.harmonics = 10;
    request.directivityDistance = 20;
    return request;
}

void BM_AnalysisOfOnePoint(benchmark::State& state) {
    Scratch scratch;
    if (!scratch.ok) {
        state.SkipWithError("the analysis failed");
        return;
    }
    for (auto _ : state)
        if (Proprun(scratch.control.c_str()) != 0) {
            state.SkipWithError("the analysis failed");
            break;
        }
}
BENCHMARK(BM_AnalysisOfOnePoint)->Unit(benchmark::kMicrosecond);

void BM_ReadPointResult(benchmark::State& state) {
    Scratch scratch;
    JobResult result;
    std::string problem;
    if (!scratch.ok || !ReadJobResult("performance", scratch.page, result, problem)) {
        state.SkipWithError("no result page");
        return;
    }
    for (auto _ : state) {
        ReadJobResult("performance", scratch.page, result, problem);
        benchmark::DoNotOptimize(result.points.data());
    }
}
BENCHMARK(BM_ReadPointResult)->Unit(benchmark::kMicrosecond);

void BM_NoiseOfOnePoint(benchmark::State& state) {
    Scratch scratch;
    JobResult result;
    std::string problem;
    if (!scratch.ok || !ReadJobResult("performance", scratch.page, result, problem) ||
        result.points.size() != 1) {
        state.SkipWithError("no result page");
        return;
    }
    const NoiseRequest request = TwoObserversAndDirectivity();
    if (!JobNoise(result, request).front().computed) {
        state.SkipWithError("no noise");
        return;
    }
    for (auto _ : state) {
        const std::vector<PointNoise> noise = JobNoise(result, request);
        benchmark::DoNotOptimize(noise.data());
    }
}
BENCHMARK(BM_NoiseOfOnePoint)->Unit(benchmark::kMicrosecond);

}  // namespace
