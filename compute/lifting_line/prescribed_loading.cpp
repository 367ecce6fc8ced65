#include "compute/lifting_line/prescribed_loading.h"

#include <cmath>

#include "compute/base/deck_reader.h"
#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/lifting_line/design_velocity_scale.h"
#include "compute/lifting_line/displacement_search.h"
#include "compute/lifting_line/lifting_line.h"
#include "compute/lifting_line/loading_integrals.h"
#include "compute/lifting_line/momentum_inflow.h"
#include "compute/numerics/interpolate.h"
#include "compute/numerics/linear_solve.h"

namespace {

constexpr int kMaxIterations = 20;
constexpr float kShapeEnd = 999.999f;

// A design that produced no finite value is refused rather than reported.
bool Finite(float value, const char* what) {
    if (std::isfinite(value)) return true;
    ERROR_FILE << "\nDESIGN FAILED: " << what << " = " << value
               << " is not a finite number (prescribed coefficient " << gopt2_.COEF
               << ")\n  ---PROGRAM HALTED\n";
    except_ = PROPRUN_COMPUTATION_FAILED;
    return false;
}

// Sets BETAG[j] from tan beta_j; tan beta 9999 stands for the blade normal.
void SetPitch(int j, float tanBeta, float* tanb) {
    tanb[j] = tanBeta;
    gspec_.BETAG[j] = std::atan(tanBeta);
}

void SetNormalPitch(int j, float* tanb) {
    tanb[j] = kNormalPitchTangent;
    gspec_.BETAG[j] = kNearlyNormalPitch;
}

// Reads the circulation shape records (radius, value) up to the radius
// 999.999 into XCIRC/CIRC[1..n], framed by zeros at the hub and the tip.
bool ReadShape() {
    int n = 0;
    float previous = geom_.XHUB;
    for (;;) {
        float radius = 0.0f;
        float value = 0.0f;
        if (!ReadDeckFloat(&radius, "the radius of a circulation shape record") ||
            !ReadDeckFloat(&value, "the value of a circulation shape record"))
            return false;
        if (radius == kShapeEnd) break;
        if (n == kMaxShapeRecords) {
            ERROR_FILE << "\nCIRCULATION SHAPE RECORDS: MORE THAN " << kMaxShapeRecords
                       << " RECORDS BEFORE THE END RECORD 999.999\n  ---PROGRAM HALTED\n";
            except_ = PROPRUN_COMPUTATION_FAILED;
            return false;
        }
        if (radius < previous - 0.0001f || radius > 1.0001f) {
            ERROR_FILE << "\nCIRCULATION SHAPE RECORD " << n + 1 << ": RADIUS = " << radius
                       << " MUST LIE BETWEEN " << previous
                       << " (HUB OR PREVIOUS RECORD) AND 1\n  ---PROGRAM HALTED\n";
            except_ = PROPRUN_COMPUTATION_FAILED;
            return false;
        }
        previous = radius;
        ++n;
        gspec_.XCIRC[n] = radius;
        gspec_.CIRC[n] = value;
    }
    gspec_.XCIRC[0] = geom_.XHUB;
    gspec_.CIRC[0] = 0.0f;
    gspec_.XCIRC[n + 1] = 1.0f;
    gspec_.CIRC[n + 1] = 0.0f;
    gspec_.NCIRC = n;
    return true;
}

// Pitch angles of the prescribed circulation k ACIRC in the tip-speed form:
// every trailing vortex leaves on a helix advancing at the undisturbed axial
// velocity lambda (1 - w) plus the mean axial velocity that the circulation
// induces over the disk (area-weighted, trapezoid rule over the grid
// points). Without forward speed the wake is carried by that induced flow
// alone; a pitch taken from each point's own induced velocity would follow
// the singular velocity at the tip vortex instead and settle on a wake that
// induces too little (a figure of merit above 1). Units of Omega R.
void SetRigidHelixPitch(float k, const float* xgrid, float* tanb) {
    const int N = s123_.NUM;
    const int M = s123_.NUMM1;
    const float xhub = geom_.XHUB;
    float x[kGridSize];
    float ua[kGridSize];
    for (int j = 0; j <= N; ++j) {
        x[j] = j == 0 ? xhub : (j == N ? 1.0f : xgrid[j]);
        float A = 0.0f;
        for (int n = 1; n <= M; ++n)
            A += static_cast<float>(n) * gspec_.ACIRC[n - 1] * gopt1_.HMAT[0][j][n];
        ua[j] = k * A;
    }
    float flux = 0.0f;
    for (int j = 0; j < N; ++j)
        flux += 0.5f * (ua[j] * x[j] + ua[j + 1] * x[j + 1]) * (x[j + 1] - x[j]);
    const float mean = flux / (0.5f * (1.0f - xhub * xhub));
    for (int j = 0; j <= N; ++j) {
        if (j == 0 && xhub <= 0.001f) {
            SetNormalPitch(0, tanb);
            continue;
        }
        SetPitch(j, (geom_.LAMBDA * (1.0f - behind_.VELDED[j]) + mean) / x[j], tanb);
    }
}

// The circulation of the rigid-helix wake of the current displacement
// velocity and its loading coefficient (also COEFCALC); false when the
// design stopped.
bool SolveRigidHelix(float* coefficients, LiftingLineWork* work, float* computed) {
    gopt_1__(coefficients, work);
    if (except_ != PROPRUN_OK) return false;
    ctorcz_(computed, gauss_.GABSC, gauss_.GWGHT, &gopt2_.KCOEF, &geom_.NBLADE, &gauss_.NGAUSS,
            coefficients, &s123_.NUMM1, &geom_.XHUB, &geom_.LAMBDA, &geom_.LAMW, &geom_.WBAR,
            drag_.CDCLG);
    if (!Finite(*computed, "THE LOADING COEFFICIENT")) return false;
    gopt2_.COEFCALC = *computed;
    return true;
}

// The rigid-helix design's convergence lines, after `iterations` lifting-line
// solutions that left COEF - computed = d.
void ReportIterations(int iterations, float d) {
    if (iterations == kMaxIterations) OUTPUT_FILE << "  WARNING -- POOR CONVERGENCE\n";
    OUTPUT_FILE << "  NUMBER OF WAKE ITERATIONS = " << iterations
                << "\nPERCENT TOLERANCE ON BOTH THRUST AND POWER ="
                << 100.0f * std::fabs(d) / gopt2_.COEF << "%";
}

// Thrust coefficient (on n and D) that momentum theory takes for the
// prescribed tip-speed-form coefficient: the thrust itself, or the thrust a
// rotor of typical figure of merit gives for the power.
float MomentumThrustOfPrescribed() {
    const float C = gopt2_.COEF * TipSpeedLoadScale(gopt2_.KCOEF);
    return gopt2_.KCOEF == 1 ? C : ThrustForPowerEstimate(C);
}

// Prescribed-coefficient design of the rigid-helix wake in the tip-speed
// form: the displacement velocity WBAR (units of Omega R) is searched
// (compute/lifting_line/displacement_search.h) from momentum theory's. Returns the number of
// lifting-line solutions and leaves the last difference COEF - computed in *d; 0 when the design
// stopped.
int TipSpeedRigidHelix(float* coefficients, LiftingLineWork* work, float* d) {
    const float lambda = geom_.LAMBDA;
    geom_.WBAR = MomentumInflowRatio(lambda, MomentumThrustOfPrescribed()) - lambda;
    if (!Finite(geom_.WBAR, "THE ESTIMATED DISPLACEMENT VELOCITY")) return 0;
    setup_();
    DisplacementSearch search{gopt2_.KCOEF, lambda, gopt2_.COEF};
    int iterations = 0;
    for (;;) {
        float computed = 0.0f;
        if (!SolveRigidHelix(coefficients, work, &computed)) return 0;
        ++iterations;
        *d = gopt2_.COEF - computed;
        if (std::fabs(*d) < gopt2_.COEFTOL || iterations == kMaxIterations) break;
        geom_.WBAR = search.Next(geom_.WBAR, computed);
        if (!Finite(geom_.WBAR, "THE DISPLACEMENT VELOCITY")) return 0;
    }
    return iterations;
}

}  // namespace

int gopt_2__(float* coefficients) {
    thread_local LiftingLineWork work;
    work.firstCall = 1;
    if (CaseVelocityScale() == VelocityScale::TipSpeed) {
        float d = 0.0f;
        const int iterations = TipSpeedRigidHelix(coefficients, &work, &d);
        if (iterations == 0) return 0;
        ReportIterations(iterations, d);
        return 0;
    }
    const float lambda = geom_.LAMBDA;
    const float P = gopt2_.COEF;

    float lamw = lambda;
    float w = 0.0f;
    float kappa = 0.0f;
    float E = 0.0f;
    // First estimate of the displacement velocity from momentum with the
    // light-loading mass coefficient kappa: the root w of the loading's
    // quadratic; then the regula falsi on WBAR until ctorcz_ meets COEF.
    for (int pass = 0; pass < 2; ++pass) {
        kappa = fn_kiz__(&lamw);
        E = fn_ekz__(&lamw, &kappa);
        if (gopt2_.KCOEF == 1) {
            w = (std::sqrt(kappa * kappa + 2.0f * kappa * P * (E + 0.5f)) - kappa) /
                (2.0f * kappa * (E + 0.5f));
        } else {
            const float g = kappa * (1.0f + E);
            w = (std::sqrt(kappa * kappa + 2.0f * g * P) - kappa) / (2.0f * g);
        }
        lamw = lambda * (1.0f + w);
    }
    geom_.WBAR = w / 2.0f;
    geom_.LAMW = lambda * (1.0f + w / 2.0f);
    if (!Finite(geom_.WBAR, "THE ESTIMATED DISPLACEMENT VELOCITY")) return 0;
    const float slope = fn_dcxz__(&E, &geom_.WBAR, &gopt2_.COEF, &gopt2_.KCOEF);
    setup_();

    int iterations = 0;
    float wlo = 0.0f, whi = 1.0f, clo = 0.0f, chi = 0.0f;
    float d = 0.0f;
    for (;;) {
        float computed = 0.0f;
        if (!SolveRigidHelix(coefficients, &work, &computed)) return 0;
        ++iterations;
        d = gopt2_.COEF - computed;
        if (std::fabs(d) < gopt2_.COEFTOL || iterations == kMaxIterations) break;
        if (d >= 0.0f) {
            wlo = geom_.WBAR;
            clo = computed;
        } else {
            whi = geom_.WBAR;
            chi = computed;
        }
        if (wlo == 0.0f || whi == 1.0f)
            geom_.WBAR += d / slope;
        else
            geom_.WBAR = wlo + (whi - wlo) * (gopt2_.COEF - clo) / (chi - clo);
        if (!Finite(geom_.WBAR, "THE DISPLACEMENT VELOCITY")) return 0;
    }
    ReportIterations(iterations, d);
    return 0;
}

namespace {

// Fourier sine coefficients gspec_.ACIRC of the prescribed shape from its
// values at the interior grid points xgrid[1..NUMM1]; false (except_) on a
// failed interpolation or solve.
bool ShapeCoefficients(int* numm1, float* matrix, float* rhs, float* solution, int* pivots,
                       float* xgrid) {
    const int M = *numm1;
    float shape[kGridSize];
    int lastSource = gspec_.NCIRC + 1;
    int firstSource = 0;
    int firstTarget = 1;
    line_1(gspec_.XCIRC, gspec_.CIRC, xgrid, shape, numm1, &lastSource, &firstSource, &firstTarget);
    if (except_ != PROPRUN_OK) return false;
    for (int j = 1; j <= M; ++j) {
        for (int n = 1; n <= M; ++n)
            matrix[(n - 1) * M + (j - 1)] = std::sin(static_cast<float>(n) * gopt1_.PHI[j]);
        rhs[j - 1] = shape[j];
    }
    int lo = 1;
    matrix_(numm1, matrix, rhs, solution, &lo, pivots);
    if (except_ != PROPRUN_OK) return false;
    for (int n = 0; n < M; ++n) gspec_.ACIRC[n] = solution[n];
    return true;
}

// Pitch angles of the unloaded propeller in the given inflow; in the
// tip-speed form with the inflow that momentum theory gives the prescribed
// load added (a hovering rotor's only inflow is its own).
void UnloadedPitch(bool tip, const float* xgrid, float* tanb) {
    const int N = s123_.NUM;
    const float lambda = geom_.LAMBDA;
    const float xhub = geom_.XHUB;
    const float induced =
        tip ? MomentumInflowRatio(lambda, MomentumThrustOfPrescribed()) - lambda : 0.0f;
    if (xhub > 0.001f) {
        const float axial = (1.0f - behind_.VELDED[0]) * lambda;
        SetPitch(0, tip ? (axial + induced) / xhub : axial / xhub, tanb);
    } else {
        SetNormalPitch(0, tanb);
    }
    for (int j = 1; j <= N; ++j) {
        const float axial = lambda * (1.0f - behind_.VELDED[j]);
        SetPitch(j, tip ? (axial + induced) / xgrid[j] : axial / xgrid[j], tanb);
    }
}

// Pitch angles of the circulation of scale k (over 1 - XHUB): the rigid
// helix of the tip-speed form, else each point's velocity triangle with the
// induced velocities of k ACIRC.
void LoadedPitch(float k, bool tip, const float* xgrid, float* tanb) {
    if (tip) {
        SetRigidHelixPitch(k, xgrid, tanb);
        return;
    }
    const int N = s123_.NUM;
    const int M = s123_.NUMM1;
    const float lambda = geom_.LAMBDA;
    const float xhub = geom_.XHUB;
    for (int j = 0; j <= N; ++j) {
        const float x = j == 0 ? xhub : (j == N ? 1.0f : xgrid[j]);
        float A = 0.0f;
        float T = 0.0f;
        for (int n = 1; n <= M; ++n) {
            A += static_cast<float>(n) * gspec_.ACIRC[n - 1] * gopt1_.HMAT[0][j][n];
            T += static_cast<float>(n) * gspec_.ACIRC[n - 1] * gopt1_.HMAT[1][j][n];
        }
        const float den = x / lambda - k * T;
        if (std::fabs(den) > 0.001f)
            SetPitch(j, (k * A + 1.0f - behind_.VELDED[j]) / den, tanb);
        else
            SetNormalPitch(j, tanb);
    }
}

}  // namespace

int g_spec__(float* coefficients, int* numm1, float* matrix, float* rhs, float* solution,
             int* pivots) {
    thread_local LiftingLineWork work;
    work.firstCall = 1;
    int kcalcFirst = 1;
    const int N = s123_.NUM;
    const int M = *numm1;
    const float xhub = geom_.XHUB;

    float tolerance = 0.0f;
    if (!ReadDeckFloat(&tolerance, "the loading tolerance of a generalized design")) return 0;
    const float step = geom_.PI / static_cast<float>(N);
    gopt1_.PHI[0] = 0.0f;
    for (int j = 1; j <= N; ++j) gopt1_.PHI[j] = gopt1_.PHI[j - 1] + step;
    if (!ReadShape()) return 0;

    float xgrid[kGridSize];
    for (int j = 0; j <= N; ++j) xgrid[j] = GridPointRadius(j);
    if (!ShapeCoefficients(numm1, matrix, rhs, solution, pivots, xgrid)) return 0;

    geom_.WBAR = 0.0f;
    const bool tip = CaseVelocityScale() == VelocityScale::TipSpeed;
    float tanb[kGridSize];
    UnloadedPitch(tip, xgrid, tanb);

    int mode = 0;
    gopt_1__(coefficients, &work);
    if (except_ != PROPRUN_OK) return 0;
    float K = 0.0f;
    kcalc_(&K, gspec_.ACIRC, &gopt2_.COEF, &gopt2_.KCOEF, &mode, tanb, drag_.CDCLG, &kcalcFirst);
    if (except_ != PROPRUN_OK || !Finite(K, "THE CIRCULATION SCALE")) return 0;
    gspec_.CSCALE = K;

    float previous = K;
    int iterations = 0;
    while (iterations < kMaxIterations) {
        LoadedPitch(K / (1.0f - xhub), tip, xgrid, tanb);
        gopt_1__(coefficients, &work);
        if (except_ != PROPRUN_OK) return 0;
        previous = K;
        kcalc_(&K, gspec_.ACIRC, &gopt2_.COEF, &gopt2_.KCOEF, &mode, tanb, drag_.CDCLG,
               &kcalcFirst);
        if (except_ != PROPRUN_OK || !Finite(K, "THE CIRCULATION SCALE")) return 0;
        ++iterations;
        // The tolerance is on the scale of a circulation in units of pi D V;
        // in the tip-speed form (units of pi D Omega R, lambda times smaller and
        // finite at hover) it is taken relative to the scale.
        if (std::fabs(K - previous) <= (tip ? tolerance * std::fabs(K) : tolerance)) break;
    }

    gopt2_.COEFCALC = gopt2_.COEF;
    if (iterations == kMaxIterations) OUTPUT_FILE << "  WARNING -- POOR CONVERGENCE";
    OUTPUT_FILE << "  NUMBER OF ITERATIONS = " << iterations
                << "\n  APPROXIMATE PERCENT ERROR IN CT AND CP = "
                << 100.0f * std::fabs(K - previous) / K << "\n";
    for (int n = 0; n < M; ++n) coefficients[n] = gspec_.ACIRC[n] * K;
    return 0;
}
