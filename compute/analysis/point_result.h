// The reported result of one analysed operating point: the coefficients,
// their dimensional values and the flags of its wake and blade-angle search.
#pragma once

#include "compute/analysis/analysis_state.h"
#include "compute/analysis/ctcp_convergence.h"
#include "compute/analysis/wake_convergence.h"

// How the wake solve and blade-angle search of a point ended.
struct PointOutcome {
    PointSearchState search;
    WakePass pass;       // the last wake pass
    int passes = 0;      // of the last wake solve
    float computed = 0;  // searched coefficient of the last try
    float target = 0;    // its target
    float efficiency = 0;
};

// What the operating block gives the point's result.
struct PointConditions {
    bool angleMode;
    bool thrustTarget;
    float density;         // kg/m^3
    float diameter;        // m
    float referenceAngle;  // radians
};

// The result of load k at sweep point `sweep` and blade-angle offset
// `offset` (radians), its coefficients in loads.ct[k], loads.cp[k] and its
// stations in `s`.
PointResult MakePointResult(const PointConditions& c, const SweepPoint& sweep,
                            const LoadList& loads, int k, float offset, const PointOutcome& o,
                            const PerfStations& s);
