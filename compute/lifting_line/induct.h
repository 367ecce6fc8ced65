// Induction factors of a helical trailing vortex at a lifting-line control
// point, with the limits for coincident points, a vortex or control point at
// the axis, blade-normal helices and very flat helices.
//
// The lifting line evaluates the factors of every vortex point at every
// control point, axial and tangential: what depends on the vortex point
// alone (its pitch angle and the functions of it) is taken once per vortex
// point (VortexPitch), and both factors of a pair of points come from one
// evaluation. Each factor is the same single-precision computation as the
// one-factor entry induct_.
#pragma once

#include <cmath>

#include "compute/base/engine_constants.h"

// The pitch of the trailing vortex leaving one grid point.
struct VortexPitch {
    float betai = 0;  // hydrodynamic pitch angle (radians), as given or from LAMW
    float beta = 0;   // working angle: small angles lifted (engine_constants.h)
    float tanBeta = 0;
    float cosBeta = 0;
    float sinBeta = 0;
    float delta = 0;  // |beta - pi/2|
    // Functions of k = cot(beta) of the general form.
    float k = 0, A1 = 0, m2 = 0, A1plus1 = 0, fFactor = 0;
};

struct Geom;

// The pitch of the vortex at radius xv: the given angle, or atan(LAMW / xv)
// (pi/2 on the axis) when `givenAngle` is null; LAMW, PI and the blade
// number from `geom` (the thread's geom_). Angles up to 14 degrees are
// lifted onto [5, 14] degrees.
// `lifting` weighs that lift: 1 the classical lift (every forward-speed
// case), 0 none, the angle only kept kFlattestWorkingPitch off zero (the flat
// helices of a static rotor, which the lift would take for steeper ones that
// induce a fraction of the velocity), and in between the blend of the two.
VortexPitch PitchOfVortex(const Geom& geom, float xv, const float* givenAngle,
                          float lifting = 1.0f);

// Axial and tangential induction factors at the control point of radius xc
// due to the vortex of radius xv and pitch `pitch`, for `nblade` blades.
// When both points are off the axis, *ratio receives xv / xc.
struct InductionPair {
    float axial = 0;
    float tangential = 0;
};
InductionPair InductionFactors(float xc, float xv, const VortexPitch& pitch, int nblade,
                               float* ratio);

// The form that gives InductionFactors' result for a pair of points; *ratio
// as there.
enum class InductionForm {
    ControlOnAxis,  // the control point on the axis, the vortex off it
    VortexOnAxis,
    Coincident,   // the same point (or both on the axis)
    BladeNormal,  // a helix close to the blade normal
    FlatHelix,    // a very flat helix
    General,      // the general asymptotic form
    // Within kFlatHelixBlend below the flat-helix limit: the two forms
    // blended, so that the factors do not step where a vortex's pitch
    // crosses the limit.
    FlatGeneralBlend,
};
inline InductionForm FormOfPair(float xc, float xv, const VortexPitch& v, float* ratio) {
    if (std::fabs(xc) <= kAxisRadius)
        return std::fabs(xv) > kAxisRadius ? InductionForm::ControlOnAxis
                                           : InductionForm::Coincident;
    if (std::fabs(xv) <= kAxisRadius) return InductionForm::VortexOnAxis;
    const float p = xv / xc;
    *ratio = p;
    if (std::fabs(p - 1.0f) <= kCoincidentRatio) return InductionForm::Coincident;
    if (v.delta <= kBladeNormalBand) return InductionForm::BladeNormal;
    const float below = kFlatHelixPitch - std::fabs(v.betai);
    if (below > 0.0f && below < kFlatHelixBlend) return InductionForm::FlatGeneralBlend;
    if (std::fabs(v.betai) < kFlatHelixPitch) return InductionForm::FlatHelix;
    return InductionForm::General;
}

// InductionFactors of `count` pairs of the general form at once, pair j
// given by its ratio p[j] = xv / xc and its vortex's pitch *pitch[j], into
// factors[j]: each the same value as InductionFactors gives the pair alone.
void GeneralFormFactors(int count, const float* p, const VortexPitch* const* pitch, int nblade,
                        InductionPair* factors);

// Induction factor at the control point of grid angle *phic due to the
// trailing vortex leaving grid angle *phiv; *type 1 axial, 2 tangential.
// When *result holds 999.999 (kPitchAngleGiven) on entry the caller has put
// the pitch angle into geom_.BETAI; otherwise it is atan(LAMW / x_v). Writes
// BETAI and XRATIO. The engine itself calls InductionFactors; this entry
// keeps the routine's documented form.
int induct_(float* phic, float* phiv, int* type, float* result);
