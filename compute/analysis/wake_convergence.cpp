#include "compute/analysis/wake_convergence.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "compute/analysis/oscillation_check.h"
#include "compute/analysis/perf_station.h"
#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/numerics/wake_acceleration.h"
#include "compute/polar/clcd.h"

namespace {

// Largest change of a wake angle allowed in pass q (the ladder of
// engine_constants.h).
float stepLimit(int q) {
    for (const WakeStepRung& rung : kWakeStepLadder)
        if (q >= rung.fromPass) return rung.limit;
    return kWakeStepLadder[std::size(kWakeStepLadder) - 1].limit;
}

}  // namespace

bool Check_Wake_Convergence(const Get_Performance_CLCD* look, PerfStations* s, const int* pass,
                            const float* newAngles, const float* offset, const StationFlow* flow,
                            WrapAround<float>* ring, WakePass* result,
                            WakeAngleAccelerator* accelerator) {
    const int q = *pass;
    const int n = s123_.NUM;
    const int m = n - 1;
    const float limit = stepLimit(q);

    *result = WakePass();
    float largest = 0.0f;
    ring->write(q, 0.0f);
    // The test counts the points from 2 on (the series swings most at the
    // hub end).
    const int firstTested = 2;
    for (int i = firstTested; i <= n; ++i) {
        const float change = newAngles[i] - gspec_.BETAG[i];
        if (std::fabs(change) > std::fabs(largest)) {
            largest = change;
            ring->write(q, change);
        }
    }
    // While the quasi-Newton steps go on, every point (the hub end's too) is
    // taken on to the polish tolerance: a wake settled that far no longer
    // depends on the path that led to it.
    float largestAll = 0.0f;
    for (int i = 0; i <= n; ++i)
        largestAll = std::max(largestAll, std::fabs(newAngles[i] - gspec_.BETAG[i]));
    const bool settled = accelerator != nullptr && accelerator->engaged()
                             ? largestAll < kWakePolishTolerance
                             : std::fabs(largest) < kWakeTolerance;
    // A quasi-Newton step while the wake still moves (wake_acceleration.h);
    // else, and on the pass that settles it, the fixed-point iteration on
    // the wake angles [rad], under-relaxed by half and capped by the pass's
    // step limit.
    float accelerated[kGridSize];
    const bool quasiNewton = accelerator != nullptr && !settled &&
                             accelerator->step(gspec_.BETAG, newAngles, n + 1, 0, accelerated);
    for (int i = 0; i <= n; ++i) {
        const float old = gspec_.BETAG[i];
        const float change = newAngles[i] - old;
        gspec_.BETAOLD[i] = old;
        if (quasiNewton)
            gspec_.BETAG[i] = accelerated[i];
        else
            gspec_.BETAG[i] = std::fabs(change) < limit ? old + 0.5f * change
                                                        : old + std::copysign(limit, change);
    }
    result->largestChange = largest;

    AlphaRangeFlags& range = result->range;
    for (int i = 1; i <= m; ++i) {
        const float alpha = s->twist[i] + *offset - gspec_.BETAG[i];
        s->alpha[i] = alpha;
        if (alpha > 0.8f * s->alphaClMax[i] || alpha < 0.8f * s->alphaClMin[i]) range.nearLimit = 1;
        if (alpha >= s->alphaClMax[i] || alpha <= s->alphaClMin[i]) range.outside = 1;
        if (q > 3) {
            if (alpha >= amxum_.AMAX) range.above = 1;
            if (alpha < amxum_.AMIN) range.below = 1;
        }
        s->cl[i] = StationLift(look, s, i, alpha, *flow);
    }

    if (!settled) {
        // The wake still moves: the stations' local speeds follow it. The
        // speed is the resultant of this pass's velocity triangle, axial
        // U(axial(w) + ua) and tangential U(rotational(x) - ut). Dividing the axial
        // part by the sine of the relaxed wake angle instead mixes two passes:
        // where the step limit holds the angle back, the quotient swings far
        // from the resultant (even below zero), the Reynolds and Mach numbers
        // follow it, and on wide blades the lift alternates from station to
        // station. Once the wake settles the two agree.
        for (int i = 1; i <= m; ++i) {
            const float axial = flow->axial(behind_.VELDED[i]) + s->ua[i];
            const float tangential = flow->rotational(s->x[i]) - s->ut[i];
            const float speed =
                flow->referenceSpeed() * std::sqrt(axial * axial + tangential * tangential);
            s->reynolds[i] = speed * s->chord[i] / flow->viscosity;
            s->mach[i] = speed / flow->soundSpeed;
            get_rynld_and_mach_DB_index(&s->reynolds[i], &s->mach[i], &s->reyIndex[i],
                                        &s->machIndex[i], s->flags[i]);
        }
    }

    bool oscillating = false;
    if (q >= kMaxWakePasses - 9) {
        const int start = 7;
        const float tolerance = kWakeTolerance;
        const float factor = 6.0f;
        oscillating = Check_for_oscillations(&start, &q, &tolerance, ring, &factor);
    }
    return q >= kMaxWakePasses || settled || oscillating;
}
