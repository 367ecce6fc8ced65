#include "compute/geometry/section_choice.h"

#include <algorithm>
#include <cmath>

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/polar/clcd.h"

namespace {

constexpr float kStallLowering = 0.97f;  // design CL above stall -> 0.97 of it
// Each lowering at least shrinks |CL| by 3 %, so a station settles after few
// lowerings; the cap only guards against tables that defeat that argument.
constexpr int kMaxStallLowerings = 100;
constexpr float kLiftTolerance = kAngleSearchTolerance;  // lift match of the camber search

}  // namespace

float interpolate_camber(float* drag, int* index, float* cambers) {
    const int k = *index;
    const float* y = drag;
    const float* x = cambers;
    const float h1 = std::fabs(x[k] - x[k - 1]);
    const float h2 = std::fabs(x[k] - x[k + 1]);
    float q = h1, r = y[k - 1], s = y[k + 1];
    if (h2 > h1) {
        s = y[k] + (y[k + 1] - y[k]) * h1 / h2;
    } else if (h1 > h2) {
        q = h2;
        r = y[k] + (y[k - 1] - y[k]) * h2 / h1;
    }
    const float curvature = r + s - 2.0f * y[k];
    // Drag that does not rise on both sides has no vertex: keep the winner.
    if (!(curvature > 0.0f)) return x[k];
    return x[k] + (r - s) / (2.0f * curvature) * q;
}

int get_optimum_camb_DB_index(Get_Design_CLCD* lookup, int* station, int* tcIndex, int* reyIndex,
                              float* clDesign, int32_t* ncamb, float* cambdb, int* bestIndex,
                              float* cdmin, float* camber) {
    const int count = std::min<int>(*ncamb, kMaxPolarGrid);
    float drag[kMaxPolarGrid + 1] = {};
    float cambers[kMaxPolarGrid + 1] = {};
    float least = kNoDrag;
    int best = 1;
    for (int c = 1; c <= count; ++c) {
        cambers[c] = cambdb[c - 1];
        float low = kCamberSearchLowAngle, high = kCamberSearchHighAngle, alpha = 0.0f;
        for (int evaluation = 1; evaluation <= 49; ++evaluation) {
            alpha = (low + high) / 2.0f;
            const float lift = LiftAt(lookup, *station, *reyIndex, c, *tcIndex, alpha);
            if (std::fabs(lift - *clDesign) <= kLiftTolerance) break;
            if (lift < *clDesign)
                low = alpha;
            else
                high = alpha;
        }
        const int set = 2;
        drag[c] = lookup->get_design_CLCD(*station, set, *reyIndex, c, *tcIndex, alpha);
        if (drag[c] < least) {
            least = drag[c];
            best = c;
        }
    }
    *bestIndex = best;
    *cdmin = least;
    if (count < 1) {
        *camber = 0.0f;
    } else if (best == 1 || best == count) {
        *camber = cambers[best];
    } else {
        *camber = interpolate_camber(drag, &best, cambers);
    }
    return 0;
}

float get_stall_cl(Get_Design_CLCD* lookup, int* station, int* reyIndex, int* cambIndex,
                   int* tcIndex, int* kind) {
    const int count = std::min<int>(shape_.NALPHA[0], kMaxPolarAngles);
    if (count <= 1) return 0.0f;
    auto lift = [&](int i) {
        return LiftAt(lookup, *station, *reyIndex, *cambIndex, *tcIndex, shape_.ALPHADB[i - 1][0]);
    };
    const int first =
        FirstLiftNotNegative(lookup, *station, *reyIndex, *cambIndex, *tcIndex, count);
    if (first <= 1) return 0.0f;

    const int from = *kind == 1 ? first - 1 : 1;
    const int to = *kind == 1 ? count - 1 : first - 2;
    // A peak of |CL|: a value that does not exceed the running maximum.
    float runningMax = 0.0f, result = 0.0f;
    for (int i = from; i <= to; ++i) {
        const float v = std::fabs(lift(i));
        if (v > runningMax)
            runningMax = v;
        else if (runningMax > result)
            result = runningMax;
    }
    if (result > 0.0f) return *kind == 1 ? result : -result;
    return *kind == 1 ? lift(count) : lift(1);
}

int ComputeSections(float* cl, float* chords, float a, float nu, float* cdmin, float* camber,
                    float* stallCl, int* liftAdjusted, float* reynolds, float* mach, float* tc,
                    uint16_t* flags, const StationInflow& inflow, AttackBracket bracket,
                    bool* stallMissing) {
    Get_Design_CLCD* lookup = Get_CLCD;
    for (int k = 1; k <= shape_.NSTA; ++k) {
        int reyIndex = 1, machIndex = 1, tcIndex = 1, cambIndex = 1;
        float limit = 0.0f;
        for (int lowering = 0;; ++lowering) {
            const float W = inflow.W[k];
            reynolds[k] = W * chords[k] / nu;
            mach[k] = W / a;
            get_rynld_and_mach_DB_index(&reynolds[k], &mach[k], &reyIndex, &machIndex, flags[k]);
            if (except_ != PROPRUN_OK) return except_;
            singleread_.MACHINDEX[k] = machIndex;
            get_nearest_tbyc_DB_index(&tc[k], &tcIndex);
            if (except_ != PROPRUN_OK) return except_;
            get_optimum_camb_DB_index(lookup, &k, &tcIndex, &reyIndex, &cl[k], &shape_.NCAMB,
                                      shape_.CAMBDB, &cambIndex, &cdmin[k], &camber[k]);
            if (except_ != PROPRUN_OK) return except_;

            int positive = 1, negative = 2;
            const float clPlus =
                get_stall_cl(lookup, &k, &reyIndex, &cambIndex, &tcIndex, &positive);
            const float clMinus =
                get_stall_cl(lookup, &k, &reyIndex, &cambIndex, &tcIndex, &negative);
            if (clPlus == 0.0f || clMinus == 0.0f) {
                // Without a stall limit the station's section cannot be
                // placed: the warning names the cause and what sets it; the
                // station and those after it are written as not computed,
                // and the host refuses such a candidate naming them.
                ERROR_FILE << "\nWARNING: no stall lift coefficient at station " << k << " (r/R "
                           << shape_.XSTA[k] << "), t/c " << tc[k] << ", camber " << camber[k]
                           << ", Reynolds number " << reynolds[k] << ", design lift coefficient "
                           << cl[k]
                           << ": this and later stations not computed; thinner section (t/D, "
                              "minimum thickness), higher Reynolds number (chords, RPM) or lower "
                              "lift coefficient needed\n";
                *stallMissing = true;
                return 0;
            }
            limit = cl[k] >= 0.0f ? clPlus : clMinus;
            stallCl[k] = limit;
            if (!(std::fabs(cl[k]) > std::fabs(limit)) || lowering >= kMaxStallLowerings) break;
            *liftAdjusted = 1;
            const float oldCl = cl[k];
            cl[k] = kStallLowering * limit;
            chords[k] = chords[k] * (oldCl / cl[k]);
            tc[k] = shape_.TSTA[k] / chords[k];
        }

        const float alpha =
            DesignAttackAngle(lookup, k, reyIndex, cambIndex, tcIndex, cl[k], bracket);
        shape_.CSTA[k] = chords[k];
        // Blade angle (twist) = inflow angle + attack angle of the design lift [rad].
        shape_.BSTA[k] = inflow.beta[k] + alpha;
    }
    return 0;
}
