#include "compute/analysis/performance_analysis.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compute/analysis/analysis_state.h"
#include "compute/analysis/blade_angle_search.h"
#include "compute/analysis/blade_angle_with_wake.h"
#include "compute/analysis/blade_input.h"
#include "compute/analysis/ctcp_convergence.h"
#include "compute/analysis/perf_report.h"
#include "compute/analysis/perf_report_frame.h"
#include "compute/analysis/perf_station.h"
#include "compute/analysis/perf_stations.h"
#include "compute/analysis/point_result.h"
#include "compute/analysis/wake_convergence.h"
#include "compute/analysis/wake_solve.h"
#include "compute/analysis/wrap_around.h"
#include "compute/base/deck_reader.h"
#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/fns_prop.h"
#include "compute/lifting_line/momentum_inflow.h"
#include "compute/polar/clcd.h"
#include "compute/polar/polar_tables.h"
#include "compute/threads/advance_ratio_sweep.h"
#include "compute/threads/engine_threads.h"

namespace {

constexpr int kTitleLength = 128;
constexpr int kRingCapacity = 20;

const char* const kReportWords[] = {"REDUCED", "FULL"};
const char* const kScaleWords[] = {"DIMENSIONLESS", "DIMENSIONAL"};
const char* const kLoadWords[] = {"ANGLE", "THRUST", "POWER"};

thread_local AnalysisState analysisState;

// Receives each analysed (or skipped) point of an advance ratio in turn.
using PointSink = std::function<void(const PointResult&)>;

class PerformanceAnalysis {
public:
    PerformanceAnalysis(float* coefficients, float* matrix, float* rhs, float* solution,
                        int* pivots)
        : coefficients_(coefficients),
          system_(matrix),
          rhs_(rhs),
          solution_(solution),
          pivots_(pivots),
          wakeRing_(kRingCapacity),
          searchRing_(kRingCapacity) {}

    void run(bool* loadPolarDatabase);
    // Reads the case's records as run() does, analysing nothing.
    bool readPast();

private:
    bool setUp(bool* loadPolarDatabase);
    bool runBlock(const OperatingBlock& b);
    // The wake solve of the stations at `flow` on this analysis's storage.
    WakeSolve wake(const StationFlow& flow);
    bool analysePoint(const OperatingBlock& b, const SweepPoint& sweep, int k, float* offset,
                      BladeAngleHint* hint, PointResult* result);
    // Every load of advance ratio j, each point handed to `sink` when done;
    // false when the analysis stopped (except_).
    bool analyseAdvanceRatio(const OperatingBlock& b, int j, const PointSink& sink);
    // Blade-angle offset the search for load k of advance ratio j starts
    // from (targets of the advance ratio already set).
    float searchStartOffset(const OperatingBlock& b, int j, int k, const StationFlow& flow) const;
    // The advance ratios of the block on worker threads, reported here in
    // their order.
    bool analyseAdvanceRatiosInParallel(const OperatingBlock& b);
    void report(const OperatingBlock& b, const PointResult& result, const PerfStations& s);
    // The block's missed targets of the reduced form and the note on the
    // search's tolerance, after its last point.
    void writeBlockNotes(const OperatingBlock& b);

    // The smallest target magnitude of the block's searched points.
    struct BlockTargets {
        bool any = false;
        float smallest = 0;
        void note(float target) {
            const float size = std::fabs(target);
            if (!any || size < smallest) smallest = size;
            any = true;
        }
    };
    // A reduced-form row (numbered from 1 over the page) whose target was
    // missed.
    struct ReducedMiss {
        int row;
        PointResult result;
    };

    AnalysisState& state_ = analysisState;  // of the thread that made this analysis
    float* coefficients_;
    float* system_;
    float* rhs_;
    float* solution_;
    int* pivots_;
    WrapAround<float> wakeRing_;
    WrapAround<float> searchRing_;
    std::unique_ptr<Get_Performance_CLCD> blade_;
    std::unique_ptr<Get_Performance_CLCD> single_;
    int firstLine_ = 1;
    float diameter_ = 0;    // of the current block
    float chordScale_ = 0;  // diameter that turned the station chords into metres
    float degree_ = 0;
    int rowsWritten_ = 0;  // summary rows of the page so far
    BlockTargets blockTargets_;
    std::vector<ReducedMiss> reducedMisses_;
};

float degreeFactor() {
    static const float degree = 180.0f / geom_.PI;  // fixed once per process
    return degree;
}

std::unique_ptr<Get_Performance_CLCD> makeLookup(PerfStations* s) {
    const PolarDims d = polar_dimensions(PolarLayout::Performance);
    return std::make_unique<Get_Performance_CLCD>(
        polar.get(), d.d[0], d.d[1], d.d[2], d.d[3], d.d[4], shape_.NALPHA, &shape_.ALPHADB[0][0],
        s->flags, s->tbyc, s->camber, s->reynolds, s->mach, nullptr, shape_.REYDB, shape_.MACHDB,
        shape_.TCDB, shape_.CAMBDB, &shape_.NREY, &shape_.NMACH, &shape_.NTC, &shape_.NCAMB);
}

WakeSolve PerformanceAnalysis::wake(const StationFlow& flow) {
    return WakeSolve(WakeWork{&state_.stations, blade_.get(), &state_.liftingLine, coefficients_,
                              system_, rhs_, solution_, pivots_, &wakeRing_, diameter_},
                     flow);
}

bool PerformanceAnalysis::setUp(bool* loadPolarDatabase) {
    ensure_polar_tables(PolarLayout::Performance, loadPolarDatabase);
    if (except_ != PROPRUN_OK) return false;
    state_.stations = PerfStations();
    state_.section = PerfStations();
    blade_ = makeLookup(&state_.stations);
    single_ = makeLookup(&state_.section);
    degree_ = degreeFactor();

    WritePerformancePagePreamble();
    std::string rest, title;
    if (!ReadDeckLine(&rest) || !ReadDeckLine(&title)) {
        ERROR_FILE << "\nINPUT ERROR: the problem title of the performance case is missing "
                      "(the deck ends)\n";
        except_ = PROPRUN_COMPUTATION_FAILED;
        return false;
    }
    if (title.size() > static_cast<std::size_t>(kTitleLength)) title.resize(kTitleLength);
    WriteRotorResultsHeading(title.c_str());
    WriteInflowListing(&s123_.NUM);
    return ReadBladeGeometry(&state_.geometry) && PlaceStations(&state_.geometry, &state_.stations);
}

bool PerformanceAnalysis::analysePoint(const OperatingBlock& b, const SweepPoint& sweep, int k,
                                       float* offset, BladeAngleHint* hint, PointResult* result) {
    const bool angleMode = b.loadWord == "ANGLE";
    const char* mode = b.loadWord.c_str();
    const StationFlow& flow = sweep.flow;
    const int m = s123_.NUMM1;
    const float reference = state_.geometry.referenceAngle;
    const float baseStep = geom_.PI / 180.0f;
    const int limit = kMaxBladeAngleTries;

    WakeSolve wakeSolve = wake(flow);
    if (angleMode) wakeSolve.relaxAgainAtLimit();
    PointOutcome o;
    o.target = state_.loadList.targets[k];
    float relative = 0.0f;
    if (!angleMode) {
        bool solved = false;
        if (!SolveBladeAngleWithWake(&wakeSolve, &state_.loadList, k, b.loadWord == "THRUST", hint,
                                     offset, &solved))
            return false;
    }
    // The search proper: it confirms a target met above at once, and
    // searches from the start where the two were not solved together.
    float bladeAngle = *offset + reference;
    for (;;) {
        if (!wakeSolve.solve(*offset, &o.pass, &o.passes)) return false;
        if (o.passes >= kMaxWakePasses) o.search.wakeUnconverged = 1;
        get_thrust_torque(&state_.stations, &m, gspec_.BETAG, behind_.VELDED, &flow, &diameter_,
                          &geom_.NBLADE, &state_.loadList.ct[k], &state_.loadList.cp[k],
                          &o.efficiency);
        if (angleMode) break;
        AlphaRangeFlags range =
            flow.tipSpeedScaled() ? SearchRangeFlags(state_.stations, o.pass.range) : o.pass.range;
        if (!Check_CtCp_Convergence(blade_.get(), &state_.stations, state_.loadList.cp,
                                    state_.loadList.ct, state_.loadList.targets, &k, &o.computed,
                                    &o.target, &relative, mode, "THRUST", &o.search, &limit,
                                    &bladeAngle, offset, &reference, &range, &baseStep,
                                    &searchRing_))
            break;
    }
    const PointConditions conditions{angleMode, b.loadWord == "THRUST", b.density, diameter_,
                                     reference};
    *result = MakePointResult(conditions, sweep, state_.loadList, k, *offset, o, state_.stations);
    return true;
}

void PerformanceAnalysis::report(const OperatingBlock& b, const PointResult& result,
                                 const PerfStations& s) {
    if (b.loadWord != "ANGLE") blockTargets_.note(result.target);
    if (b.reportIndex == 1) {
        if (result.flags.notpos == 2) return;  // a skipped point has no condition block
        ++rowsWritten_;
        const int n = s123_.NUM;
        outall_(&result, &s, &n, &degree_, &kMetresPerSecondPerKnot, b.loadWord.c_str());
    } else {
        ++rowsWritten_;
        outred_(&result, &degree_, &firstLine_);
        // The reduced form's rows stand together: its missed targets are
        // listed after the block's last row.
        if (result.targetMissed) reducedMisses_.push_back({rowsWritten_, result});
    }
}

void PerformanceAnalysis::writeBlockNotes(const OperatingBlock& b) {
    for (const ReducedMiss& miss : reducedMisses_) WriteReducedTargetMiss(&miss.row, &miss.result);
    reducedMisses_.clear();
    if (blockTargets_.any)
        WriteSearchToleranceNote(&blockTargets_.smallest, b.loadWord == "THRUST");
    blockTargets_ = BlockTargets();
}

bool PerformanceAnalysis::runBlock(const OperatingBlock& b) {
    const bool angleMode = b.loadWord == "ANGLE";
    const int loads = b.loadCount;
    for (int k = 1; k <= loads; ++k) {
        state_.loadList.loads[k] = b.loads[k - 1];
        state_.loadList.angles[k] = b.scaledLoads[k - 1];
    }
    for (int j = 1; j <= b.advanceCount; ++j) {
        if (!MakeSweepPoint(b, j, &state_.sweep[j])) return false;
        state_.sweepFlows[j] = state_.sweep[j].flow;
    }

    if (!angleMode) {
        StartAngleInputs in{state_.geometry.x,
                            state_.geometry.chordByD,
                            state_.geometry.camber,
                            state_.geometry.tbyc,
                            state_.geometry.twistDeg,
                            state_.geometry.count,
                            state_.geometry.referenceRadius,
                            chordScale_,
                            state_.stations.x,
                            behind_.VELDED,
                            s123_.NUM,
                            state_.loadList.loads[1],
                            b.advanceCount,
                            state_.sweepFlows};
        state_.section = PerfStations();
        strt75_(single_.get(), &state_.section, &in, state_.startAngles);
        if (except_ != PROPRUN_OK) return false;
    }

    // The advance ratios are independent of each other: each sets up its
    // stations afresh and restarts the streak counters.
    if (b.advanceCount > 1 && !InEngineWorker() && EngineThreadCount() > 1)
        return analyseAdvanceRatiosInParallel(b);
    for (int j = 1; j <= b.advanceCount; ++j) {
        if (!analyseAdvanceRatio(b, j,
                                 [&](const PointResult& r) { report(b, r, state_.stations); }))
            return false;
    }
    return true;
}

bool PerformanceAnalysis::analyseAdvanceRatio(const OperatingBlock& b, int j,
                                              const PointSink& sink) {
    const bool angleMode = b.loadWord == "ANGLE";
    const int loads = b.loadCount;
    const float reference = state_.geometry.referenceAngle;
    const SweepPoint& point = state_.sweep[j];
    const StationFlow& flow = point.flow;
    const float n = point.revolutions;
    const float d = diameter_;
    const float thrustScale = b.density * n * n * d * d * d * d;
    const float powerScale = thrustScale * n * d;
    for (int k = 1; k <= loads; ++k) state_.loadList.targets[k] = state_.loadList.loads[k];
    if (!angleMode && b.dimensional)
        makeLoadsDimensionless(state_.loadList.loads, state_.loadList.targets, &loads, "POWER",
                               b.loadWord.c_str(), &thrustScale, &powerScale);

    int first = 1;
    float offset = 0.0f;
    if (angleMode)
        getCurrBladeAngleOffset(&first, state_.loadList.angles, &reference, &offset);
    else
        offset = searchStartOffset(b, j, 1, flow);
    wake(flow).prepareLoad(offset, true);

    // Points that cannot reach their target in a row make the rest of
    // this advance ratio hopeless.
    BladeAngleHint hint;
    int fallingStreak = 0;
    int otherStreak = 0;
    bool skipping = false;
    int previousNotpos = 0;
    for (int k = 1; k <= loads; ++k) {
        if (k > 1 && !skipping) {
            if (previousNotpos == 1 && state_.loadList.loads[2] < state_.loadList.loads[1]) {
                ++fallingStreak;
                otherStreak = 0;
            } else if (previousNotpos != 0) {
                ++otherStreak;
                fallingStreak = 0;
            } else {
                fallingStreak = 0;
                otherStreak = 0;
            }
            skipping = fallingStreak > 2 || otherStreak > 2;
        }
        PointResult result;
        if (skipping) {
            result.flags.notpos = 2;
            result.beta = offset + reference;
            result.J = geom_.PI * flow.lambda;
            result.target = angleMode ? 0.0f : state_.loadList.targets[k];
        } else if (!analysePoint(b, point, k, &offset, &hint, &result)) {
            return false;
        }
        sink(result);
        previousNotpos = result.flags.notpos;

        if (k < loads) {
            int next = k + 1;
            if (angleMode)
                getCurrBladeAngleOffset(&next, state_.loadList.angles, &reference, &offset);
            else
                offset = searchStartOffset(b, j, next, flow);
            // A settled wake of this advance ratio is the next load's start.
            const bool settled =
                !skipping && result.flags.notpos == 0 && result.flags.nwake < kMaxWakePasses;
            if (settled)
                wake(flow).continueLoad(offset);
            else
                wake(flow).prepareLoad(offset, false);
        }
    }
    return true;
}

float PerformanceAnalysis::searchStartOffset(const OperatingBlock& b, int j, int k,
                                             const StationFlow& flow) const {
    const float reference = state_.geometry.referenceAngle;
    float offset = 0.0f;
    getCurrBladeAngleOffset(&j, state_.startAngles, &reference, &offset);
    if (!flow.tipSpeedScaled()) return offset;
    // The representative section's start angle holds the inflow of the
    // forward speed alone, none at J = 0. Add the induced inflow that
    // momentum theory gives the target's thrust, so that the search starts
    // near a loaded blade instead of one at zero lift, whose wake (pitched by
    // its own induced flow) has no pitch to settle on.
    const float target = state_.loadList.targets[k];
    const float ct = b.loadWord == "THRUST" ? target : ThrustForPowerEstimate(target);
    const float x = state_.geometry.referenceRadius / 100.0f;
    const float withInduced = std::atan(MomentumInflowRatio(flow.lambda, ct) / x);
    const float forwardOnly = std::atan(flow.lambda / x);
    return offset + (withInduced - forwardOnly);
}

bool PerformanceAnalysis::analyseAdvanceRatiosInParallel(const OperatingBlock& b) {
    // What an advance ratio's worker leaves: the points it reports and its
    // analysis state at the end.
    struct Sweep {
        std::vector<ReportedPoint> points;
        std::unique_ptr<AnalysisState> end;
    };
    const int count = b.advanceCount;
    const auto start = std::make_unique<AnalysisState>(state_);
    const float diameter = diameter_;
    std::vector<Sweep> sweeps(static_cast<std::size_t>(count) + 1);
    const bool done = AnalyseAdvanceRatiosInParallel(
        count,
        [&](int j) {
            AnalysisState& own = analysisState;
            own = *start;
            own.liftingLine.firstCall = 1;
            float coefficients[kMaxCoefficients] = {};
            LiftingLineWork arrays;
            PerformanceAnalysis worker(coefficients, arrays.circulation, arrays.rhs,
                                       arrays.solution, arrays.pivots2);
            worker.diameter_ = diameter;
            worker.blade_ = makeLookup(&own.stations);
            Sweep& sweep = sweeps[static_cast<std::size_t>(j)];
            worker.analyseAdvanceRatio(b, j, [&](const PointResult& r) {
                sweep.points.push_back(ReportedPoint{r, own.stations, {}});
                std::memcpy(sweep.points.back().wakeAngles, gspec_.BETAG, sizeof gspec_.BETAG);
            });
            sweep.end = std::make_unique<AnalysisState>(own);
        },
        [&](int j) {
            for (const ReportedPoint& p : sweeps[static_cast<std::size_t>(j)].points) {
                std::memcpy(gspec_.BETAG, p.wakeAngles, sizeof gspec_.BETAG);
                report(b, p.result, p.stations);
            }
        });
    if (!done) return false;
    // The stations and loads the last advance ratio left, as after a run on
    // one thread.
    const AnalysisState& last = *sweeps[static_cast<std::size_t>(count)].end;
    state_.stations = last.stations;
    state_.loadList = last.loadList;
    return true;
}

void PerformanceAnalysis::run(bool* loadPolarDatabase) {
    state_.liftingLine.firstCall = 1;
    firstLine_ = 1;
    rowsWritten_ = 0;
    if (!setUp(loadPolarDatabase)) return;

    float constant = geom_.PI;
    float factor = geom_.PI / 180.0f;
    bool firstBlock = true;
    OperatingBlock block;
    do {
        getInputs(kReportWords, kScaleWords, kLoadWords, &constant, &factor, &block);
        if (except_ != PROPRUN_OK || !CheckOperatingBlock(block)) return;
        diameter_ = block.diameter;
        if (firstBlock) {
            chordScale_ = block.diameter;
            SetStationChordsAndTwists(state_.geometry, block.diameter, &state_.stations);
        }
        BlockInputs inputs;
        inputs.speed = block.speed;
        inputs.kinematicViscosity = block.kinematicViscosity;
        inputs.soundSpeed = block.soundSpeed;
        inputs.density = block.density;
        inputs.altitude = block.altitude;
        inputs.temperature = block.temperature;
        inputs.standardAtmosphere = isStandardAtmosphere;
        WriteBlockStart(&inputs, &kMetresPerSecondPerKnot);
        if (firstBlock)
            WriteBladeGeometry(state_.geometry.x, state_.geometry.chordByD, state_.geometry.camber,
                               state_.geometry.tbyc, state_.geometry.twistDeg,
                               &state_.geometry.count, &state_.geometry.activityFactor,
                               &state_.geometry.ownActivityFactor, &geom_.NBLADE, &block.diameter,
                               &geom_.XHUB);
        WriteAnalysisHeading();
        if (!runBlock(block)) return;
        writeBlockNotes(block);
        WriteBlockEnd();
        firstBlock = false;
    } while (block.anotherBlock == 1);
}

bool PerformanceAnalysis::readPast() {
    std::string rest, title;
    if (!ReadDeckLine(&rest) || !ReadDeckLine(&title)) {
        except_ = PROPRUN_COMPUTATION_FAILED;
        return false;
    }
    if (!ReadBladeGeometry(&state_.geometry)) return false;
    float constant = geom_.PI;
    float factor = geom_.PI / 180.0f;
    OperatingBlock block;
    do {
        getInputs(kReportWords, kScaleWords, kLoadWords, &constant, &factor, &block);
        if (except_ != PROPRUN_OK || !CheckOperatingBlock(block)) return false;
    } while (block.anotherBlock == 1);
    return true;
}

}  // namespace

bool ReadPastPerformanceCase() {
    PerformanceAnalysis reader(nullptr, nullptr, nullptr, nullptr, nullptr);
    return reader.readPast();
}

void AnalysePerformanceCase(float* coefficients, float* matrix, float* rhs, float* solution,
                            int* pivots, bool* loadPolarDatabase) {
    PerformanceAnalysis analysis(coefficients, matrix, rhs, solution, pivots);
    analysis.run(loadPolarDatabase);
}
