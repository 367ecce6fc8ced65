#include "compute/g_geom_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compute/analysis/blade_angle_search.h"
#include "compute/analysis/ctcp_convergence.h"
#include "compute/analysis/perf_report.h"
#include "compute/analysis/perf_report_frame.h"
#include "compute/analysis/perf_station.h"
#include "compute/analysis/perf_stations.h"
#include "compute/analysis/wake_convergence.h"
#include "compute/analysis/wrap_around.h"
#include "compute/base/deck_reader.h"
#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/fns_prop.h"
#include "compute/lifting_line/lifting_line.h"
#include "compute/lifting_line/loading_integrals.h"
#include "compute/lifting_line/momentum_inflow.h"
#include "compute/numerics/fixed_point_newton.h"
#include "compute/numerics/gauss_rule.h"
#include "compute/numerics/interpolate.h"
#include "compute/numerics/linear_solve.h"
#include "compute/numerics/wake_acceleration.h"
#include "compute/polar/clcd.h"
#include "compute/polar/polar_tables.h"
#include "compute/threads/advance_ratio_sweep.h"
#include "compute/threads/engine_threads.h"

namespace {

constexpr int kMaxGeometryPoints = kMaxBladeStations;
constexpr int kTitleLength = 128;
constexpr int kRingCapacity = 20;
constexpr float kClMaxTolerance = 0.004f;
constexpr float kOuterHalf = 0.5f;  // r/R from which the blade's outer half counts
// Blade-angle tries of the blade angle solved with the wake, the first
// step's size and the largest step (degrees).
constexpr int kCoupledBladeAngleTries = 8;
constexpr float kOpeningStepDeg = 3.0f;
constexpr float kCoupledStepDeg = 6.0f;
// Least mean axial inflow of the static wake, a fraction of the tip speed:
// that of an actuator disk of CT 0.006 (2 CT / pi^3 = 0.02^2).
constexpr float kStaticInflowFloor = 0.02f;
// How Newton's method goes on with a wake that does not settle: at most
// `steps` steps to the polish tolerance, its end kept where it ends below
// `accepted`, with the Jacobian by differences at every step or updated
// by Broyden's rule.
struct WakeNewtonRule {
    int steps;
    float accepted;
    bool broyden;
    int slowStepsToGiveUp;  // 0: never (fixed_point_newton.h)
};
// In the tip-speed form where the quasi-Newton steps give up.
constexpr WakeNewtonRule kWakeNewtonAfterQuasiNewton{8, kWakePolishTolerance, false, 0};
// In either form where the relaxation ends at the pass limit: to the wake's
// own convergence test, one evaluation of the wake map a step.
constexpr WakeNewtonRule kWakeNewtonAtLimit{24, kWakeTolerance, true, 3};

const char* const kReportWords[] = {"REDUCED", "FULL"};
const char* const kScaleWords[] = {"DIMENSIONLESS", "DIMENSIONAL"};
const char* const kLoadWords[] = {"ANGLE", "THRUST", "POWER"};

// The geometry of the case as the deck gives it (indexed from 1).
struct BladeGeometry {
    int count = 0;
    float referenceRadius = 0;  // percent of the tip radius
    float referenceAngle = 0;   // radians
    float x[kMaxGeometryPoints + 1] = {};
    float chordByD[kMaxGeometryPoints + 1] = {};
    float camber[kMaxGeometryPoints + 1] = {};
    float tbyc[kMaxGeometryPoints + 1] = {};
    float twistDeg[kMaxGeometryPoints + 1] = {};
    float activityFactor = 0;     // as reported: prescribed, else computed
    float ownActivityFactor = 0;  // computed from the chords as the deck gives them
    // The same geometry at the grid points i = 1..NUM-1 (chord also at the
    // hub and tip): chord/D, scaled to a prescribed activity factor, and
    // twist in degrees. The stations take them in metres and radians once
    // the first operating block gives the diameter.
    float stationChordByD[kGridSize] = {};
    float stationTwistDeg[kGridSize] = {};
};

// Advance ratio, speed and rotation of one point of the sweep.
struct SweepPoint {
    StationFlow flow;
    float revolutions = 0;  // per second
};

// Loads of one advance ratio (indexed from 1).
struct LoadList {
    float loads[kMaxLoads + 1] = {};    // as given: coefficients or dimensional
    float angles[kMaxLoads + 1] = {};   // the same list in radians (ANGLE mode)
    float targets[kMaxLoads + 1] = {};  // target coefficients
    float ct[kMaxLoads + 1] = {};
    float cp[kMaxLoads + 1] = {};
};

// One analysed point of an advance ratio run on a worker thread: what its
// report shows (the stations and the wake angles of the grid points).
struct ReportedPoint {
    PointResult result;
    PerfStations stations;
    float wakeAngles[kGridSize] = {};
};

// The analysis state of one thread, kept between runs as the common blocks
// are: the blade geometry, the stations, the representative section, the
// lifting line's work arrays, the loads and the sweep of the current block.
// A worker thread that analyses an advance ratio starts from a whole copy
// of its caller's.
struct AnalysisState {
    BladeGeometry geometry;
    PerfStations stations;
    PerfStations section;
    LiftingLineWork liftingLine;
    LoadList loadList;
    float startAngles[kMaxAdvanceRatios + 1] = {};
    SweepPoint sweep[kMaxAdvanceRatios + 1] = {};
    StationFlow sweepFlows[kMaxAdvanceRatios + 1] = {};
};

thread_local AnalysisState analysisState;

// Where the last load of an advance ratio solved with its wake ended: its
// blade-angle offset (radians) and the slope dC/dtheta of its secant.
struct BladeAngleHint {
    bool valid = false;
    float angle = 0;
    float slope = 0;
};

// The state of a wake iteration: the stations, the wake angles and their
// last values.
struct WakeIterate {
    PerfStations stations;
    float angles[kGridSize] = {};
    float oldAngles[kGridSize] = {};
    float residual = 0;  // of the pass that started here (radians)
    bool valid = false;
    void capture(const PerfStations& s) {
        stations = s;
        std::memcpy(angles, gspec_.BETAG, sizeof angles);
        std::memcpy(oldAngles, gspec_.BETAOLD, sizeof oldAngles);
    }
    void restore(PerfStations* s) const {
        *s = stations;
        std::memcpy(gspec_.BETAG, angles, sizeof angles);
        std::memcpy(gspec_.BETAOLD, oldAngles, sizeof oldAngles);
    }
};

// The iterates Newton's method may go on from: the state at the start of
// the current pass and at the start of the pass with the smallest residual
// so far.
struct WakeNewton {
    WakeIterate current, best;
    void keepCurrent(const PerfStations& s) { current.capture(s); }
    void keepAsBest(float residual) {
        best = current;
        best.residual = residual;
        best.valid = true;
    }
};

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
    bool readGeometry();
    bool placeStations();
    bool checkBlock(const OperatingBlock& b) const;
    bool runBlock(const OperatingBlock& b);
    // Flow and rotation of advance ratio j of the block; false (with the
    // reason in the error file) when the point cannot be analysed.
    bool sweepPoint(const OperatingBlock& b, int j, SweepPoint* point) const;
    // Undisturbed inflow and first lift distribution of the stations for a
    // blade-angle offset; with liftLimits also their lift maxima and minima.
    void prepareLoad(const StationFlow& flow, float offset, bool liftLimits);
    // The stations' lift at a new blade-angle offset on the present wake
    // (the incidence twist + offset - beta), the wake kept as it is.
    void continueLoad(const StationFlow& flow, float offset);
    bool analysePoint(const OperatingBlock& b, const SweepPoint& sweep, int k, float* offset,
                      BladeAngleHint* hint, PointResult* result);
    bool solveWake(const StationFlow& flow, float offset, WakePass* pass, int* passes);
    // Newton's method on the wake angles from the best iterate kept in
    // `newton` (compute/numerics/fixed_point_newton.h) by `rule`; true where
    // it settles them, leaving the stations and wake angles at its
    // solution, else the best iterate's state.
    bool solveWakeByNewton(const StationFlow& flow, float offset, WakeNewton* newton,
                           const WakeNewtonRule& rule);
    // One pass of the wake map: the induced velocities of the wake that
    // gspec_.BETAG pitches with the stations' present lift, and the inflow
    // angles they give (pass q from 1; grid points 0..NUM into newAngles).
    bool wakeMap(const StationFlow& flow, int q, float* newAngles);
    // The blade-angle offset of load k's thrust or power target solved
    // together with the wake, starting from `hint` when it holds one (and
    // leaving the solution's there); false when the analysis stopped (except_).
    // *solved tells whether it met the target (the stations then hold that
    // solution at *offset); else the point's start state is back.
    bool solveBladeAngleWithWake(const StationFlow& flow, int k, bool thrust, BladeAngleHint* hint,
                                 float* offset, bool* solved);
    // Pitch of the trailing vortices of wake pass `pass` below the
    // tip-speed form's advance ratio (grid points 0..NUM).
    void lowAdvanceWakePitch(const StationFlow& flow, int pass, float* pitch) const;
    // The range flags that end a blade-angle search below the tip-speed
    // form's advance ratio: those of the last wake pass over the outer half
    // of the blade.
    AlphaRangeFlags searchRangeFlags(const AlphaRangeFlags& all) const;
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
    return readGeometry() && placeStations();
}

bool PerformanceAnalysis::readGeometry() {
    BladeGeometry& g = state_.geometry;
    g = BladeGeometry();
    float referenceAngleDeg = 0.0f;
    if (!ReadDeckInt(&g.count, "the number of geometry points")) return false;
    if (g.count < 2 || g.count > kMaxGeometryPoints) {
        ReportDeckValue("the number of geometry points", std::to_string(g.count),
                        ("must lie in 2.." + std::to_string(kMaxGeometryPoints)).c_str());
        return false;
    }
    if (!ReadDeckFloat(&g.referenceRadius, "the reference radius of the geometry") ||
        !ReadDeckFloat(&referenceAngleDeg, "the reference blade angle of the geometry"))
        return false;
    g.referenceRadius *= 100.0f;
    g.referenceAngle = referenceAngleDeg * geom_.PI / 180.0f;
    for (int i = 1; i <= g.count; ++i) {
        if (!ReadDeckFloat(&g.x[i], "the radius of a geometry point") ||
            !ReadDeckFloat(&g.chordByD[i], "the chord/D of a geometry point") ||
            !ReadDeckFloat(&g.camber[i], "the camber of a geometry point") ||
            !ReadDeckFloat(&g.tbyc[i], "the t/c of a geometry point") ||
            !ReadDeckFloat(&g.twistDeg[i], "the twist of a geometry point"))
            return false;
        if (i > 1 && g.x[i] < g.x[i - 1]) {
            const std::string field = "the radius of geometry point " + std::to_string(i);
            ReportDeckValue(field.c_str(), g.x[i],
                            "must not be below the radius of the point before it");
            return false;
        }
    }
    return true;
}

bool PerformanceAnalysis::placeStations() {
    PerfStations& s = state_.stations;
    BladeGeometry& g = state_.geometry;
    const int n = s123_.NUM;
    int m = s123_.NUMM1;
    const float xh = geom_.XHUB;
    for (int i = 0; i <= n; ++i) {
        gopt1_.PHI[i] = static_cast<float>(i) * geom_.PI / static_cast<float>(n);
        s.x[i] = RadiusAtAngle(gopt1_.PHI[i]);
    }
    s.x[0] = xh;
    s.x[n] = 1.0f;

    int one = 1;
    auto toStations = [&](float* values, float* out) {
        line_1(g.x, values, s.x, out, &m, &g.count, &one, &one);
        return except_ == PROPRUN_OK;
    };
    float* chordByD = g.stationChordByD;
    if (!toStations(g.chordByD, chordByD) || !toStations(g.camber, s.camber) ||
        !toStations(g.tbyc, s.tbyc) || !toStations(g.twistDeg, g.stationTwistDeg))
        return false;

    // Activity factor from the chord at the Gauss radii, with the chord held
    // at the hub and falling to zero at the tip.
    chordByD[0] = chordByD[1];
    chordByD[n] = 0.0f;
    float gaussX[kMaxGauss] = {};
    float gaussChord[kMaxGauss] = {};
    int last = gauss_.NGAUSS - 1;
    int zero = 0;
    int lastGrid = n;
    for (int f = 0; f < gauss_.NGAUSS; ++f) gaussX[f] = GaussRadius(gauss_.GABSC[f], xh);
    interpolate_quadratic(s.x, chordByD, gaussX, gaussChord, &last, &lastGrid, &zero, &zero);
    if (except_ != PROPRUN_OK) return false;
    float computed = 0.0f;
    float hub = xh;
    afcalz_(&computed, &hub, &gauss_.NGAUSS, gaussChord, gauss_.GWGHT, gaussX);
    g.activityFactor = computed;
    g.ownActivityFactor = computed;
    if (geom_.AFTARGET != 0.0f) {
        if (!(computed > 0.0f)) {
            ReportDeckValue("the activity factor of the geometry", computed,
                            "must be positive to scale the chords to the prescribed one");
            return false;
        }
        const float ratio = geom_.AFTARGET / computed;
        for (int i = 0; i <= n; ++i) chordByD[i] *= ratio;
        for (int i = 1; i <= g.count; ++i) g.chordByD[i] *= ratio;
        g.activityFactor = geom_.AFTARGET;
    }

    for (int i = 1; i <= m; ++i)
        get_tbyc_and_camb_DB_index(&s.tbyc[i], &s.camber[i], &s.tcIndex[i], &s.cambIndex[i],
                                   s.flags[i]);
    return true;
}

bool PerformanceAnalysis::checkBlock(const OperatingBlock& b) const {
    const struct {
        const char* field;
        float value;
    } positive[] = {{"the diameter of an operating-point block", b.diameter},
                    {"the density of an operating-point block", b.density},
                    {"the speed of sound of an operating-point block", b.soundSpeed},
                    {"the kinematic viscosity of an operating-point block", b.kinematicViscosity}};
    for (const auto& p : positive) {
        if (!(p.value > 0.0f)) {
            ReportDeckValue(p.field, p.value, "must be positive");
            return false;
        }
    }
    if (b.speed == 0.0f) {
        ReportDeckValue("the forward speed of an operating-point block", b.speed,
                        "must not be 0 (positive: forward speed, negative: minus the "
                        "revolutions per second)");
        return false;
    }
    return true;
}

bool PerformanceAnalysis::sweepPoint(const OperatingBlock& b, int j, SweepPoint* point) const {
    SweepPoint& p = *point;
    p = SweepPoint();
    const float pi = geom_.PI;
    const float requested = b.advanceStart + static_cast<float>(j - 1) * b.advanceStep;
    const bool fixedRpm = b.speed <= 0.0f;
    p.flow.soundSpeed = b.soundSpeed;
    p.flow.viscosity = b.kinematicViscosity;
    if (requested >= 0.0f && requested < kTipSpeedFormBelowJ / pi) {
        // Low advance ratio down to static: the tip-speed form at the
        // requested ratio itself. The rotation is the given one, or that of
        // the given forward speed at this ratio.
        if (!fixedRpm && !(requested > 0.0f)) {
            ReportDeckValue("the advance ratio of a point at a fixed forward speed", pi * requested,
                            "must be positive (a static point is given by its RPM)");
            return false;
        }
        p.revolutions = fixedRpm ? -b.speed : b.speed / (pi * requested * b.diameter);
        p.flow.scale = VelocityScale::TipSpeed;
        p.flow.lambda = requested;
        p.flow.tipSpeed = pi * p.revolutions * b.diameter;
        p.flow.speed = fixedRpm ? requested * p.flow.tipSpeed : b.speed;
        p.flow.stallDelayShare = 1.0f - pi * requested / kTipSpeedFormBelowJ;
        return true;
    }
    // The forward-speed form. A negative advance ratio (the propeller moving
    // backwards) is outside what the analysis models; it is analysed at the
    // smallest ratio of this form, as always.
    const float floor = kTipSpeedFormBelowJ / pi;
    float lambda = requested;
    float speed = b.speed;
    if (requested <= floor) {
        lambda = floor;
        if (!fixedRpm && requested > 0.0f) speed = b.speed * (lambda / requested);
    }
    if (fixedRpm) speed = pi * lambda * (-b.speed) * b.diameter;
    p.flow.lambda = lambda;
    p.flow.speed = speed;
    p.revolutions = speed / (pi * lambda * b.diameter);
    return true;
}

void PerformanceAnalysis::continueLoad(const StationFlow& flow, float offset) {
    PerfStations& s = state_.stations;
    for (int i = 1; i <= s123_.NUMM1; ++i) {
        s.alpha[i] = s.twist[i] + offset - gspec_.BETAG[i];
        s.cl[i] = StationLift(blade_.get(), &s, i, s.alpha[i], flow);
    }
}

void PerformanceAnalysis::prepareLoad(const StationFlow& flow, float offset, bool liftLimits) {
    const int m = s123_.NUMM1;
    const int withEnds = 1;
    initmr_(&state_.stations, &m, &withEnds, behind_.VELDED, gspec_.BETAG, &flow);
    if (liftLimits) compute_clmax(blade_.get(), &state_.stations, &m, &kClMaxTolerance);
    initcl_(blade_.get(), &state_.stations, &m, gspec_.BETAG, &offset);
}

bool PerformanceAnalysis::wakeMap(const StationFlow& flow, int q, float* newAngles) {
    PerfStations& s = state_.stations;
    const int n = s123_.NUM;
    int m = s123_.NUMM1;
    const float xh = geom_.XHUB;
    const float blades = static_cast<float>(geom_.NBLADE);
    if (flow.tipSpeedScaled()) {
        float pitch[kGridSize] = {};
        lowAdvanceWakePitch(flow, q, pitch);
        // The lift of small pitch angles fades with the forward speed: a
        // static rotor's wake is the flat helix it is.
        const float lifting = geom_.PI * flow.lambda / kTipSpeedFormBelowJ;
        InducedVelocityTablesForPitch(coefficients_, &state_.liftingLine, pitch, lifting);
    } else {
        // Each trailing vortex leaves at its point's inflow angle.
        gopt_1__(coefficients_, &state_.liftingLine);
    }
    if (except_ != PROPRUN_OK) return false;

    // Kutta-Joukowski with the section lift, Gamma = W c CL / 2, in units of
    // pi D V: 2 B G cos(phi) = sigma CL (x / lambda - ut), sigma = B c / (pi D).
    // Circulation equations for the Fourier coefficients a_1..a_M
    // (matrix stored by columns).
    for (int i = 1; i <= m; ++i) {
        const float sigma = blades * s.chord[i] / (geom_.PI * diameter_);
        const float phi = gspec_.BETAG[i];
        for (int h = 1; h <= m; ++h)
            system_[(h - 1) * m + (i - 1)] =
                2.0f * blades * std::cos(phi) * gopt1_.STAB[h][i] +
                static_cast<float>(h) * sigma * s.cl[i] / (1.0f - xh) * gopt1_.HMAT[1][i][h];
        rhs_[i - 1] = sigma * s.x[i] * s.cl[i] / flow.unitRatio();
    }
    int lo = 1;
    matrix_(&m, system_, rhs_, solution_, &lo, pivots_);
    if (except_ != PROPRUN_OK) return false;
    for (int h = 0; h < m; ++h) coefficients_[h] = solution_[h];

    for (int i = 0; i <= n; ++i) {
        float ua = 0.0f;
        float ut = 0.0f;
        for (int h = 1; h <= m; ++h) {
            ua += static_cast<float>(h) * coefficients_[h - 1] * gopt1_.HMAT[0][i][h];
            ut += static_cast<float>(h) * coefficients_[h - 1] * gopt1_.HMAT[1][i][h];
        }
        s.ua[i] = ua / (1.0f - xh);
        s.ut[i] = ut / (1.0f - xh);
        // Inflow angle of the velocity triangle, axial V(1 - w) + ua,
        // tangential Omega r - ut (in units of U); it is the pitch of
        // the trailing vortex leaving this point.
        const float num = flow.tipSpeedScaled() ? flow.axial(behind_.VELDED[i]) + s.ua[i]
                                                : s.ua[i] + 1.0f - behind_.VELDED[i];
        const float den = flow.rotational(s.x[i]) - s.ut[i];
        if (std::fabs(den) > 0.001f)
            newAngles[i] = std::atan(num / den) + (den < 0.0f ? geom_.PI : 0.0f);
        else
            newAngles[i] = std::copysign(geom_.PI / 2.0f, num);
    }
    return true;
}

bool PerformanceAnalysis::solveWakeByNewton(const StationFlow& flow, float offset,
                                            WakeNewton* newton, const WakeNewtonRule& rule) {
    if (!newton->best.valid) return false;
    PerfStations& s = state_.stations;
    const int n = s123_.NUM;
    const WakeIterate& base = newton->best;
    // g(beta): the pass's new angles with every station's incidence and lift
    // at beta, from the best iterate's state (its Reynolds and Mach numbers
    // and the induced velocities that pitch the static wake).
    auto map = [&](const float* beta, float* g) {
        s = base.stations;
        std::memcpy(gspec_.BETAG, beta, sizeof(float) * (n + 1));
        continueLoad(flow, offset);
        return wakeMap(flow, 2, g) && except_ == PROPRUN_OK;
    };
    float beta[kGridSize];
    std::memcpy(beta, base.angles, sizeof beta);
    FixedPointNewtonOptions options;
    options.maxIterations = rule.steps;
    options.broydenUpdates = rule.broyden;
    options.slowStepsToGiveUp = rule.slowStepsToGiveUp;
    options.maxStep = kWakeQuasiNewtonStep;
    options.tolerance = kWakePolishTolerance;
    options.monitorFrom = 2;  // the points the convergence test counts
    const FixedPointNewtonResult r = SolveFixedPointByNewton(map, beta, n + 1, options);
    // A trial of the search that failed (a singular circulation system) is
    // only a rejected trial: the wake was sound where the search began.
    except_ = PROPRUN_OK;
    if (!r.converged && !(r.residual < rule.accepted)) {
        base.restore(&s);
        return false;
    }
    // The stations, wake angles and induced velocities of the solution.
    float g[kGridSize];
    if (!map(beta, g)) {
        except_ = PROPRUN_OK;
        return false;
    }
    std::memcpy(gspec_.BETAOLD, gspec_.BETAG, sizeof(float) * (n + 1));
    return true;
}

bool PerformanceAnalysis::solveWake(const StationFlow& flow, float offset, WakePass* pass,
                                    int* passes) {
    PerfStations& s = state_.stations;
    const int m = s123_.NUMM1;
    float newAngles[kGridSize] = {};
    // Each blade-angle try solves its wake afresh: the accelerator's secants
    // belong to one blade angle. Where they give up before the wake settles
    // (its residual grew or stagnated: no fixed point near), the wake starts
    // over from where it began with the relaxation alone, so that such a
    // wake ends exactly as without the quasi-Newton steps.
    WakeAngleAccelerator accelerator(0.5f, kWakeQuasiNewtonStep, kWakeResidualGrowth,
                                     kWakeGrowthsBeforeRelaxing);
    WakeAngleAccelerator* steps = &accelerator;
    WakeIterate start;
    start.capture(s);
    // Newton's method goes on from the iterate of the smallest residual
    // where the iteration does not settle: in the tip-speed form as soon as
    // the quasi-Newton steps give up (to the polish tolerance), and in
    // either form where the relaxation that follows ends at the pass limit
    // (to the wake's own test). A wake that settles otherwise ends exactly
    // as before.
    const bool tipSpeed = flow.tipSpeedScaled();
    std::unique_ptr<WakeNewton> newton;
    if (tipSpeed) newton = std::make_unique<WakeNewton>();
    bool newtonAtLimitTried = false;
    int q = 0;
    bool stop = false;
    while (!stop) {
        ++q;
        const bool tracking = newton != nullptr && !newtonAtLimitTried;
        if (tracking) newton->keepCurrent(s);
        if (!wakeMap(flow, q, newAngles)) return false;
        stop = Check_Wake_Convergence(blade_.get(), &s, &q, newAngles, &offset, &flow, &wakeRing_,
                                      pass, steps);
        if (tracking &&
            (!newton->best.valid || std::fabs(pass->largestChange) < newton->best.residual))
            newton->keepAsBest(std::fabs(pass->largestChange));
        if (steps != nullptr && !accelerator.engaged() &&
            std::fabs(pass->largestChange) >= kWakeTolerance) {
            steps = nullptr;
            if (tipSpeed &&
                solveWakeByNewton(flow, offset, newton.get(), kWakeNewtonAfterQuasiNewton)) {
                // Settled by Newton's method (counted as one pass): the
                // relaxation's next pass confirms it.
                q = 1;
                stop = false;
                continue;
            }
            start.restore(&s);
            q = 0;
            stop = false;
            // The relaxation's own best iterate, for Newton's method at the
            // pass limit.
            newton = std::make_unique<WakeNewton>();
            continue;
        }
        if (stop && q >= kMaxWakePasses && newton != nullptr && !newtonAtLimitTried) {
            newtonAtLimitTried = true;
            WakeIterate atLimit;
            atLimit.capture(s);
            if (solveWakeByNewton(flow, offset, newton.get(), kWakeNewtonAtLimit)) {
                q = 1;
                stop = false;
                continue;
            }
            // Unsettled: the wake as the relaxation left it.
            atLimit.restore(&s);
        }
    }
    *passes = q;

    for (int i = 1; i <= m; ++i) {
        s.cd[i] = blade_->get_perf_CLCD(i, s.alpha[i], s.reyIndex[i], s.machIndex[i],
                                        s.cambIndex[i], s.tcIndex[i], 2) +
                  s.dragRotation[i];
        const float cl = std::fabs(s.cl[i]) <= 1e-6f ? std::copysign(1e-6f, s.cl[i]) : s.cl[i];
        s.cdByCl[i] = s.cd[i] / cl;
    }
    return true;
}

bool PerformanceAnalysis::solveBladeAngleWithWake(const StationFlow& flow, int k, bool thrust,
                                                  BladeAngleHint* hint, float* offset,
                                                  bool* solved) {
    // Blade angle theta and wake together: each new angle's wake starts from
    // the last angle's (the lift of every station taken at the new angle of
    // attack, twist + theta - beta, instead of a return to the start wake of
    // initcl_), and theta moves by secant steps on the coefficient,
    //   theta_i+1 = theta_i - (C_i - target) (theta_i - theta_i-1) / (C_i - C_i-1).
    // The first angle and slope are those the last load of this advance
    // ratio ended with, if any; else the search's start and its opening step
    // (3 degrees, downward near the lift limits). It stops where the
    // search's own test passes on a converged wake, and gives the point back
    // to the search (from its start) where a wake does not converge, the
    // slope is not positive or the tries run out.
    PerfStations& s = state_.stations;
    const int m = s123_.NUMM1;
    const float start = *offset;
    const float target = state_.loadList.targets[k];
    const float degree = geom_.PI / 180.0f;
    *solved = false;
    float angle = hint->valid ? hint->angle : start;
    float slope = hint->valid ? hint->slope : 0.0f;
    float previousAngle = 0.0f, previousCoefficient = 0.0f;
    for (int attempt = 0; attempt < kCoupledBladeAngleTries; ++attempt) {
        if (angle != start || attempt > 0) continueLoad(flow, angle);
        WakePass pass;
        int passes = 0;
        if (!solveWake(flow, angle, &pass, &passes)) return false;
        if (passes >= kMaxWakePasses) break;
        float efficiency = 0.0f;
        get_thrust_torque(&s, &m, gspec_.BETAG, behind_.VELDED, &flow, &diameter_, &geom_.NBLADE,
                          &state_.loadList.ct[k], &state_.loadList.cp[k], &efficiency);
        const float coefficient = thrust ? state_.loadList.ct[k] : state_.loadList.cp[k];
        if (MeetsSearchTolerance(coefficient, target)) {
            *offset = angle;
            *solved = true;
            *hint = BladeAngleHint{true, angle, slope > 0.0f ? slope : hint->slope};
            return true;
        }
        if (attempt > 0) slope = (coefficient - previousCoefficient) / (angle - previousAngle);
        float step = 0.0f;
        if (slope > 0.0f) {
            const float largest = kCoupledStepDeg * degree;
            step = std::max(-largest, std::min(largest, -(coefficient - target) / slope));
        } else if (attempt == 0) {
            step = (pass.range.nearLimit ? -kOpeningStepDeg : kOpeningStepDeg) * degree;
        } else {
            break;
        }
        previousAngle = angle;
        previousCoefficient = coefficient;
        angle += step;
    }
    *offset = start;
    prepareLoad(flow, start, false);
    return true;
}

AlphaRangeFlags PerformanceAnalysis::searchRangeFlags(const AlphaRangeFlags& all) const {
    // Without forward speed the inboard sections of a propeller work beyond
    // their valid incidence as a rule (their twist is set for the flow of
    // flight), while the outer ones still gain load with blade angle. The
    // search's rule that a target below (above) the computed value cannot be
    // reached once a section is beyond the range therefore counts only the
    // outer half of the blade here.
    AlphaRangeFlags outer = all;
    outer.above = 0;
    outer.below = 0;
    const PerfStations& s = state_.stations;
    for (int i = 1; i <= s123_.NUMM1; ++i) {
        if (s.x[i] < kOuterHalf) continue;
        if (s.alpha[i] >= amxum_.AMAX) outer.above = 1;
        if (s.alpha[i] < amxum_.AMIN) outer.below = 1;
    }
    return outer;
}

void PerformanceAnalysis::lowAdvanceWakePitch(const StationFlow& flow, int pass,
                                              float* pitch) const {
    const PerfStations& s = state_.stations;
    const int n = s123_.NUM;
    // Wake pitch at low advance ratio. The trailing vortex leaving x
    // travels with the axial flow through the disk: without forward speed
    // that is the induced flow alone, and a pitch taken from each point's own
    // induced velocity swings with it (a point of small or negative induced
    // velocity gets a flat or reversed helix, whose induction drives it
    // further). The static wake is taken instead as a rigid helix carried by
    // the mean axial velocity through the disk,
    //   tan(beta_rigid(x)) = (lambda (1 - w) + mean(u_a)) / x,
    // mean(u_a) the area-weighted mean over the blade stations of the axial
    // induced velocity (of the last pass; at the first, of the start angles), and
    // the pitch moves linearly with J from it at J = 0 to each point's own
    // inflow angle at the tip-speed form's upper advance ratio, where the
    // forward-speed form takes over with that pitch.
    double num = 0.0, den = 0.0;
    for (int i = 1; i < n; ++i) {
        // The blade stations only: the series' values at the hub and tip
        // ends swing most.
        const double induced = pass > 1 ? static_cast<double>(s.ua[i])
                                        : static_cast<double>(s.x[i]) * std::tan(gspec_.BETAG[i]) -
                                              static_cast<double>(flow.axial(behind_.VELDED[i]));
        const double annulus = s.x[i] * 0.5 * (s.x[i + 1] - s.x[i - 1]);
        num += induced * annulus;
        den += annulus;
    }
    float mean = static_cast<float>(num / den);
    // A lightly loaded static rotor's wake would lie flat in the disk, where
    // the factors of a flat helix grow without bound and the iteration runs
    // away; its mean inflow is held at kStaticInflowFloor at least.
    mean = std::max(mean, kStaticInflowFloor);
    const float local = geom_.PI * flow.lambda / kTipSpeedFormBelowJ;
    for (int i = 0; i <= n; ++i) {
        const float rigid = std::atan2(flow.axial(behind_.VELDED[i]) + mean, s.x[i]);
        pitch[i] = local * gspec_.BETAG[i] + (1.0f - local) * rigid;
    }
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

    PointSearchState search;
    WakePass pass;
    int passes = 0;
    float computed = 0.0f, target = state_.loadList.targets[k], relative = 0.0f;
    if (!angleMode) {
        bool solved = false;
        if (!solveBladeAngleWithWake(flow, k, b.loadWord == "THRUST", hint, offset, &solved))
            return false;
    }
    // The search proper: it confirms a target met above at once, and
    // searches from the start where the two were not solved together.
    float bladeAngle = *offset + reference;
    float efficiency = 0.0f;
    for (;;) {
        if (!solveWake(flow, *offset, &pass, &passes)) return false;
        if (passes >= kMaxWakePasses) search.wakeUnconverged = 1;
        get_thrust_torque(&state_.stations, &m, gspec_.BETAG, behind_.VELDED, &flow, &diameter_,
                          &geom_.NBLADE, &state_.loadList.ct[k], &state_.loadList.cp[k],
                          &efficiency);
        if (angleMode) break;
        AlphaRangeFlags range = flow.tipSpeedScaled() ? searchRangeFlags(pass.range) : pass.range;
        if (!Check_CtCp_Convergence(
                blade_.get(), &state_.stations, state_.loadList.cp, state_.loadList.ct,
                state_.loadList.targets, &k, &computed, &target, &relative, mode, "THRUST", &search,
                &limit, &bladeAngle, offset, &reference, &range, &baseStep, &searchRing_))
            break;
    }

    PointResult& r = *result;
    const float pi = geom_.PI;
    const float ct = state_.loadList.ct[k];
    const float cp = state_.loadList.cp[k];
    const float n = sweep.revolutions;
    const float d = diameter_;
    r.beta = *offset + reference;
    r.J = pi * flow.lambda;
    r.speed = flow.speed;
    r.rpm =
        flow.tipSpeedScaled() ? kSecondsPerMinute * n : kSecondsPerMinute * flow.speed / (d * r.J);
    r.tipSpeedScaled = flow.tipSpeedScaled();
    r.efficiency = efficiency;
    r.ct = ct;
    r.cp = cp;
    r.ctcor = ct;
    r.cpcor = cp;
    if (!angleMode && search.notpos == 0 && computed != 0.0f) {
        r.ctcor = ct * target / computed;
        r.cpcor = cp * target / computed;
    }
    const float thrustScale = b.density * n * n * d * d * d * d;
    const float powerScale = thrustScale * n * d;
    r.thrustN = ct * thrustScale;
    r.thrustLb = r.thrustN * kPoundsForcePerNewton;
    r.powerKW = cp * powerScale / kWattsPerKilowatt;
    r.powerHP = r.powerKW / kKilowattsPerHorsepower;
    r.target = angleMode ? 0.0f : state_.loadList.targets[k];
    if (!angleMode) {
        r.searched = computed;
        r.thrustTarget = b.loadWord == "THRUST";
        r.targetMissed = !MeetsSearchTolerance(computed, target);
    }
    r.largestWakeChange = pass.largestChange;
    r.flags.nwake = passes;
    r.flags.ncpitr = search.iterations;
    r.flags.ncperr = search.iterations > limit ? 1 : 0;
    r.flags.wakerr = search.gaveUp;
    r.flags.notpos = search.notpos;
    r.flags.lstall = pass.range.outside;
    r.flags.lgig = pass.range.above;
    // The warning describes the reported solution, not the iterates on the
    // way to it.
    for (int i = 1; i <= m; ++i)
        if (state_.stations.mach[i] > 1.0f) r.flags.mwarn = 1;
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
        if (!sweepPoint(b, j, &state_.sweep[j])) return false;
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
    geom_.LAMBDA = flow.lambda;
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
    prepareLoad(flow, offset, true);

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
                continueLoad(flow, offset);
            else
                prepareLoad(flow, offset, false);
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
        if (except_ != PROPRUN_OK || !checkBlock(block)) return;
        diameter_ = block.diameter;
        if (firstBlock) {
            chordScale_ = block.diameter;
            // The stations' chords in metres and their twists in radians.
            for (int i = 0; i <= s123_.NUM; ++i)
                state_.stations.chord[i] = state_.geometry.stationChordByD[i] * block.diameter;
            for (int i = 1; i <= s123_.NUMM1; ++i) {
                state_.stations.twist[i] = state_.geometry.stationTwistDeg[i] * (geom_.PI / 180.0f);
                // c/r = (c/D) D / (x D/2)
                state_.stations.chordByRadius[i] =
                    2.0f * state_.geometry.stationChordByD[i] / state_.stations.x[i];
            }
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
    if (!readGeometry()) return false;
    float constant = geom_.PI;
    float factor = geom_.PI / 180.0f;
    OperatingBlock block;
    do {
        getInputs(kReportWords, kScaleWords, kLoadWords, &constant, &factor, &block);
        if (except_ != PROPRUN_OK || !checkBlock(block)) return false;
    } while (block.anotherBlock == 1);
    return true;
}

}  // namespace

bool read_past_performance_case() {
    PerformanceAnalysis reader(nullptr, nullptr, nullptr, nullptr, nullptr);
    return reader.readPast();
}

int g_geom__(float* coefficients, float* matrix, float* rhs, float* solution, int* pivots,
             int* /*numm1*/, bool* loadPolarDatabase) {
    PerformanceAnalysis analysis(coefficients, matrix, rhs, solution, pivots);
    analysis.run(loadPolarDatabase);
    return 0;
}
