#include "compute/analysis/blade_angle_with_wake.h"

#include <algorithm>

#include "compute/analysis/ctcp_convergence.h"
#include "compute/analysis/perf_station.h"
#include "compute/base/engine_state.h"

namespace {

// Blade-angle tries of the blade angle solved with the wake, the first
// step's size and the largest step (degrees).
constexpr int kCoupledBladeAngleTries = 8;
constexpr float kOpeningStepDeg = 3.0f;
constexpr float kCoupledStepDeg = 6.0f;

}  // namespace

bool SolveBladeAngleWithWake(WakeSolve* wake, LoadList* loads, int k, bool thrust,
                             BladeAngleHint* hint, float* offset, bool* solved) {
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
    PerfStations& s = *wake->work().stations;
    const StationFlow& flow = wake->flow();
    const float diameter = wake->work().diameter;
    const int m = s123_.NUMM1;
    const float start = *offset;
    const float target = loads->targets[k];
    const float degree = geom_.PI / 180.0f;
    *solved = false;
    float angle = hint->valid ? hint->angle : start;
    float slope = hint->valid ? hint->slope : 0.0f;
    float previousAngle = 0.0f, previousCoefficient = 0.0f;
    for (int attempt = 0; attempt < kCoupledBladeAngleTries; ++attempt) {
        if (angle != start || attempt > 0) wake->continueLoad(angle);
        WakePass pass;
        int passes = 0;
        if (!wake->solve(angle, &pass, &passes)) return false;
        if (passes >= kMaxWakePasses) break;
        float efficiency = 0.0f;
        get_thrust_torque(&s, &m, gspec_.BETAG, behind_.VELDED, &flow, &diameter, &geom_.NBLADE,
                          &loads->ct[k], &loads->cp[k], &efficiency);
        const float coefficient = thrust ? loads->ct[k] : loads->cp[k];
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
    wake->prepareLoad(start, false);
    return true;
}
