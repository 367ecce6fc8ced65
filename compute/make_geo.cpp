#include "compute/make_geo.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <memory>
#include <new>
#include <ostream>
#include <string>

#include "compute/base/deck_reader.h"
#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/base/report_keys.h"
#include "compute/geometry/activity_factor.h"
#include "compute/geometry/section_choice.h"
#include "compute/geometry/station_chords.h"
#include "compute/lifting_line/design_velocity_scale.h"
#include "compute/lifting_line/grid_radius.h"
#include "compute/numerics/gauss_rule.h"
#include "compute/numerics/interpolate.h"
#include "compute/polar/clcd.h"
#include "compute/polar/polar_tables.h"

namespace {

constexpr float kAfTolerance = 1.5f;  // activity factor target tolerance
constexpr int kMaxAfPasses = 5;       // passes after which the target is given up
constexpr int kMaxFactorPasses = 3;   // chord-shape correction passes

// Default thickness-to-chord ratio along the radius, for decks that give no
// thickness (not const only because the interpolator takes plain pointers).
float defaultTcRadius[] = {0.0f, 0.15f, 0.2f, 0.21f, 0.22f, 0.24f,  0.265f, 0.3f,  0.4f, 0.5f,
                           0.6f, 0.7f,  0.8f, 0.9f,  0.95f, 0.975f, 0.98f,  0.99f, 1.0f};
float defaultTcTable[] = {0.4f,    0.3f,    0.2f,    0.18f,   0.167f,  0.15f,  0.138f,
                          0.128f,  0.1052f, 0.0829f, 0.0661f, 0.0571f, 0.052f, 0.0438f,
                          0.0394f, 0.0391f, 0.0384f, 0.0338f, 0.0262f};
constexpr int kDefaultTcCount = sizeof(defaultTcTable) / sizeof(defaultTcTable[0]);

// A number of the geometry table: one blank, precision 4, width 9.
struct Cell {
    float value;
};
std::ostream& operator<<(std::ostream& out, Cell c) {
    out.precision(4);
    return out << ' ' << std::setw(9) << c.value;
}

bool ReportFlow(const char* field, float value) {
    if (value > 0.0f) return true;
    ReportDeckValue(field, value, "must be greater than 0");
    return false;
}

// Tip speed Omega R = pi n D of a design in the tip-speed form from its flow
// record's speed field: a forward speed V > 0 at the case's advance ratio
// (n = V / (J D), so Omega R = V / lambda), or, for a point without forward
// speed, minus the revolutions per second. *forward receives V (0 for the
// latter). False, with the reason in the error file, when neither applies.
bool TipSpeedOfFlowRecord(float speed, float D, float* tipSpeed, float* forward) {
    if (speed < 0.0f) {
        *tipSpeed = geom_.PI * -speed * D;
        *forward = geom_.LAMBDA * *tipSpeed;
        return true;
    }
    if (speed > 0.0f && geom_.LAMBDA > 0.0f) {
        *tipSpeed = speed / geom_.LAMBDA;
        *forward = speed;
        return true;
    }
    ReportDeckValue("forward speed", speed,
                    "must be positive, or minus the revolutions per second of a point "
                    "without forward speed");
    return false;
}

// Clears the published design lookup however make_geometry ends.
struct PublishedLookup {
    explicit PublishedLookup(std::unique_ptr<Get_Design_CLCD> l) : lookup(std::move(l)) {
        Get_CLCD = lookup.get();
    }
    ~PublishedLookup() { Get_CLCD = nullptr; }
    std::unique_ptr<Get_Design_CLCD> lookup;
};

}  // namespace

int thck_(float* thickness, int32_t* count, float* radii, float* cl, float* defaultTc,
          int* thicknessGiven) {
    int n = 0;
    if (!ReadDeckInt(&n, "the blade station count")) return 0;
    if (n < 1 || n > kMaxBladeStations) {
        ReportDeckValue("the blade station count", std::to_string(n),
                        ("must lie in 1.." + std::to_string(kMaxBladeStations)).c_str());
        return 0;
    }
    for (int k = 1; k <= n; ++k) {
        if (!ReadDeckFloat(&radii[k], "a blade station radius") ||
            !ReadDeckFloat(&thickness[k], "a blade station thickness") ||
            !ReadDeckFloat(&cl[k], "a blade station design lift coefficient"))
            return 0;
        const float x = radii[k];
        if (x < geom_.XHUB - 1e-6f || x > 1.0f + 1e-6f) {
            ReportDeckValue("blade station radius", x, "must lie between the hub ratio and 1");
            return 0;
        }
        if (k > 1 && !(x > radii[k - 1])) {
            ReportDeckValue("blade station radius", x,
                            "must exceed the radius of the station before");
            return 0;
        }
    }
    *count = n;
    *thicknessGiven = thickness[1] == 0.0f ? 0 : 1;
    if (!*thicknessGiven) {
        int lastT = n, lastS = kDefaultTcCount - 1, firstS = 0, firstT = 1;
        line_1(defaultTcRadius, defaultTcTable, radii, defaultTc, &lastT, &lastS, &firstS, &firstT);
    }
    return 0;
}

int Factor_on_CL(float* factors, int32_t* count, float* activityFactor, float* chords, float* D,
                 int* changed, float* /*radii*/) {
    const int n = *count;
    *changed = 0;
    const float cmax = *activityFactor * kChordCapOverMean * kMeanChordByDPerActivityFactor /
                       kActivityFactorDivisor;
    for (int i = 1; i <= n; ++i) {
        const float cd = chords[i] / *D;
        if (cd > cmax) {
            factors[i] = factors[i] * cd / cmax;
            *changed = 1;
        }
    }
    float ratio[kStations];
    for (int i = 1; i <= n; ++i) ratio[i] = chords[i] / factors[i];
    // The outermost chord maximum: from the tip inward, the first station
    // whose inboard neighbour is narrower.
    int k = 1;
    for (int i = n; i >= 2; --i) {
        if (ratio[i - 1] < ratio[i]) {
            k = i;
            break;
        }
    }
    const float b = ratio[k];
    bool narrow = false;
    for (int i = 1; i < k; ++i)
        if (ratio[i] < 0.8f * b) narrow = true;
    if (narrow) {
        *changed = 1;
        for (int i = 1; i < k; ++i) factors[i] = ratio[i] / b;
    }
    return 0;
}

namespace {

// The passes of calculate_geometry; *sectionsIncomplete is set when a
// station had no stall limit (the passes then end early).
int GeometryPasses(float* coefficients, float* velDefect, float V, float* cl, float* chords,
                   float D, int thicknessGiven, float* defaultTc, float a, float nu, float* cdmin,
                   float* camber, float* stallCl, float* gaussRadii, float* activityFactor,
                   float afTolerance, int* chordIncreased, int* liftAdjusted, float* reynolds,
                   float* mach, float* tc, uint16_t* flags, bool* sectionsIncomplete) {
    const AttackBracket bracket = BracketOfTables();
    StationInflow inflow;
    *sectionsIncomplete = false;
    float scale = 1.0f;
    int passes = 0;
    *chordIncreased = 0;
    *liftAdjusted = 0;
    const bool targetMode = geom_.AFTARGET != 0.0f;
    for (;;) {
        const int chordStatus =
            ComputeChords(coefficients, velDefect, V, cl, chords, D, thicknessGiven, defaultTc,
                          scale, tc, chordIncreased, inflow);
        if (chordStatus != 0) return chordStatus;
        const int sectionStatus =
            ComputeSections(cl, chords, a, nu, cdmin, camber, stallCl, liftAdjusted, reynolds, mach,
                            tc, flags, inflow, bracket, sectionsIncomplete);
        if (sectionStatus != 0 || *sectionsIncomplete) return sectionStatus;

        *activityFactor = ActivityFactor(chords, D, gaussRadii);
        if (except_ != PROPRUN_OK) return except_;
        ++passes;

        // Another pass towards the target activity factor: the first pass
        // always (when off target), later ones while no lift was lowered.
        const float af = *activityFactor, target = geom_.AFTARGET;
        const bool offTarget = std::fabs(af - target) > afTolerance;
        const bool repeat = targetMode && offTarget &&
                            (passes == 1 || (*liftAdjusted == 0 && passes <= kMaxAfPasses));
        if (!repeat) return 0;
        scale = passes == 1 ? af / target : scale * af / target;
        *chordIncreased = 0;
        *liftAdjusted = 0;
    }
}

}  // namespace

int calculate_geometry(float* coefficients, float* velDefect, float* V, float* cl, float* chords,
                       float* D, int* thicknessGiven, float* defaultTc, int* retry, float* a,
                       float* nu, float* cdmin, float* camber, float* /*scratch*/, float* stallCl,
                       float* gaussRadii, float* activityFactor, float* afTolerance,
                       int* chordIncreased, int* liftAdjusted, float* reynolds, float* mach,
                       float* tc, uint16_t* flags) {
    *retry = 1;
    bool sectionsIncomplete = false;
    return GeometryPasses(coefficients, velDefect, *V, cl, chords, *D, *thicknessGiven, defaultTc,
                          *a, *nu, cdmin, camber, stallCl, gaussRadii, activityFactor, *afTolerance,
                          chordIncreased, liftAdjusted, reynolds, mach, tc, flags,
                          &sectionsIncomplete);
}

namespace {

// The polar tables the design needs: 1..kMaxPolarAngles lift angles, and a
// thickness ratio and a camber at least.
bool DesignTablesUsable() {
    if (shape_.NALPHA[0] < 1 || shape_.NALPHA[0] > kMaxPolarAngles || shape_.NTC < 1 ||
        shape_.NCAMB < 1) {
        ERROR_FILE << "\nPOLAR ERROR: lift angles = " << shape_.NALPHA[0]
                   << ", thickness ratios = " << shape_.NTC << ", cambers = " << shape_.NCAMB
                   << ": the design needs 1.." << kMaxPolarAngles
                   << " angles and at least one of each\n";
        except_ = PROPRUN_COMPUTATION_FAILED;
        return false;
    }
    return true;
}

// The design lookup of the loaded tables over the stations' flags; null,
// with the message and status, when memory runs out.
std::unique_ptr<Get_Design_CLCD> MakeDesignLookup(uint16_t* flags) {
    std::unique_ptr<Get_Design_CLCD> created;
    {
        const PolarDims d = polar_dimensions(PolarLayout::Design);
        created.reset(new (std::nothrow) Get_Design_CLCD(
            polar.get(), d.d[0], d.d[1], d.d[2], d.d[3], d.d[4], shape_.NALPHA,
            &shape_.ALPHADB[0][0], flags, singleread_.MACHINDEX));
    }
    if (!created) {
        ERROR_FILE << "\n\n   *** Could not read polar data. Out of memory. ****\n";
        except_ = PROPRUN_OUT_OF_MEMORY;
    }
    return created;
}

// The flow record of the blade: forward speed V, diameter D [m], kinematic
// viscosity nu [m^2/s], speed of sound a [m/s], and the speed U [m/s] the
// design's velocities are fractions of (V, or Omega R in the tip-speed form).
struct DesignFlow {
    float V = 0, D = 0, nu = 0, a = 0, U = 0;
    bool tip = false;
};

// Reads the flow record (V, D, ratio of specific heats (taken as 1.4),
// temperature, kinematic viscosity, density, speed of sound) and checks it;
// false with the field, value and rule in the error file.
bool ReadDesignFlow(DesignFlow* f) {
    float gamma = 0, temperature = 0, density = 0;
    if (!ReadDeckFloat(&f->V, "the forward speed") || !ReadDeckFloat(&f->D, "the diameter") ||
        !ReadDeckFloat(&gamma, "the ratio of specific heats") ||
        !ReadDeckFloat(&temperature, "the temperature") ||
        !ReadDeckFloat(&f->nu, "the kinematic viscosity") ||
        !ReadDeckFloat(&density, "the density") || !ReadDeckFloat(&f->a, "the speed of sound"))
        return false;
    f->tip = CaseVelocityScale() == VelocityScale::TipSpeed;
    if ((!f->tip && !ReportFlow("forward speed", f->V)) || !ReportFlow("diameter", f->D) ||
        !ReportFlow("kinematic viscosity", f->nu) || !ReportFlow("speed of sound", f->a))
        return false;
    f->U = f->V;
    return !f->tip || TipSpeedOfFlowRecord(f->V, f->D, &f->U, &f->V);
}

void WriteRotorHeading(const DesignFlow& f) {
    OUTPUT_FILE << "\n\n *********************************"
                << "\n\n RESULTS OF THE ROTOR CALCULATIONS "
                << "\n\n *********************************\n"
                << "\n\nFORWARD SPEED       : " << f.V << "\nDIAMETER            : " << f.D
                << "\nKINEMATIC VISCOSITY : " << f.nu << "\nSOUND SPEED         : " << f.a
                << "\nMACH NUMBER         : " << f.V / f.a << "\n";
    if (f.tip) OUTPUT_FILE << "TIP SPEED           : " << f.U << "\n";
}

// The axial velocity defect w of the grid points interpolated to the
// stations; false (except_) when the stations leave the grid.
bool StationVelocityDefect(float* velDefect) {
    float gridRadius[kGridSize];
    for (int j = 0; j <= s123_.NUM; ++j) gridRadius[j] = GridPointRadius(j);
    int lastT = shape_.NSTA, lastS = s123_.NUM, firstS = 0, firstT = 1;
    line_1(gridRadius, behind_.VELDED, shape_.XSTA, velDefect, &lastT, &lastS, &firstS, &firstT);
    return except_ == PROPRUN_OK;
}

// The geometry of the stations and what its passes found.
struct StationGeometry {
    float chords[kStations] = {}, cdmin[kStations], camber[kStations] = {};
    float stallCl[kStations] = {}, reynolds[kStations] = {}, mach[kStations] = {};
    float tc[kStations] = {};
    float activityFactor = 0.0f;
    // A warning holds when any pass needed it: a later pass starts from the
    // already corrected lift coefficients and so no longer sees the cause.
    bool anyChordIncreased = false, anyLiftAdjusted = false;
    StationGeometry() {
        for (float& c : cdmin) c = kNoDrag;
    }
};

// Geometry passes with the chord-shape correction between them (at most
// kMaxFactorPasses): each scales the design lift cl by the factors the
// last one asked for. False when a pass stopped the run (except_).
bool ShapedGeometry(float* coefficients, float* velDefect, const DesignFlow& f, float* cl,
                    int thicknessGiven, float* defaultTc, float* gaussRadii, uint16_t* flags,
                    StationGeometry* g) {
    float factors[kStations];
    for (float& factor : factors) factor = 1.0f;
    int chordIncreased = 0, liftAdjusted = 0;
    bool sectionsIncomplete = false;
    float D = f.D;
    for (int pass = 1; pass <= kMaxFactorPasses; ++pass) {
        for (int k = 1; k <= shape_.NSTA; ++k) {
            cl[k] *= factors[k];
            factors[k] = 1.0f;
        }
        // One geometry pass (calculate_geometry), told when a station had
        // no stall limit.
        except_ = GeometryPasses(coefficients, velDefect, f.U, cl, g->chords, f.D, thicknessGiven,
                                 defaultTc, f.a, f.nu, g->cdmin, g->camber, g->stallCl, gaussRadii,
                                 &g->activityFactor, kAfTolerance, &chordIncreased, &liftAdjusted,
                                 g->reynolds, g->mach, g->tc, flags, &sectionsIncomplete);
        if (except_ != PROPRUN_OK) return false;
        g->anyChordIncreased = g->anyChordIncreased || chordIncreased != 0;
        g->anyLiftAdjusted = g->anyLiftAdjusted || liftAdjusted != 0;
        if (sectionsIncomplete) break;  // further passes would only repeat it
        int changed = 0;
        Factor_on_CL(factors, &shape_.NSTA, &g->activityFactor, g->chords, &D, &changed,
                     shape_.XSTA);
        if (changed == 0) break;
    }
    return true;
}

void WriteGeometryTable(const StationGeometry& g, const float* cl, float D) {
    OUTPUT_FILE << "\nGEOMETRICAL PARAMETERS :\n---------------\n"
                << "    " << kGeometryTableKey
                << "    CHORD THICKNESS       T/C     TWIST    MAXCL       LIFT     CDMIN\n\n";
    for (int k = 1; k <= shape_.NSTA; ++k) {
        if (g.cdmin[k] == kNoDrag) {
            for (int c = 0; c < 9; ++c) OUTPUT_FILE << Cell{kNoDrag};
        } else {
            OUTPUT_FILE << Cell{shape_.XSTA[k]} << Cell{g.camber[k]} << Cell{shape_.CSTA[k] / D}
                        << Cell{shape_.TSTA[k]} << Cell{g.tc[k]}
                        << Cell{180.0f / geom_.PI * shape_.BSTA[k]} << Cell{g.stallCl[k]}
                        << Cell{cl[k]} << Cell{g.cdmin[k]};
        }
        OUTPUT_FILE << "\n";
    }
    OUTPUT_FILE << "\n    ACTIVITY FACTOR = " << g.activityFactor << "\n";
    if (g.anyChordIncreased)
        OUTPUT_FILE << "WARNING:\n"
                    << "**Chord has been increased in areas to keep t/c ratio within dataset "
                       "limits\n";
    if (g.anyLiftAdjusted)
        OUTPUT_FILE << "WARNING:\n"
                    << "**Some user specified design CL's exceed stall CL. The design CL's have "
                       "been adjusted.";
}

}  // namespace

int make_geometry(float* coefficients, bool* loadPolarDatabase) {
    float gaussRadii[kMaxGauss + 1] = {};
    for (int f = 1; f <= gauss_.NGAUSS; ++f)
        gaussRadii[f] = GaussRadius(gauss_.GABSC[f - 1], geom_.XHUB);

    float cl[kStations] = {}, defaultTc[kStations] = {};
    int thicknessGiven = 1;
    thck_(shape_.TSTA, &shape_.NSTA, shape_.XSTA, cl, defaultTc, &thicknessGiven);
    if (except_ != PROPRUN_OK) return 0;

    ensure_polar_tables(PolarLayout::Design, loadPolarDatabase);
    if (except_ != PROPRUN_OK || !DesignTablesUsable()) return 0;
    uint16_t flags[kStations] = {};
    std::unique_ptr<Get_Design_CLCD> created = MakeDesignLookup(flags);
    if (!created) return 0;
    const PublishedLookup published(std::move(created));

    DesignFlow flow;
    if (!ReadDesignFlow(&flow)) return 0;
    WriteRotorHeading(flow);
    float velDefect[kStations] = {};
    if (!StationVelocityDefect(velDefect)) return 0;

    StationGeometry geometry;
    if (!ShapedGeometry(coefficients, velDefect, flow, cl, thicknessGiven, defaultTc, gaussRadii,
                        flags, &geometry))
        return 0;
    WriteGeometryTable(geometry, cl, flow.D);
    return 0;
}
