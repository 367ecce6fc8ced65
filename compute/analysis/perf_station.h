// Station routines of the performance analysis: the first inflow state of
// the blade stations, their lift limits, the first lift distribution, the
// starting blade angle from a representative section, and the thrust and
// power integrals.
//
// Station arrays are those of PerfStations (compute/analysis/perf_stations.h): grid
// points 0..count+1 when the hub and tip ends take part, stations 1..count.
#pragma once

#include "compute/analysis/perf_stations.h"
#include "compute/base/velocity_scale.h"

class Get_Performance_CLCD;

// Flow of the current advance ratio. Its `scale` names the speed U
// (compute/base/velocity_scale.h) of the stations' velocities (and of the
// circulation, Gamma/(pi D U)).
struct StationFlow {
    float speed = 0;       // forward speed V, m/s
    float soundSpeed = 0;  // m/s
    float viscosity = 0;   // kinematic viscosity, m^2/s
    float lambda = 0;      // advance ratio over pi: V/(Omega R)
    VelocityScale scale = VelocityScale::ForwardSpeed;
    float tipSpeed = 0;  // Omega R = pi n D, m/s (TipSpeed scale only)
    // Weight of the rotational stall delay of the sections' polars: 1 at
    // J = 0, falling linearly to 0 at kTipSpeedFormBelowJ, and 0 in the
    // forward-speed form.
    float stallDelayShare = 0;

    bool tipSpeedScaled() const { return scale == VelocityScale::TipSpeed; }
    // U in m/s.
    float referenceSpeed() const { return tipSpeedScaled() ? tipSpeed : speed; }
    // U/(Omega R): lambda for the forward-speed form, 1 for the tip-speed form.
    // The rotational speed of radius x is x / unitRatio() in units of U, the
    // circulation equations' right-hand side carries 1/unitRatio() and the
    // load integrals unitRatio()^2.
    float unitRatio() const { return tipSpeedScaled() ? 1.0f : lambda; }
    // Undisturbed axial velocity V(1 - w) in units of U.
    float axial(float deficit) const {
        return tipSpeedScaled() ? lambda * (1.0f - deficit) : 1.0f - deficit;
    }
    // Rotational velocity Omega r of radius x (fraction of the tip radius) in
    // units of U.
    float rotational(float x) const { return x / unitRatio(); }
};

// Lift of station i at the angle of attack alpha [rad]: the section's polar
// plus its rotational stall delay weighted by flow.stallDelayShare. Keeps the
// delay's lift and drag in s->liftRotation[i] and s->dragRotation[i] (0
// where the share is 0), for the drag of the same incidence.
float StationLift(const Get_Performance_CLCD* look, PerfStations* s, int i, float alpha,
                  const StationFlow& flow);

// Inflow angle atan(axial / tangential) of a velocity triangle. The tip-speed
// form can meet 0/0 (no forward speed at the axis of a hubless blade): the
// angle is then 0.
float InflowAngle(const StationFlow& flow, float axial, float tangential);

// Signed-root local speed, Mach and Reynolds numbers (with their polar
// indices) of stations 1..*count, and their undisturbed wake angles
// atan((1 - w)/(x/lambda)) into wakeAngles. With *withEnds set, the hub
// (point 0) and tip (point *count+1) angles too. `deficit` is the axial
// velocity defect w per point.
int initmr_(PerfStations* s, const int* count, const int* withEnds, const float* deficit,
            float* wakeAngles, const StationFlow* flow);

// Angles and values of maximum and minimum lift of stations 1..*count,
// searched from zero incidence up to AMAX and down to AMIN in steps of 3
// degrees, halved near the extremum until they fall below *tolerance.
int compute_clmax(const Get_Performance_CLCD* look, PerfStations* s, const int* count,
                  const float* tolerance);

// First lift distribution for the blade angle offset *offset: each station
// takes half its geometric incidence, at most 0.75 of the angle of maximum
// lift, and its wake angle follows; the hub and tip angles move with
// stations 1 and *count.
int initcl_(const Get_Performance_CLCD* look, PerfStations* s, const int* count, float* wakeAngles,
            const float* offset);

// Incidence of the representative section (station 1 of `section`) for the
// inflow angle *phi: starts at *phi - *phi1, at most 0.8 of the angle of
// maximum lift, corrected once towards a lift of 0.3 (or -0.5 when
// *firstLoad is not positive). Leaves the lift in section->cl[1].
int initl2_(const Get_Performance_CLCD* look, PerfStations* section, const float* phi,
            const float* phi1, const float* firstLoad, float* alpha);

// What strt75_ needs of the blade: the geometry points (indexed from 1,
// chord as a fraction of the diameter, twist in degrees), the grid points
// 0..num with their axial velocity defect, and the advance-ratio sweep.
struct StartAngleInputs {
    const float* x;
    const float* chordByD;
    const float* camber;
    const float* tbyc;
    const float* twistDeg;
    int count;              // geometry points
    float referenceRadius;  // percent of the tip radius
    float diameter;         // m, the factor of the station chords
    const float* gridX;     // radii of grid points 0..num
    const float* deficit;   // w at grid points 0..num
    int num;
    float firstLoad;
    int advanceCount;
    const StationFlow* flows;  // flow of advance ratio j at flows[j], j from 1
};

// Starting blade angle (radians, at the reference radius) for every advance
// ratio j = 1..advanceCount into startAngles[j], from the representative
// section at the reference radius held in `section` (station 1) and looked
// up through `look`. A geometry that does not span the reference radius
// stops with the interpolation's message.
int strt75_(const Get_Performance_CLCD* look, PerfStations* section, const StartAngleInputs* in,
            float* startAngles);

// Thrust and power coefficients and efficiency of the blade (stations
// 1..*count, grid points 0..*count+1) from its lift, drag, wake angles and
// induced velocities; also the integrands per station (thrustGrad,
// torqueGrad).
// CT = (pi^2 B / 4) (U/(Omega R))^2 integral t dx and
// CP = (pi^3 B / 4) (U/(Omega R))^2 integral q dx (trapezoid rule over the
// grid points), blade-element forces from the velocity triangle in units of
// U; efficiency = J CT / CP (0 at J = 0, where it has no meaning).
int get_thrust_torque(PerfStations* s, const int* count, const float* wakeAngles,
                      const float* deficit, const StationFlow* flow, const float* diameter,
                      const int* blades, float* ct, float* cp, float* efficiency);
