#include "compute/analysis/blade_input.h"

#include <string>

#include "compute/base/deck_reader.h"
#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/lifting_line/grid_radius.h"
#include "compute/lifting_line/loading_integrals.h"
#include "compute/numerics/gauss_rule.h"
#include "compute/numerics/interpolate.h"
#include "compute/polar/clcd.h"

bool ReadBladeGeometry(BladeGeometry* geometry) {
    BladeGeometry& g = *geometry;
    g = BladeGeometry();
    float referenceAngleDeg = 0.0f;
    if (!ReadDeckInt(&g.count, "the number of geometry points")) return false;
    if (g.count < 2 || g.count > kMaxGeometryPoints) {
        ReportDeckValue("the number of geometry points", std::to_string(g.count),
                        ("must lie in 2.." + std::to_string(kMaxGeometryPoints)).c_str());
        return false;
    }
    if (!ReadDeckFloat(&g.referenceRadius, "the reference radius of the geometry") ||
        !ReadDeckFloat(&referenceAngleDeg, "the reference blade angle of the geometry"))
        return false;
    g.referenceRadius *= 100.0f;
    g.referenceAngle = referenceAngleDeg * geom_.PI / 180.0f;
    for (int i = 1; i <= g.count; ++i) {
        if (!ReadDeckFloat(&g.x[i], "the radius of a geometry point") ||
            !ReadDeckFloat(&g.chordByD[i], "the chord/D of a geometry point") ||
            !ReadDeckFloat(&g.camber[i], "the camber of a geometry point") ||
            !ReadDeckFloat(&g.tbyc[i], "the t/c of a geometry point") ||
            !ReadDeckFloat(&g.twistDeg[i], "the twist of a geometry point"))
            return false;
        if (i > 1 && g.x[i] < g.x[i - 1]) {
            const std::string field = "the radius of geometry point " + std::to_string(i);
            ReportDeckValue(field.c_str(), g.x[i],
                            "must not be below the radius of the point before it");
            return false;
        }
    }
    return true;
}

bool PlaceStations(BladeGeometry* geometry, PerfStations* stations) {
    PerfStations& s = *stations;
    BladeGeometry& g = *geometry;
    const int n = s123_.NUM;
    int m = s123_.NUMM1;
    const float xh = geom_.XHUB;
    for (int i = 0; i <= n; ++i) {
        gopt1_.PHI[i] = static_cast<float>(i) * geom_.PI / static_cast<float>(n);
        s.x[i] = RadiusAtAngle(gopt1_.PHI[i]);
    }
    s.x[0] = xh;
    s.x[n] = 1.0f;

    int one = 1;
    auto toStations = [&](float* values, float* out) {
        line_1(g.x, values, s.x, out, &m, &g.count, &one, &one);
        return except_ == PROPRUN_OK;
    };
    float* chordByD = g.stationChordByD;
    if (!toStations(g.chordByD, chordByD) || !toStations(g.camber, s.camber) ||
        !toStations(g.tbyc, s.tbyc) || !toStations(g.twistDeg, g.stationTwistDeg))
        return false;

    // Activity factor from the chord at the Gauss radii, with the chord held
    // at the hub and falling to zero at the tip.
    chordByD[0] = chordByD[1];
    chordByD[n] = 0.0f;
    float gaussX[kMaxGauss] = {};
    float gaussChord[kMaxGauss] = {};
    int last = gauss_.NGAUSS - 1;
    int zero = 0;
    int lastGrid = n;
    for (int f = 0; f < gauss_.NGAUSS; ++f) gaussX[f] = GaussRadius(gauss_.GABSC[f], xh);
    interpolate_quadratic(s.x, chordByD, gaussX, gaussChord, &last, &lastGrid, &zero, &zero);
    if (except_ != PROPRUN_OK) return false;
    float computed = 0.0f;
    float hub = xh;
    afcalz_(&computed, &hub, &gauss_.NGAUSS, gaussChord, gauss_.GWGHT, gaussX);
    g.activityFactor = computed;
    g.ownActivityFactor = computed;
    if (geom_.AFTARGET != 0.0f) {
        if (!(computed > 0.0f)) {
            ReportDeckValue("the activity factor of the geometry", computed,
                            "must be positive to scale the chords to the prescribed one");
            return false;
        }
        const float ratio = geom_.AFTARGET / computed;
        for (int i = 0; i <= n; ++i) chordByD[i] *= ratio;
        for (int i = 1; i <= g.count; ++i) g.chordByD[i] *= ratio;
        g.activityFactor = geom_.AFTARGET;
    }

    for (int i = 1; i <= m; ++i)
        get_tbyc_and_camb_DB_index(&s.tbyc[i], &s.camber[i], &s.tcIndex[i], &s.cambIndex[i],
                                   s.flags[i]);
    return true;
}

void SetStationChordsAndTwists(const BladeGeometry& g, float diameter, PerfStations* s) {
    for (int i = 0; i <= s123_.NUM; ++i) s->chord[i] = g.stationChordByD[i] * diameter;
    for (int i = 1; i <= s123_.NUMM1; ++i) {
        s->twist[i] = g.stationTwistDeg[i] * (geom_.PI / 180.0f);
        // c/r = (c/D) D / (x D/2)
        s->chordByRadius[i] = 2.0f * g.stationChordByD[i] / s->x[i];
    }
}

bool CheckOperatingBlock(const OperatingBlock& b) {
    const struct {
        const char* field;
        float value;
    } positive[] = {{"the diameter of an operating-point block", b.diameter},
                    {"the density of an operating-point block", b.density},
                    {"the speed of sound of an operating-point block", b.soundSpeed},
                    {"the kinematic viscosity of an operating-point block", b.kinematicViscosity}};
    for (const auto& p : positive) {
        if (!(p.value > 0.0f)) {
            ReportDeckValue(p.field, p.value, "must be positive");
            return false;
        }
    }
    if (b.speed == 0.0f) {
        ReportDeckValue("the forward speed of an operating-point block", b.speed,
                        "must not be 0 (positive: forward speed, negative: minus the "
                        "revolutions per second)");
        return false;
    }
    return true;
}

bool MakeSweepPoint(const OperatingBlock& b, int j, SweepPoint* point) {
    SweepPoint& p = *point;
    p = SweepPoint();
    const float pi = geom_.PI;
    const float requested = b.advanceStart + static_cast<float>(j - 1) * b.advanceStep;
    const bool fixedRpm = b.speed <= 0.0f;
    p.flow.soundSpeed = b.soundSpeed;
    p.flow.viscosity = b.kinematicViscosity;
    if (requested >= 0.0f && requested < kTipSpeedFormBelowJ / pi) {
        // Low advance ratio down to static: the tip-speed form at the
        // requested ratio itself. The rotation is the given one, or that of
        // the given forward speed at this ratio.
        if (!fixedRpm && !(requested > 0.0f)) {
            ReportDeckValue("the advance ratio of a point at a fixed forward speed", pi * requested,
                            "must be positive (a static point is given by its RPM)");
            return false;
        }
        p.revolutions = fixedRpm ? -b.speed : b.speed / (pi * requested * b.diameter);
        p.flow.scale = VelocityScale::TipSpeed;
        p.flow.lambda = requested;
        p.flow.tipSpeed = pi * p.revolutions * b.diameter;
        p.flow.speed = fixedRpm ? requested * p.flow.tipSpeed : b.speed;
        p.flow.stallDelayShare = 1.0f - pi * requested / kTipSpeedFormBelowJ;
        return true;
    }
    // The forward-speed form. A negative advance ratio (the propeller moving
    // backwards) is outside what the analysis models; it is analysed at the
    // smallest ratio of this form, as always.
    const float floor = kTipSpeedFormBelowJ / pi;
    float lambda = requested;
    float speed = b.speed;
    if (requested <= floor) {
        lambda = floor;
        if (!fixedRpm && requested > 0.0f) speed = b.speed * (lambda / requested);
    }
    if (fixedRpm) speed = pi * lambda * (-b.speed) * b.diameter;
    p.flow.lambda = lambda;
    p.flow.speed = speed;
    p.revolutions = speed / (pi * lambda * b.diameter);
    return true;
}
