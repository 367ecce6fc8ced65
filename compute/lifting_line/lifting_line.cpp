#include "compute/lifting_line/lifting_line.h"

#include <cmath>

#include "compute/base/engine_constants.h"
#include "compute/base/engine_status.h"
#include "compute/base/opaque_to_callers.h"
#include "compute/lifting_line/design_velocity_scale.h"
#include "compute/lifting_line/induct.h"
#include "compute/numerics/linear_solve.h"

int setup_() {
    const int num = s123_.NUM;
    const float step = kPi / static_cast<float>(num);
    gopt1_.PHI[0] = 0.0f;
    for (int j = 0; j < num; ++j) gopt1_.PHI[j + 1] = gopt1_.PHI[j] + step;
    for (int i = 0; i <= num; ++i) {
        for (int j = 0; j <= num; ++j) {
            const float angle = static_cast<float>(i) * gopt1_.PHI[j];
            gopt1_.GSOL[0][j][i] = std::cos(angle);
            gopt1_.CTAB[i][j] = std::cos(angle);
            gopt1_.STAB[i][j] = std::sin(angle);
        }
    }
    return 0;
}

int fact_h__(int* n, float* ha, float* ht, int* m) {
    const int harmonic = *n;
    const int point = *m;
    const bool hub = point == 0;
    const Gopt1& tables = gopt1_;
    const int num = s123_.NUM;
    float result[2] = {0.0f, 0.0f};
    for (int t = 1; t <= 2; ++t) {
        float S = 0.0f;
        float sign = 1.0f;
        for (int k = 0; k <= harmonic; ++k) {
            S += (hub ? 1.0f : sign) * tables.GSOL[t][point][k];
            sign = -sign;
        }
        S *= static_cast<float>(harmonic);
        float T = 0.0f;
        for (int k = harmonic + 1; k <= num; ++k) {
            T += static_cast<float>(k) * (hub ? 1.0f : sign) * tables.GSOL[t][point][k];
            sign = -sign;
        }
        result[t - 1] =
            hub ? kEndPointPi * (S + T)
                : -kEndPointPi * std::cos(static_cast<float>(harmonic) * kEndPointPi) * (S + T);
    }
    *ha = result[0];
    *ht = result[1];
    return 0;
}

namespace {

// fact_h__ for every harmonic n = 1..num-1 at the end point `point` (0 hub,
// num tip), into HMAT: the same sums, the first grown term by term and the
// terms of both taken once.
void EndPointCoefficients(int point, int num, Gopt1& tables) {
    // cos(n * pi) of the tip's coefficients, the same call taken once.
    static const struct TipSigns {
        float of[kMaxUnknowns];
        TipSigns() {
            for (int n = 0; n < kMaxUnknowns; ++n)
                of[n] = std::cos(static_cast<float>(n) * kEndPointPi);
        }
    } tipSigns;
    const bool hub = point == 0;
    for (int t = 1; t <= 2; ++t) {
        const float* g = tables.GSOL[t][point];
        float signed_[kMaxUnknowns];   // s_k * g_k
        float weighted[kMaxUnknowns];  // k * s_k * g_k
        float sign = 1.0f;
        for (int k = 0; k <= num; ++k) {
            const float s = hub ? 1.0f : sign;
            signed_[k] = s * g[k];
            weighted[k] = static_cast<float>(k) * s * g[k];
            sign = -sign;
        }
        float prefix = 0.0f;
        prefix += signed_[0];
        for (int n = 1; n < num; ++n) {
            prefix += signed_[n];
            const float S = prefix * static_cast<float>(n);
            float T = 0.0f;
            for (int k = n + 1; k <= num; ++k) T += weighted[k];
            tables.HMAT[t - 1][point][n] =
                hub ? kEndPointPi * (S + T) : -kEndPointPi * tipSigns.of[n] * (S + T);
        }
    }
}

// GSOL slices 1 and 2 and HMAT for the current pitch (given per grid point,
// or from LAMW when `givenPitch` is null), with the factored collocation
// system; false when a solve failed (`status`, the thread's except_, set).
// The thread's blocks come as arguments that the compiler does not see
// through, so the loops do not look them up again and again.
SKARVEL_OPAQUE_TO_CALLERS bool InducedVelocityTables(Geom& geom, Gopt1& tables,
                                                     const float* givenPitch, float lifting, int N,
                                                     int M, float* collocation, int* pivots1,
                                                     float* rhs, float* solution, int& status) {
    // Both induction factors of every vortex point i at every control point
    // m; what depends on the vortex alone is taken once per vortex.
    float x[kMaxUnknowns];
    for (int j = 0; j <= N; ++j) x[j] = RadiusAtAngle(tables.PHI[j], geom.XHUB);
    const int nblade = geom.NBLADE;
    VortexPitch pitch[kMaxUnknowns];
    for (int i = 0; i <= N; ++i)
        pitch[i] =
            PitchOfVortex(geom, x[i], givenPitch != nullptr ? &givenPitch[i] : nullptr, lifting);
    // factors[i][(t - 1) * (N + 1) + m]: the factor of type t of vortex i at
    // control point m, so that the factors of one vortex at all control
    // points lie side by side, axial then tangential (the right-hand sides of
    // the one solve below).
    static_assert(2 * kMaxUnknowns <= kRhsBlock, "one block holds both factors of every point");
    const int tangentialColumn = N + 1;
    float factors[kMaxUnknowns][kRhsBlock] = {};
    // The pairs of the general form (nearly all) are gathered and taken
    // together, the others one by one.
    float ratio = geom.XRATIO;
    int general = 0;
    float generalRatio[kMaxUnknowns * kMaxUnknowns] = {};
    const VortexPitch* generalPitch[kMaxUnknowns * kMaxUnknowns] = {};
    int generalPlace[kMaxUnknowns * kMaxUnknowns][2];
    for (int m = 0; m <= N; ++m) {
        for (int i = 0; i <= N; ++i) {
            if (FormOfPair(x[m], x[i], pitch[i], &ratio) == InductionForm::General) {
                generalRatio[general] = ratio;
                generalPitch[general] = &pitch[i];
                generalPlace[general][0] = m;
                generalPlace[general][1] = i;
                ++general;
                continue;
            }
            float unused = 0.0f;
            const InductionPair pair = InductionFactors(x[m], x[i], pitch[i], nblade, &unused);
            factors[i][m] = pair.axial;
            factors[i][tangentialColumn + m] = pair.tangential;
        }
    }
    InductionPair generalFactors[kMaxUnknowns * kMaxUnknowns];
    GeneralFormFactors(general, generalRatio, generalPitch, nblade, generalFactors);
    for (int g = 0; g < general; ++g) {
        const int m = generalPlace[g][0];
        const int i = generalPlace[g][1];
        factors[i][m] = generalFactors[g].axial;
        factors[i][tangentialColumn + m] = generalFactors[g].tangential;
    }
    // As the factor routine leaves them after the last pair.
    geom.BETAI = pitch[N].betai;
    geom.XRATIO = ratio;

    // Cosine-series coefficients of each control point's factors: the
    // collocation system solved for both factors of every control point at
    // once (each column undergoes the operations of a solve of its own).
    float coefficientsOf[kMaxUnknowns][kRhsBlock];
    solve_block_(N, 0, collocation, pivots1, factors, coefficientsOf, 2 * (N + 1));
    if (status != 0) return false;
    for (int t = 1; t <= 2; ++t)
        for (int m = 0; m <= N; ++m)
            for (int k = 0; k <= N; ++k)
                tables.GSOL[t][m][k] = coefficientsOf[k][(t - 1) * tangentialColumn + m];
    // The working vectors as one solve at a time leaves them, after the
    // last control point's tangential factors.
    for (int k = 0; k <= N; ++k) {
        rhs[k] = factors[k][tangentialColumn + N];
        solution[k] = coefficientsOf[k][tangentialColumn + N];
    }

    for (int t = 1; t <= 2; ++t) {
        for (int m = 1; m <= M; ++m) {
            const float* g = tables.GSOL[t][m];
            // The terms of the sine sums, each product taken once.
            float sinTerm[kMaxUnknowns];
            for (int k = 2; k <= M; ++k) sinTerm[k] = g[k] * tables.STAB[k][m];
            // The cosine sums grow by one term per harmonic, in the same order.
            float cosSum = 0.0f;
            cosSum += g[0] * tables.CTAB[0][m];
            // pi / sin(phi_m), the first factor of every coefficient.
            const float scale = geom.PI / tables.STAB[1][m];
            for (int n = 1; n <= M; ++n) {
                cosSum += g[n] * tables.CTAB[n][m];
                float sinSum = 0.0f;
                for (int k = n + 1; k <= M; ++k) sinSum += sinTerm[k];
                tables.HMAT[t - 1][m][n] =
                    scale * (tables.STAB[n][m] * cosSum + tables.CTAB[n][m] * sinSum);
            }
        }
    }

    for (int m : {0, N}) EndPointCoefficients(m, N, tables);
    return true;
}

}  // namespace

namespace {

// gopt_1__ with the trailing vortices' pitch angles given explicitly (grid
// points 0..NUM), or from LAMW when `givenPitch` is null, and small angles
// lifted by the weight `lifting` (compute/lifting_line/induct.h).
int SolveLiftingLine(float* coefficients, int* num, int* numm1, float* collocation, float* rhs,
                     float* solution, float* circulation, int* pivots1, int* pivots2,
                     int* firstCall, const float* givenPitch, float lifting, VelocityScale scale) {
    const int N = *num;
    const int M = *numm1;
    if (N < 1 || N > kMaxNum || M != N - 1) {
        ERROR_FILE << "\n\n          NUM = " << N << ", NUMM1 = " << M << ": NUM MUST LIE IN 1.."
                   << kMaxNum << " AND NUMM1 = NUM - 1-PROGRAM HALTED";
        except_ = PROPRUN_COMPUTATION_FAILED;
        return 0;
    }
    int lo0 = 0;
    int lo1 = 1;
    if (*firstCall == 1) {
        *firstCall = 0;
        setup_();
        const int ld = N + 1;
        for (int n = 0; n <= N; ++n) {
            for (int m = 0; m <= N; ++m) collocation[n * ld + m] = gopt1_.GSOL[0][m][n];
            rhs[n] = 0.0f;
        }
        matrix_(num, collocation, rhs, solution, &lo0, pivots1);
        if (except_ != PROPRUN_OK) return 0;
    }

    // The wake helix advances at the forward speed plus the displacement
    // velocity, which is a fraction of the forward speed or, in the
    // tip-speed form of a design, of the tip speed.
    if (scale == VelocityScale::TipSpeed)
        geom_.LAMW = geom_.LAMBDA + geom_.WBAR;
    else
        geom_.LAMW = (1.0f + geom_.WBAR) * geom_.LAMBDA;
    if (!InducedVelocityTables(geom_, gopt1_, givenPitch, lifting, N, M, collocation, pivots1, rhs,
                               solution, except_))
        return 0;

    // Betz condition (optimum: the wake a rigid helix moving back at WBAR V):
    // ua + (LAMW / x) ut = WBAR at every control point, with ua, ut [units of V]
    // = sum n a_n HMAT / (1 - XHUB); solved for the a_n of G = sum a_n sin(n phi),
    // G = Gamma / (pi D V).
    if (s123_.CODE == 1 || s123_.CODE == 2) {
        for (int m = 1; m <= M; ++m) {
            const float xm = GridPointRadius(m);
            for (int n = 1; n <= M; ++n)
                circulation[(n - 1) * M + (m - 1)] =
                    static_cast<float>(n) *
                    (gopt1_.HMAT[0][m][n] + (geom_.LAMW / xm) * gopt1_.HMAT[1][m][n]);
            rhs[m - 1] = (1.0f - geom_.XHUB) * geom_.WBAR;
        }
        matrix_(numm1, circulation, rhs, solution, &lo1, pivots2);
        if (except_ != PROPRUN_OK) return 0;
        for (int n = 0; n < M; ++n) coefficients[n] = solution[n];
    }
    return 0;
}

}  // namespace

int gopt_1__(float* coefficients, int* num, int* numm1, float* collocation, float* rhs,
             float* solution, float* circulation, int* pivots1, int* pivots2, int* firstCall) {
    const bool anglesGiven = s123_.CODE == 3 || s123_.CODE == 4;
    // A design in the tip-speed form takes its flat helices as they are at
    // hover, the lift of small pitch angles fading in with J up to the
    // forward-speed form (as in the analysis, compute/analysis/wake_solve.cpp).
    const VelocityScale scale = CaseVelocityScale();
    const float lifting =
        scale == VelocityScale::TipSpeed ? geom_.PI * geom_.LAMBDA / kTipSpeedFormBelowJ : 1.0f;
    return SolveLiftingLine(coefficients, num, numm1, collocation, rhs, solution, circulation,
                            pivots1, pivots2, firstCall, anglesGiven ? gspec_.BETAG : nullptr,
                            lifting, scale);
}

int InducedVelocityTablesForPitch(float* coefficients, LiftingLineWork* work, const float* pitch,
                                  float lifting) {
    return SolveLiftingLine(coefficients, &s123_.NUM, &s123_.NUMM1, work->collocation, work->rhs,
                            work->solution, work->circulation, work->pivots1, work->pivots2,
                            &work->firstCall, pitch, lifting, CaseVelocityScale());
}

int gopt_1__(float* coefficients, LiftingLineWork* work) {
    return gopt_1__(coefficients, &s123_.NUM, &s123_.NUMM1, work->collocation, work->rhs,
                    work->solution, work->circulation, work->pivots1, work->pivots2,
                    &work->firstCall);
}
