#include "compute/lifting_line/induct.h"

#include <cmath>

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/lifting_line/grid_radius.h"

namespace {

// p**B for an integer blade number, as repeated products.
float IntPower(float p, int exponent) {
    const bool invert = exponent < 0;
    int e = invert ? -exponent : exponent;
    float result = 1.0f;
    float base = p;
    while (e > 0) {
        if (e & 1) result *= base;
        base *= base;
        e >>= 1;
    }
    return invert ? 1.0f / result : result;
}

// Magnitude held within [1e-40, 3e36], sign kept.
float HoldMagnitude(float value) {
    const float sign = value < 0.0f ? -1.0f : 1.0f;
    const float magnitude = std::fabs(value);
    if (magnitude < kSmallestMagnitude) return sign * kSmallestMagnitude;
    if (magnitude > kLargestMagnitude) return sign * kLargestMagnitude;
    return value;
}

// e**q with the exponent capped: e**20 once |q| >= 20.
float CappedExp(float q) {
    return std::fabs(q) >= kExponentCap ? std::exp(kExponentCap) : std::exp(q);
}

// Induction factors of helical trailing vortices (lifting-line theory):
// i_a = -4 pi (xc - xv) u_a / Gamma, i_t = 4 pi (xc - xv) u_t / Gamma, the
// velocities u_a, u_t [m/s] that the B helices of circulation Gamma [m^2/s]
// leaving radius xv induce at radius xc, over those of one straight
// semi-infinite vortex; dimensionless, p = xv / xc.
// Helix close to the blade normal (|beta - pi/2| <= 0.009).
// 2D sums of B point vortices: i_t = B (1 - p) / (1 - p^B), exact at 90 degrees.
InductionPair BladeNormal(float p, const VortexPitch& v, float B, int nblade) {
    InductionPair r;
    const float power = p < 1.0f ? IntPower(p, -nblade) : IntPower(p, nblade);
    if (v.delta >= kBladeNormalAxialZero) {
        const float o = B * (p - 1.0f) / (p * v.tanBeta);
        r.axial = p < 1.0f ? -o / (power - 1.0f) : o * (1.0f + 1.0f / (power - 1.0f));
    }
    const float o = B * (p - 1.0f);
    r.tangential = p < 1.0f ? -o * (1.0f + 1.0f / (power - 1.0f)) : o / (power - 1.0f);
    return r;
}

// Very flat helix (unlifted pitch angle below 5 degrees): exponential forms.
// Solenoid limits B (1 - 1/p) / tan(beta), B (1 - p) plus exponentially small
// terms e^-q; good to 1 % + 5e-5 only away from p = 1 (|p - 1| >= 0.4).
InductionPair FlatHelix(float p, const VortexPitch& v, float B) {
    InductionPair r;
    const float u = v.tanBeta;
    const float q = B * (1.0f / p - 1.0f) / std::fabs(u);
    const float taper = 1.0f - std::fabs(u) / (2.0f * B * p);
    const float o1 = HoldMagnitude(B * (p - 1.0f) / (p * u));
    r.axial = p >= 1.0f ? o1 : (-std::sqrt(p) * o1 / CappedExp(q)) * taper;
    const float o2 = -B * (p - 1.0f);
    r.tangential = p <= 1.0f ? o2 : HoldMagnitude(-std::sqrt(p) * o2 / CappedExp(-q)) * taper;
    return r;
}

// Leading terms of the large-order expansion of the Bessel-function sums;
// good to 10 % of the factor + 0.02 for B >= 2 (tests/induction_reference_test).
// The general asymptotic form of the induction factors.
InductionPair GeneralHelix(float p, const VortexPitch& v, float B) {
    const float s = v.k / p;
    const float U1 = std::sqrt(1.0f + s * s);
    // Small arguments use the series of sqrt(1 + z^2) - 1; the test is on the
    // magnitude, as the pitch angle (and with it k and s) may be negative.
    const float m1 = std::fabs(s) < kSeriesArgument ? s * s / 2.0f : U1 - 1.0f;
    float U = U1 - v.A1 - 0.5f * std::log((U1 + 1.0f) * v.m2 / (v.A1plus1 * m1));
    if (p > 1.0f) U = -U;
    const float D = B * U;
    double e;
    if (std::fabs(D) <= kExponentCap)
        e = std::exp(static_cast<double>(D)) - 1.0;
    else
        e = D > 0.0f ? std::exp(20.0) - 1.0 : std::exp(-20.0) - 1.0;
    const float E = static_cast<float>(e);
    // The exact (Biot-Savart) factors call for the opposite sign of F (then the
    // form is good to 3 %); kept: stored designs and analyses depend on it.
    float F = v.fFactor * std::log(1.0f + 1.0f / E);
    if (p > 1.0f) F = -F;
    const float I = std::sqrt(v.A1 / U1) * (1.0f / E + F);
    InductionPair r;
    const float J1 = B * s * (p - 1.0f);
    r.axial = p <= 1.0f ? -J1 * I : J1 * (I + 1.0f);
    const float J2 = B * (p - 1.0f);
    r.tangential = p <= 1.0f ? -J2 * (I + 1.0f) : J2 * I;
    return r;
}

}  // namespace

VortexPitch PitchOfVortex(const Geom& geom, float xv, const float* givenAngle, float lifting) {
    const float B = static_cast<float>(geom.NBLADE);
    VortexPitch v;
    if (givenAngle != nullptr)
        v.betai = *givenAngle;
    else
        v.betai = std::fabs(xv) > kAxisRadius ? std::atan(geom.LAMW / xv) : geom.PI / 2.0f;
    const float betai = v.betai;
    // Small pitch angles are lifted to a magnitude of at least 5 degrees.
    float beta = betai;
    if (std::fabs(betai) <= kLiftedPitchLimit)
        beta = betai >= 0.0f ? betai * kLiftedPitchSpan / kLiftedPitchLimit + kMinimumWorkingPitch
                             : betai * kLiftedPitchSpan / kLiftedPitchLimit - kMinimumWorkingPitch;
    if (lifting != 1.0f) {
        const float unlifted = std::fabs(betai) < kFlattestWorkingPitch
                                   ? std::copysign(kFlattestWorkingPitch, betai)
                                   : betai;
        beta = lifting * beta + (1.0f - lifting) * unlifted;
        // The static wake's flat helices cross the flat-helix limit; the
        // blend of the two forms below it fades out with the lift.
        v.branchBand = (1.0f - lifting) * kFlatHelixBlend;
    }
    v.beta = beta;
    v.tanBeta = std::tan(beta);
    v.cosBeta = std::cos(beta);
    v.sinBeta = std::sin(beta);
    v.delta = std::fabs(beta - geom.PI / 2.0f);
    v.k = 1.0f / v.tanBeta;
    v.A1 = std::sqrt(1.0f + v.k * v.k);
    v.m2 = std::fabs(v.k) < kSeriesArgument ? v.k * v.k / 2.0f : v.A1 - 1.0f;
    v.A1plus1 = v.A1 + 1.0f;
    v.fFactor = v.k * v.k / (2.0f * B * v.A1 * v.A1 * v.A1);
    return v;
}

InductionPair InductionFactors(float xc, float xv, const VortexPitch& v, int nblade, float* ratio) {
    const float B = static_cast<float>(nblade);
    InductionPair r;
    if (std::fabs(xc) <= kAxisRadius) {
        if (std::fabs(xv) > kAxisRadius) {
            r.axial = B / v.tanBeta;
            r.tangential = 0.0f;
            return r;
        }
    } else if (std::fabs(xv) <= kAxisRadius) {
        r.axial = 0.0f;
        r.tangential = B;
        return r;
    } else {
        const float p = xv / xc;
        *ratio = p;
        if (std::fabs(p - 1.0f) > kCoincidentRatio) {
            if (v.delta <= kBladeNormalBand) return BladeNormal(p, v, B, nblade);
            // Within the band below the limit, the flat-helix form weighs in
            // linearly from 0 at the limit to 1 at the band's lower edge.
            const float below = kFlatHelixPitch - std::fabs(v.betai);
            if (v.branchBand > 0.0f && below > 0.0f && below < v.branchBand) {
                const float w = below / v.branchBand;
                const InductionPair flat = FlatHelix(p, v, B);
                const InductionPair general = GeneralHelix(p, v, B);
                r.axial = w * flat.axial + (1.0f - w) * general.axial;
                r.tangential = w * flat.tangential + (1.0f - w) * general.tangential;
                return r;
            }
            if (std::fabs(v.betai) < kFlatHelixPitch) return FlatHelix(p, v, B);
            return GeneralHelix(p, v, B);
        }
    }
    // For beta < 0 this limit has the sign opposite to its neighbours' factors;
    // kept as it is: stored designs and analyses depend on it bit for bit.
    // Coincident points (or both on the axis).
    r.axial = v.cosBeta;
    r.tangential = v.sinBeta;
    return r;
}

int induct_(float* phic, float* phiv, int* type, float* result) {
    const float xc = RadiusAtAngle(*phic);
    const float xv = RadiusAtAngle(*phiv);
    const float given = geom_.BETAI;
    const VortexPitch v = PitchOfVortex(geom_, xv, *result == kPitchAngleGiven ? &given : nullptr);
    geom_.BETAI = v.betai;
    const InductionPair pair = InductionFactors(xc, xv, v, geom_.NBLADE, &geom_.XRATIO);
    *result = *type == 1 ? pair.axial : pair.tangential;
    return 0;
}
