#include "compute/analysis/ctcp_convergence.h"

#include <cmath>
#include <cstring>

#include "compute/analysis/oscillation_check.h"
#include "compute/analysis/perf_station.h"
#include "compute/base/engine_state.h"

namespace {

constexpr float kOuterHalf = 0.5f;  // r/R from which the blade's outer half counts

// The relative deviation of `computed` from `target`; 1 for a target of 0,
// which only the absolute bound can meet.
float RelativeDeviation(float computed, float target) {
    return target != 0.0f ? std::fabs((computed - target) / target) : 1.0f;
}

}  // namespace

AlphaRangeFlags SearchRangeFlags(const PerfStations& s, const AlphaRangeFlags& all) {
    // Without forward speed the inboard sections of a propeller work beyond
    // their valid incidence as a rule (their twist is set for the flow of
    // flight), while the outer ones still gain load with blade angle. The
    // search's rule that a target below (above) the computed value cannot be
    // reached once a section is beyond the range therefore counts only the
    // outer half of the blade here.
    AlphaRangeFlags outer = all;
    outer.above = 0;
    outer.below = 0;
    for (int i = 1; i <= s123_.NUMM1; ++i) {
        if (s.x[i] < kOuterHalf) continue;
        if (s.alpha[i] >= amxum_.AMAX) outer.above = 1;
        if (s.alpha[i] < amxum_.AMIN) outer.below = 1;
    }
    return outer;
}

bool MeetsSearchTolerance(float computed, float target) {
    return std::fabs(computed - target) < kSearchAbsoluteTolerance ||
           RelativeDeviation(computed, target) < kSearchRelativeTolerance;
}

bool Check_CtCp_Convergence(const Get_Performance_CLCD* look, PerfStations* stations,
                            const float* cp, const float* ct, const float* targets, const int* k,
                            float* computed, float* target, float* relative, const char* mode,
                            const char* thrustWord, PointSearchState* search, const int* limit,
                            float* bladeAngle, float* offset, const float* referenceAngle,
                            const AlphaRangeFlags* range, const float* baseStep,
                            WrapAround<float>* ring) {
    *computed = std::strcmp(mode, thrustWord) == 0 ? ct[*k] : cp[*k];
    *target = targets[*k];
    const float d = *computed - *target;
    *relative = RelativeDeviation(*computed, *target);
    const bool converged = MeetsSearchTolerance(*computed, *target);

    PointSearchState& p = *search;
    if (!converged) {
        ++p.iterations;
        if (p.iterations <= *limit) {
            if (p.wakeUnconverged) {
                if (++p.unconvergedTries > 10) p.gaveUp = 1;
            } else {
                p.unconvergedTries = 0;
            }
        }
    }

    ring->write(p.iterations, d);
    bool oscillating = false;
    if (p.iterations > 13) {
        const int start = 5;
        const float tolerance = kSearchAbsoluteTolerance;
        const float factor = 6.0f;
        oscillating = Check_for_oscillations(&start, &p.iterations, &tolerance, ring, &factor) &&
                      *computed * *target >= 0.0f;
    }

    // A search that stops on an oscillation keeps the angle just solved, so
    // that the reported angle and radial tables belong to the reported
    // coefficients.
    if (!converged && p.iterations <= *limit && !p.gaveUp && !oscillating) {
        *bladeAngle = *offset + *referenceAngle;
        computeNewBladeAngle(&p.firstTry, range, &p.wakeUnconverged, &p.notpos, computed,
                             bladeAngle, target, referenceAngle, offset, baseStep, &p.iterations,
                             limit);
        if (p.notpos == 0) {
            const int m = s123_.NUMM1;
            initcl_(look, stations, &m, gspec_.BETAG, offset);
        }
    }
    if (p.notpos != 0 || p.gaveUp || p.iterations > *limit || oscillating) return false;
    return !converged;
}
