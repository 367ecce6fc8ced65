// The design job: optimum-loading and design runs, the candidate blades read
// back and smoothed, every candidate analysed at every design point, the
// ranking, the two comparison files and the analysis of the best candidate.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "compute/base/report_keys.h"
#include "design/base/cell_number.h"
#include "design/base/operation_trace.h"
#include "design/base/result_file.h"
#include "design/base/write_failure.h"
#include "design/createfi.h"
#include "design/desutil.h"
#include "design/except.h"
#include "design/fit.h"
#include "design/getperf.h"
#include "design/jobs/blade_limits.h"
#include "design/jobs/job_progress.h"
#include "design/jobs/result_paths.h"
#include "design/jobs/run_warnings.h"
#include "design/mkperf.h"
#include "design/plot.h"
#include "design/run_exe.h"

namespace {

constexpr const char* kSource = "../../design/desutil";

// The design report writes a station whose section the engine could not
// compute (no stall limit in the polar database) as 999 in every column.
// Such a candidate is no blade: smoothing would turn it into a disordered
// geometry that fails later for no visible reason. The engine's warning,
// quoted above in the log, names the station's Reynolds number, lift
// coefficient and what to change.
constexpr float kStationNotComputed = 999.0f;

void RefuseIncompleteCandidate(int handle, int candidate, const Propeller_geom* stations,
                               int count) {
    for (int s = 0; s < count; ++s) {
        if (stations[s].chordRatio != kStationNotComputed &&
            stations[s].radius != kStationNotComputed)
            continue;
        const std::string message =
            kCandidateNamePrefix + std::to_string(candidate) + " has no section from station " +
            std::to_string(s + 1) +
            " on: the polar database gave it no stall lift coefficient (the engine's warning "
            "above names the station's Reynolds number and lift coefficient and what to change)";
        MessageBoxFyi(handle, message.c_str(), "Design geometry incomplete", 0, kSource, __LINE__);
        throw MyExceptionTypes(8);
    }
}

// Clears a builder's pointer to a job object when the job ends, however it
// ends; the object itself is owned by a unique_ptr of the job.
template <typename T>
class Borrowed {
public:
    Borrowed(T*& slot, T* object) : slot_(slot) { slot_ = object; }
    ~Borrowed() { slot_ = nullptr; }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    T*& slot_;
};

// Stops the job when a file was not written completely (the writer has
// reported the file and the reason): nothing downstream may read it.
// The points of the best blade whose t/c the smoothing left below the
// minimum thickness (or not positive) and that were raised to it.
void ReportRaisedThickness(int handle, const BladeLimitNotes& notes, float minThickness) {
    if (notes.raised.empty()) return;
    std::string message = "The smoothed blade held to the minimum blade thickness of " +
                          NoticeNumber(minThickness * 1000.0f) + " mm: t/c raised at";
    for (const std::string& point : notes.raised) message += "\n  " + point;
    MessageBoxFyi(handle, message.c_str(), "Minimum thickness", 0, kSource, __LINE__);
}

void StopUnlessWritten(bool written, const std::string& path) {
    if (!written) throw FileNotWritten{path};
}

// The same for the files of an engine run: the control file, the report and
// the error file.
void StopUnlessWritten(const RunBlades& run) {
    if (!run.writeFailures().empty()) throw FileNotWritten{run.writeFailures().front().path};
}

// Storage of one GenerateGeometry call.
struct DesignStorage {
    explicit DesignStorage(int n)
        : efficiencies(static_cast<std::size_t>(n) * n, 99.0f),
          performance(static_cast<std::size_t>(n) * n),
          names(static_cast<std::size_t>(n)) {}
    std::vector<float> efficiencies;       // candidate-major n x n
    std::vector<Performance> performance;  // same order
    std::vector<std::string> names;
};

}  // namespace

int BuildDesignFile::GenerateGeometry(BuildPerformanceFile* /*performance*/, int n,
                                      Operating_Point* points, bool isStdAtmos) {
    SKARVEL_TRACE_OPERATION("BuildDesignFile::GenerateGeometry", kSource);
    const std::string W = TempPathName;
    firstIn = W + "first.in";
    firstOut = W + "first.out";
    secondIn = W + "second.in";
    secondOut = W + "second.out";
    performIn = W + "perform.in";
    performOut = W + "perform.out";
    plotFile = W + "_Project.pld";
    comparisonFile = W + "_Project.pr1";
    designReport = DesignResultPath(projectBasePath);

    const std::string maxPoints = "MAXFLIGHTPOINTS = " + std::to_string(kMaxOperatingPoints);
    // Storage for more points than a job holds is not prepared at all; the
    // notice is that of a failed allocation, which it would have been.
    if (n < 1 || n > kMaxOperatingPoints || points == nullptr) {
        MessageBoxModal(0, "Likely allocation failure", maxPoints.c_str(), 0, kSource, __LINE__);
        return 0;
    }
    std::unique_ptr<DesignStorage> storage;
    try {
        storage = std::make_unique<DesignStorage>(n);
        rawGeometries.assign(static_cast<std::size_t>(n), {});
        smoothedGeometries.assign(static_cast<std::size_t>(n), {});
    } catch (const std::bad_alloc&) {
        MessageBoxModal(0, "Likely allocation failure", maxPoints.c_str(), 0, kSource, __LINE__);
        return 0;
    }

    int result = 0;
    // Every engine run is reported by the runner; a failed one does not
    // stop the sequence (the later steps work on what its output holds),
    // but the design has then not succeeded.
    bool everyRunSucceeded = true;
    bool pageSettled = false;  // the result page committed, or the earlier one kept
    auto run = [&everyRunSucceeded](RunBlades& runner, const std::string& deck,
                                    const std::string& output) {
        if (runner.Execute(deck, output) == RunBlades::kRunFailed) everyRunSucceeded = false;
        StopUnlessWritten(runner);
    };
    try {
        errorCode = 0;
        // 1. Optimum-loading design, then the design of every candidate.
        auto blades = std::make_unique<CreateBladesFile>(
            points, geomConstraints, LoadingProfile, InflowVelocity, LiftCoefficient, nStations, n,
            secondIn, firstIn, firstOut, useOptimumLoading);
        Borrowed<CreateBladesFile> bladesInUse(bladeWriter, blades.get());
        {
            RunBlades designRuns(windowHandle, geometry.polarPath, W, isStdAtmos, rootDirectory);
            ReportJobProgress("optimum-loading design (first.in -> first.out)");
            StopUnlessWritten(blades->WriteOpt() == 1, firstIn);
            run(designRuns, firstIn, firstOut);
            ReportJobProgress("design of one candidate per point (second.in -> second.out)");
            StopUnlessWritten(blades->WriteDesign() == 1, secondIn);
            run(designRuns, secondIn, secondOut);
        }

        // 2. The candidates read back, smoothed and written as one
        //    performance case each.
        nGeomStations = nStations - 2;
        const int smoothedStations = nGeomStations + 2;
        auto deck = std::make_unique<CreatePerformanceFile>(
            performIn, nStations, geomConstraints.ngauss, geomConstraints.num, n);
        Borrowed<CreatePerformanceFile> deckInUse(performanceWriter, deck.get());
        blades.reset();
        bladeWriter = nullptr;

        std::vector<Propeller_geom*> raw(static_cast<std::size_t>(n));
        std::vector<Propeller_geom*> smoothed(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            raw[i] = rawGeometries[i].data();
            smoothed[i] = smoothedGeometries[i].data();
        }
        int fitStatus = 0;
        FitGeometry fit(fitStatus, raw.data(), smoothed.data(), nGeomStations,
                        geomConstraints.hubRatio, smoothedStations, n);
        auto reader = std::make_unique<ExtractGeometry>(secondOut);
        Borrowed<ExtractGeometry> readerInUse(geometryReader, reader.get());
        if (reader->notFound != 0) {
            const std::string title =
                "resolution, maxFlightPts = " + std::to_string(smoothedStations) + ", " +
                std::to_string(n);
            MessageBoxModal(0, "Potential allocation failure", title.c_str(), 0, kSource, __LINE__);
            errorCode = 8;
            throw MyExceptionTypes(8);
        }
        ReportJobProgress("candidate geometries read back and smoothed");
        int candidates = 0;
        const BladeLimits limits{geomConstraints.diameter, geomConstraints.minThickness,
                                 geomConstraints.activityFactor};
        std::vector<BladeLimitNotes> bladeNotes(static_cast<std::size_t>(n));
        // One candidate per design point: the storage holds n of them.
        for (int i = 0; reader->notFound == 0 && i < n; ++i) {
            reader->Get_Geometry(raw[i], nGeomStations);
            if (reader->notFound != 0) break;
            RefuseIncompleteCandidate(windowHandle, i, raw[i], nGeomStations);
            if (!fit.fit_data(i)) {
                const std::string message = kCandidateNamePrefix + std::to_string(i) +
                                            " could not be smoothed (" +
                                            std::to_string(nGeomStations) + " stations)";
                MessageBoxFyi(windowHandle, message.c_str(), "Smoothing failed", 0, kSource,
                              __LINE__);
                throw MyExceptionTypes(8);
            }
            bladeNotes[i] = HonourBladeLimits(smoothed[i], smoothedStations, limits);
            deck->write_to_file(points, geomConstraints, InflowVelocity, PointOptions, smoothed[i],
                                smoothedStations);
            ++candidates;
        }
        StopUnlessWritten(deck->close_file(), performIn);
        reader.reset();
        if (candidates < n) {
            const std::string message = secondOut + " holds " + std::to_string(candidates) +
                                        " design geometries; " + std::to_string(n) +
                                        " design points need one each";
            MessageBoxFyi(windowHandle, message.c_str(), "Missing design geometries", 0, kSource,
                          __LINE__);
        }

        // 3. Every candidate at every point, read back and ranked.
        RunBlades analysisRuns(windowHandle, geometry.polarPath, W, isStdAtmos, rootDirectory);
        ReportJobProgress("every candidate analysed at every point (perform.in -> perform.out)");
        run(analysisRuns, performIn, performOut);
        {
            GetPerformance results(performOut, n, storage->efficiencies.data(), points,
                                   storage->performance.data());
        }
        for (float& e : idealEfficiencies) e = 0.0f;
        const int ideal = Get_Opt_Efficiencies(firstOut, idealEfficiencies);
        if (ideal < n) {
            const std::string message = firstOut + " holds " + std::to_string(ideal) +
                                        " optimum efficiencies for " + std::to_string(n) +
                                        " design points";
            MessageBoxFyi(windowHandle, message.c_str(), "Missing optimum efficiencies", 0, kSource,
                          __LINE__);
        }
        Rank_Propeller_Geometries(idealEfficiencies, storage->efficiencies.data(), n, points,
                                  errRms, rankOrder);

        // 4. The comparison files.
        ReportJobProgress("candidates ranked; comparison files _Project.pld and _Project.pr1");
        std::vector<const char*> names(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            storage->names[i] = kCandidateNamePrefix + std::to_string(i);
            names[i] = storage->names[i].c_str();
        }
        std::vector<const Propeller_geom*> rawView(raw.begin(), raw.end());
        std::vector<const Propeller_geom*> smoothedView(smoothed.begin(), smoothed.end());
        const char* title = "\"Comparison of design geometries\"";
        {
            WriteCombinedPlot plot(windowHandle, plotFile, title,
                                   "\"radius\", \"chord/D\", \"camber\", \"t/c\", \"twist\"",
                                   names.data(), rawView.data(), nGeomStations, rankOrder, n, 1);
            plot.fittedStations = smoothedStations;
            plot.fittedGeometries = smoothedView.data();
            plot.write();
            StopUnlessWritten(plot.close_file(), plotFile);
        }
        {
            WritePerformanceResult comparison(
                windowHandle, comparisonFile, title, names.data(), storage->efficiencies.data(),
                storage->performance.data(), errRms, n, rankOrder, idealEfficiencies);
            comparison.write();
            StopUnlessWritten(comparison.close_file(), comparisonFile);
        }

        // 5. The best candidate analysed at every point into the result page.
        ReportJobProgress("best candidate analysed into the design result page");
        for (int k = 0; k < n; ++k) PointOptions[k].reportMode = 1;
        {
            CreatePerformanceFile finalDeck(secondIn, nStations, geomConstraints.ngauss,
                                            geomConstraints.num, n);
            finalDeck.write_to_file(points, geomConstraints, InflowVelocity, PointOptions,
                                    smoothed[rankOrder[0]], smoothedStations);
            StopUnlessWritten(finalDeck.close_file(), secondIn);
        }
        run(analysisRuns, secondIn, PartialResultPath(designReport));
        const BladeLimitNotes& best = bladeNotes[rankOrder[0]];
        ReportRaisedThickness(windowHandle, best, geomConstraints.minThickness);
        if (!AddBladeWarningsToPage(PartialResultPath(designReport), best.warnings))
            everyRunSucceeded = false;
        resultPath = designReport;
        // The page takes its name only when every run of the design has
        // succeeded; otherwise the page of an earlier design stays.
        pageSettled = true;
        if (everyRunSucceeded) {
            result = CommitResultFile(windowHandle, designReport, kSource, __LINE__) ? 1 : 0;
            if (result == 1) ReportRunWarnings(windowHandle, designReport, kSource, __LINE__);
        } else
            KeepEarlierResult(windowHandle, designReport, kSource, __LINE__);
    } catch (const FileNotWritten& stop) {
        // Not an input problem: the file and the system's reason are in the
        // log, and the file that stopped the job is named as incomplete.
        ReportIncompleteFile(0, stop.path, kSource, __LINE__);
        errorCode = 8;
        result = 0;
    } catch (const std::exception&) {
        MessageBoxModal(0, "Failed to generate geometry", "check for unrealistic inputs", 0,
                        kSource, __LINE__);
        errorCode = 8;
        result = 0;
    }
    if (!pageSettled) KeepEarlierResult(windowHandle, designReport, kSource, __LINE__);
    rawGeometries.clear();
    smoothedGeometries.clear();
    return result;
}
