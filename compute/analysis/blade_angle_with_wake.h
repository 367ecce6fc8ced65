// The blade angle of a thrust or power target solved together with the
// wake: secant steps on the blade angle, each new angle's wake starting from
// the last one's. Where it does not meet the target, the point goes back to
// the blade-angle search (blade_angle_search.h) from its start.
#pragma once

#include "compute/analysis/analysis_state.h"
#include "compute/analysis/wake_solve.h"

// Where the last load of an advance ratio solved with its wake ended: its
// blade-angle offset (radians) and the slope dC/dtheta of its secant.
struct BladeAngleHint {
    bool valid = false;
    float angle = 0;
    float slope = 0;
};

// The blade-angle offset (radians) of load k's thrust (or power) target,
// loads->targets[k], solved together with the wake, starting from `hint`
// when it holds one (and leaving the solution's there); false when the
// analysis stopped (except_). *solved tells whether it met the target (the
// stations then hold that solution at *offset, its coefficients in
// loads->ct[k] and loads->cp[k]); else the point's start state is back.
bool SolveBladeAngleWithWake(WakeSolve* wake, LoadList* loads, int k, bool thrust,
                             BladeAngleHint* hint, float* offset, bool* solved);
