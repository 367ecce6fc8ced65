#include "compute/analysis/perf_station.h"

#include <algorithm>
#include <cmath>

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/lifting_line/loading_integrals.h"
#include "compute/numerics/interpolate.h"
#include "compute/polar/clcd.h"
#include "compute/polar/rotational_stall_delay.h"

namespace {

constexpr int kLift = 1;
// Half width of the incidence range about 0 over which a section's
// attached-flow lift slope is taken (radians, 2.9 degrees).
constexpr float kAttachedSecant = 0.05f;

float lift(const Get_Performance_CLCD* look, const PerfStations& s, int i, float alpha) {
    return look->get_perf_CLCD(i, alpha, s.reyIndex[i], s.machIndex[i], s.cambIndex[i],
                               s.tcIndex[i], kLift);
}

// Extremum of the lift of station i searched from zero incidence in the
// direction of `sign` (+1 maximum up to AMAX, -1 minimum down to AMIN).
void searchLiftLimit(const Get_Performance_CLCD* look, const PerfStations& s, int i, float sign,
                     float bound, float tolerance, float* alphaOut, float* clOut) {
    float alpha = 0.0f;
    float step = kLiftLimitFirstStep;
    float cl = lift(look, s, i, alpha);
    auto inside = [&](float a) { return sign > 0 ? a < bound : a > bound; };
    while (inside(alpha) && step > tolerance) {
        float next = alpha + sign * step;
        if (!inside(next)) next = bound;
        const float clNext = lift(look, s, i, next);
        const bool passed = sign > 0 ? clNext < cl : clNext > cl;
        if (passed && step >= tolerance) {
            step *= 0.5f;
            alpha -= sign * step;
            cl = lift(look, s, i, alpha);
        } else {
            alpha = next;
            cl = clNext;
        }
    }
    *alphaOut = alpha;
    *clOut = cl;
}

}  // namespace

int initmr_(PerfStations* s, const int* count, const int* withEnds, const float* deficit,
            float* wakeAngles, const StationFlow* flow) {
    for (int i = 1; i <= *count; ++i) {
        const float axial = flow->axial(deficit[i]);
        const float tangential = flow->rotational(s->x[i]);
        float square = axial * axial + tangential * tangential;
        const float speed = flow->referenceSpeed() * sqrtx(&square);
        s->mach[i] = speed / flow->soundSpeed;
        s->reynolds[i] = speed * s->chord[i] / flow->viscosity;
        get_rynld_and_mach_DB_index(&s->reynolds[i], &s->mach[i], &s->reyIndex[i], &s->machIndex[i],
                                    s->flags[i]);
        wakeAngles[i] = InflowAngle(*flow, axial, tangential);
    }
    if (*withEnds) {
        for (int i : {0, *count + 1})
            wakeAngles[i] = InflowAngle(*flow, flow->axial(deficit[i]), flow->rotational(s->x[i]));
    }
    return 0;
}

float StationLift(const Get_Performance_CLCD* look, PerfStations* s, int i, float alpha,
                  const StationFlow& flow) {
    float cl = lift(look, *s, i, alpha);
    s->liftRotation[i] = 0.0f;
    s->dragRotation[i] = 0.0f;
    const float share = flow.stallDelayShare;
    if (!(share > 0.0f)) return cl;
    // The attached-flow lift line of the section at its Reynolds and Mach
    // numbers: the secant over +-kAttachedSecant about zero incidence.
    const float below = lift(look, *s, i, -kAttachedSecant);
    const float above = lift(look, *s, i, kAttachedSecant);
    const float slope = (above - below) / (2.0f * kAttachedSecant);
    if (!(slope > 0.0f)) return cl;
    const float zeroLift = -kAttachedSecant - below / slope;
    const SectionIncrement d =
        RotationalStallDelay(s->chordByRadius[i], alpha, zeroLift, slope, cl);
    s->liftRotation[i] = share * d.lift;
    s->dragRotation[i] = share * d.drag;
    return cl + s->liftRotation[i];
}

float InflowAngle(const StationFlow& flow, float axial, float tangential) {
    if (flow.tipSpeedScaled()) return std::atan2(axial, tangential);
    return std::atan(axial / tangential);
}

int compute_clmax(const Get_Performance_CLCD* look, PerfStations* s, const int* count,
                  const float* tolerance) {
    for (int i = 1; i <= *count; ++i) {
        searchLiftLimit(look, *s, i, 1.0f, amxum_.AMAX, *tolerance, &s->alphaClMax[i],
                        &s->clMax[i]);
        searchLiftLimit(look, *s, i, -1.0f, amxum_.AMIN, *tolerance, &s->alphaClMin[i],
                        &s->clMin[i]);
    }
    return 0;
}

int initcl_(const Get_Performance_CLCD* look, PerfStations* s, const int* count, float* wakeAngles,
            const float* offset) {
    const int m = *count;
    float hubShift = 0.0f;
    float tipShift = 0.0f;
    for (int i = 1; i <= m; ++i) {
        const float geometric = s->twist[i] + *offset - wakeAngles[i];
        const float alpha = std::min(0.5f * geometric, 0.75f * s->alphaClMax[i]);
        s->alpha[i] = alpha;
        s->cl[i] = lift(look, *s, i, alpha);
        wakeAngles[i] = s->twist[i] + *offset - alpha;
        if (i == 1) hubShift = geometric - alpha;
        if (i == m) tipShift = geometric - alpha;
    }
    wakeAngles[0] += hubShift;
    wakeAngles[m + 1] += tipShift;
    return 0;
}

int initl2_(const Get_Performance_CLCD* look, PerfStations* section, const float* phi,
            const float* phi1, const float* firstLoad, float* alpha) {
    float a = std::min(*phi - *phi1, 0.8f * section->alphaClMax[1]);
    float cl = lift(look, *section, 1, a);
    const bool positive = *firstLoad > 0.0f;
    const float target = positive ? 0.3f : -0.5f;
    if (positive ? cl <= 0.3f : cl >= -0.5f) {
        a += (target - cl) / 6.0f;
        cl = lift(look, *section, 1, a);
    }
    section->alpha[1] = a;
    section->cl[1] = cl;
    *alpha = a;
    return 0;
}

int strt75_(const Get_Performance_CLCD* look, PerfStations* section, const StartAngleInputs* in,
            float* startAngles) {
    PerfStations& s = *section;
    float xt[2] = {0.0f, in->referenceRadius / 100.0f};
    int one = 1;
    int firstS = 1;
    int lastS = in->count;
    auto atReference = [&](const float* values, float* out) {
        interpolate_quadratic(const_cast<float*>(in->x), const_cast<float*>(values), xt, out, &one,
                              &lastS, &firstS, &one);
        return except_ == PROPRUN_OK;
    };
    s.x[1] = xt[1];
    float chordByD[2] = {};
    float twistDeg[2] = {};
    if (!atReference(in->tbyc, s.tbyc) || !atReference(in->camber, s.camber) ||
        !atReference(in->chordByD, chordByD) || !atReference(in->twistDeg, twistDeg))
        return 0;
    s.chord[1] = chordByD[1] * in->diameter;
    s.twist[1] = twistDeg[1] * geom_.PI / 180.0f;

    float deficit[3] = {};
    if (behind_.IFLOW == 1) {
        int firstGrid = 0;
        int lastGrid = in->num;
        interpolate_quadratic(const_cast<float*>(in->gridX), const_cast<float*>(in->deficit), xt,
                              deficit, &one, &lastGrid, &firstGrid, &one);
        if (except_ != PROPRUN_OK) return 0;
    }
    get_tbyc_and_camb_DB_index(&s.tbyc[1], &s.camber[1], &s.tcIndex[1], &s.cambIndex[1],
                               s.flags[1]);

    const float tolerance = 0.005f;
    const int noEnds = 0;
    for (int j = 1; j <= in->advanceCount; ++j) {
        const StationFlow& flow = in->flows[j];
        float wake[3] = {};
        initmr_(section, &one, &noEnds, deficit, wake, &flow);
        compute_clmax(look, section, &one, &tolerance);
        const float phi = std::atan((1.0f - deficit[1]) * flow.lambda / s.x[1]);
        float alpha = 0.0f;
        initl2_(look, section, &phi, &wake[1], &in->firstLoad, &alpha);
        startAngles[j] = alpha + phi;
    }
    return 0;
}

int get_thrust_torque(PerfStations* s, const int* count, const float* wakeAngles,
                      const float* deficit, const StationFlow* flow, const float* diameter,
                      const int* blades, float* ct, float* cp, float* efficiency) {
    const int m = *count;
    const int n = m + 1;
    for (int i = 1; i <= m; ++i) {
        const float axial = flow->axial(deficit[i]) + s->ua[i];
        const float tangential = flow->rotational(s->x[i]) - s->ut[i];
        const float w2 = axial * axial + tangential * tangential;
        const float c = std::cos(wakeAngles[i]);
        const float sn = std::sin(wakeAngles[i]);
        const float chordByD = s->chord[i] / *diameter;
        // Blade-element loads: dT ~ (CL cos phi - CD sin phi) W^2 c, dQ ~ (CL sin phi
        // + CD cos phi) W^2 c x (W in units of V); integrated below into
        // CT = T / (rho n^2 D^4) = pi^2 lambda^2 B / 4 int, CP = P / (rho n^3 D^5).
        s->thrustGrad[i] = (s->cl[i] * c - s->cd[i] * sn) * w2 * chordByD;
        s->torqueGrad[i] = (s->cl[i] * sn + s->cd[i] * c) * w2 * chordByD * s->x[i];
    }
    s->thrustGrad[0] = 0.0f;
    s->thrustGrad[n] = 0.0f;
    s->torqueGrad[0] = s->torqueGrad[1];
    s->torqueGrad[n] = 0.5f * s->torqueGrad[m];

    float thrust = 0.0f;
    float torque = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float dx = s->x[i + 1] - s->x[i];
        thrust += 0.5f * (s->thrustGrad[i] + s->thrustGrad[i + 1]) * dx;
        torque += 0.5f * (s->torqueGrad[i] + s->torqueGrad[i + 1]) * dx;
    }
    const float pi = geom_.PI;
    const float b = static_cast<float>(*blades);
    const float u = flow->unitRatio();
    *ct = pi * pi * u * u * b / 4.0f * thrust;
    *cp = pi * pi * pi * u * u * b / 4.0f * torque;
    *efficiency = *cp != 0.0f ? pi * flow->lambda * *ct / *cp : 0.0f;
    return 0;
}
