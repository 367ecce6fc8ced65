// The cost of an operating point whose RPM is found, against one whose RPM
// is given: the example multirotor arm (examples/multirotor_drive.toml) on
// the library's analysis. BM_FixedRpmPoint is one performance run of the
// blade at a given RPM and blade angle (what a plain performance point
// costs through the command protocol); BM_FoundRpm* solve drive points
// whose RPM the search finds (a hover thrust; a climb at a throttle; the
// example's three points together, whose searches share each run). The
// items processed are operating points, so items per second compare
// directly: found / fixed time per point is the search's cost ratio. The
// CPU time is the whole process's (the engine's worker threads too), the
// steadier measure on a shared machine; the wall time shows the waiting.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/example_projects.h"
#include "cli/drive_analysis.h"
#include "cli/drive_project.h"
#include "cli/project_toml.h"

namespace fs = std::filesystem;

namespace {

struct Arm {
    DriveProject drive;
    DriveBlade blade;
    double diameter = 0;
};

bool LoadArm(Arm& arm) {
    const std::string text = bench_projects::Example("multirotor_drive.toml");
    const fs::path dir = fs::temp_directory_path() / "skarvel_drive_bench";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string project = (dir / "arm.toml").string();
    std::ofstream(project) << text;
    ProjectFileOptions options;
    std::vector<ProjectFault> faults;
    if (!ReadTomlProject(text, project, arm.blade.values, options, faults) ||
        !ReadDriveProject(text, project, arm.drive, faults) ||
        !OwnBladeAngle(arm.blade.values, arm.blade.bladeAngleDeg))
        return false;
    arm.blade.scratchProject = DriveScratchProject(project);
    arm.diameter = BladeDiameterM(arm.blade.values);
    fs::current_path(SKARVEL_SOURCE_DIR, ec);
    return true;
}

void BM_FixedRpmPoint(benchmark::State& state) {
    Arm arm;
    if (!LoadArm(arm)) return state.SkipWithError("the example does not load");
    Session session(SKARVEL_SOURCE_DIR);
    const PropellerAnalysis analyse = EngineAnalysis(session, arm.blade);
    const std::vector<PropellerQuery> query = {{arm.drive.points[0].flight, 7250}};
    for (auto _ : state)
        if (!analyse(query)[0].ok) return state.SkipWithError("the analysis failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedRpmPoint)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The example's points `first` to `last` (0-based, inclusive).
void SolvePoints(benchmark::State& state, std::size_t first, std::size_t last) {
    Arm arm;
    if (!LoadArm(arm)) return state.SkipWithError("the example does not load");
    Session session(SKARVEL_SOURCE_DIR);
    int runs = 0;
    const PropellerAnalysis analyse = EngineAnalysis(session, arm.blade, &runs);
    const std::vector<DrivePointRequest> points(arm.drive.points.begin() + first,
                                                arm.drive.points.begin() + last + 1);
    for (auto _ : state)
        for (const DrivePointResult& p :
             SolveDrivePoints(arm.drive.drive, arm.diameter, points, arm.drive.reserve, analyse))
            if (!p.solved) return state.SkipWithError("a point was not solved");
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
    state.counters["runs_per_solve"] =
        static_cast<double>(runs) / static_cast<double>(state.iterations());
}

void BM_FoundRpmHoverThrust(benchmark::State& state) { SolvePoints(state, 0, 0); }
BENCHMARK(BM_FoundRpmHoverThrust)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_FoundRpmClimbThrottle(benchmark::State& state) { SolvePoints(state, 1, 1); }
BENCHMARK(BM_FoundRpmClimbThrottle)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_FoundRpmThreePointsTogether(benchmark::State& state) { SolvePoints(state, 0, 2); }
BENCHMARK(BM_FoundRpmThreePointsTogether)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
