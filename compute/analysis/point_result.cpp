#include "compute/analysis/point_result.h"

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"

PointResult MakePointResult(const PointConditions& c, const SweepPoint& sweep,
                            const LoadList& loads, int k, float offset, const PointOutcome& o,
                            const PerfStations& s) {
    PointResult r;
    const StationFlow& flow = sweep.flow;
    const bool angleMode = c.angleMode;
    const float pi = geom_.PI;
    const float ct = loads.ct[k];
    const float cp = loads.cp[k];
    const float n = sweep.revolutions;
    const float d = c.diameter;
    r.beta = offset + c.referenceAngle;
    r.J = pi * flow.lambda;
    r.speed = flow.speed;
    r.rpm =
        flow.tipSpeedScaled() ? kSecondsPerMinute * n : kSecondsPerMinute * flow.speed / (d * r.J);
    r.tipSpeedScaled = flow.tipSpeedScaled();
    r.efficiency = o.efficiency;
    r.ct = ct;
    r.cp = cp;
    r.ctcor = ct;
    r.cpcor = cp;
    if (!angleMode && o.search.notpos == 0 && o.computed != 0.0f) {
        r.ctcor = ct * o.target / o.computed;
        r.cpcor = cp * o.target / o.computed;
    }
    const float thrustScale = c.density * n * n * d * d * d * d;
    const float powerScale = thrustScale * n * d;
    r.thrustN = ct * thrustScale;
    r.thrustLb = r.thrustN * kPoundsForcePerNewton;
    r.powerKW = cp * powerScale / kWattsPerKilowatt;
    r.powerHP = r.powerKW / kKilowattsPerHorsepower;
    r.target = angleMode ? 0.0f : loads.targets[k];
    if (!angleMode) {
        r.searched = o.computed;
        r.thrustTarget = c.thrustTarget;
        r.targetMissed = !MeetsSearchTolerance(o.computed, o.target);
    }
    r.largestWakeChange = o.pass.largestChange;
    r.flags.nwake = o.passes;
    r.flags.ncpitr = o.search.iterations;
    r.flags.ncperr = o.search.iterations > kMaxBladeAngleTries ? 1 : 0;
    r.flags.wakerr = o.search.gaveUp;
    r.flags.notpos = o.search.notpos;
    r.flags.lstall = o.pass.range.outside;
    r.flags.lgig = o.pass.range.above;
    // The warning describes the reported solution, not the iterates on the
    // way to it.
    for (int i = 1; i <= s123_.NUMM1; ++i)
        if (s.mach[i] > 1.0f) r.flags.mwarn = 1;
    return r;
}
