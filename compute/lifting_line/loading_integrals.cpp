#include "compute/lifting_line/loading_integrals.h"

#include <cmath>

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/lifting_line/design_velocity_scale.h"
#include "compute/lifting_line/lifting_line.h"
#include "compute/numerics/gauss_rule.h"
#include "compute/numerics/interpolate.h"

namespace {

// Angle of the circulation series at radius x: arccos((1 + XHUB - 2x)/(1 - XHUB)),
// evaluated in double precision.
float SeriesAngle(float x, float xhub) {
    double c = (1.0 + xhub - 2.0 * x) / (1.0 - xhub);
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return static_cast<float>(std::acos(c));
}

}  // namespace

// The loads of the rigid-helix wake: ua = WBAR x^2 / (x^2 + LAMW^2),
// ut = WBAR x LAMW / (x^2 + LAMW^2) in the integrals of kcalc_ below.
int ctorcz_(float* result, const float* nodes, const float* weights, int* kind, int* nblade,
            int* ngauss, float* coefficients, int* numm1, float* xhub, float* lambda, float* lamw,
            float* wbar, float* eps) {
    const float h = *xhub;
    const float lam = *lambda;
    const float lw = *lamw;
    const float w = *wbar;
    const bool tip = CaseVelocityScale() == VelocityScale::TipSpeed;
    float x[kMaxGauss];
    float phi[kMaxGauss];
    float F[kMaxGauss];
    const int points = *ngauss < kMaxGauss ? *ngauss : kMaxGauss;
    for (int f = 0; f < points; ++f) {
        x[f] = GaussRadius(nodes[f], h);
        phi[f] = SeriesAngle(x[f], h);
        const float xf = x[f];
        if (tip) {
            // Rotational velocity x and axial velocity lambda (units of Omega R).
            if (*kind == 1)
                F[f] = (xf - w * lw * xf / (xf * xf + lw * lw)) * (1.0f - lw * eps[f] / xf);
            else
                F[f] = xf * (lam + w * xf * xf / (xf * xf + lw * lw)) * (1.0f + xf * eps[f] / lw);
        } else if (*kind == 1) {
            F[f] = (xf / lam - w * lw * xf / (xf * xf + lw * lw)) * (1.0f - lw * eps[f] / xf);
        } else {
            F[f] =
                (xf / lam) * (1.0f + w * xf * xf / (xf * xf + lw * lw)) * (1.0f + xf * eps[f] / lw);
        }
    }
    float sum = 0.0f;
    for (int n = 1; n <= *numm1; ++n) {
        float S = 0.0f;
        for (int f = 0; f < points; ++f)
            S += weights[f] * std::sin(static_cast<float>(n) * phi[f]) * F[f];
        sum += coefficients[n - 1] * S;
    }
    *result = 2.0f * static_cast<float>(*nblade) * (1.0f - h) * sum;
    return 0;
}

namespace {

// Inflow arrays of behind_ at the Gauss radii, kept from the first call of a
// design's kcalc_.
thread_local float thrdedGauss[kMaxGauss + 1];
thread_local float veldedGauss[kMaxGauss + 1];

// What the loading integrals take at the Gauss radii xf[1..NGAUSS]: the
// induced velocity of the circulation (axial for thrust, tangential for
// power, times (1 - THRDED) for thrust; in units of U, times (1 - XHUB))
// and tan(beta) of the pitch angles.
struct GaussInflow {
    float xf[kMaxGauss + 1];
    float Vf[kMaxGauss + 1];
    float tanbf[kMaxGauss + 1];
};

// The induced velocity at the grid points interpolated to the Gauss radii,
// with the pitch angles and (on a first call) the inflow of behind_; false
// (except_) when an interpolation fails.
bool InflowAtGaussRadii(const float* coefficients, bool thrust, float* tanb, int* firstCall,
                        GaussInflow* in) {
    const int N = s123_.NUM;
    const int M = s123_.NUMM1;
    const int G = gauss_.NGAUSS;
    const float h = geom_.XHUB;
    const int table = thrust ? 1 : 0;
    float xg[kGridSize];
    float V[kGridSize];
    for (int j = 0; j <= N; ++j) {
        xg[j] = GridPointRadius(j);
        float v = 0.0f;
        for (int n = 1; n <= M; ++n)
            v += static_cast<float>(n) * coefficients[n - 1] * gopt1_.HMAT[table][j][n];
        if (thrust) v *= 1.0f - behind_.THRDED[j];
        V[j] = v;
    }

    for (int f = 1; f <= G; ++f) in->xf[f] = GaussRadius(gauss_.GABSC[f - 1], h);
    int first = 0, last = N, firstG = 1, lastG = G;
    interpolate_quadratic(xg, V, in->xf, in->Vf, &lastG, &last, &first, &firstG);
    if (except_ != PROPRUN_OK) return false;
    if (*firstCall == 1) {
        *firstCall = 0;
        interpolate_quadratic(xg, behind_.THRDED, in->xf, thrdedGauss, &lastG, &last, &first,
                              &firstG);
        if (except_ != PROPRUN_OK) return false;
        interpolate_quadratic(xg, behind_.VELDED, in->xf, veldedGauss, &lastG, &last, &first,
                              &firstG);
        if (except_ != PROPRUN_OK) return false;
    }
    interpolate_quadratic(xg, tanb, in->xf, in->tanbf, &lastG, &last, &first, &firstG);
    return except_ == PROPRUN_OK;
}

// The Gauss sums of the loading integrals (eps = CD / CL at the Gauss
// radii): I1 carries the rotational velocity (thrust) or the axial velocity
// (power), I2 the induced velocity of the circulation itself.
struct LoadingSums {
    float I1 = 0.0f;
    float I2 = 0.0f;
};
LoadingSums SumsAtGaussRadii(const float* coefficients, const float* eps, bool thrust,
                             const GaussInflow& in) {
    const int M = s123_.NUMM1;
    const float h = geom_.XHUB;
    LoadingSums sums;
    for (int f = 1; f <= gauss_.NGAUSS; ++f) {
        const float phi = SeriesAngle(in.xf[f], h);
        float Gf = 0.0f;
        for (int n = 1; n <= M; ++n)
            Gf += coefficients[n - 1] * std::sin(static_cast<float>(n) * phi);
        const float e = eps[f - 1];
        float P, Q;
        if (thrust) {
            Gf *= 1.0f - e * in.tanbf[f];
            P = Gf * in.xf[f];
            Q = Gf * in.Vf[f];
            P *= 1.0f - thrdedGauss[f];
        } else {
            Gf *= 1.0f + e / in.tanbf[f];
            P = Gf * in.xf[f];
            Q = P * in.Vf[f];
            P *= 1.0f - veldedGauss[f];
        }
        const float w = gauss_.GWGHT[f - 1];
        sums.I1 += w * P;
        sums.I2 += w * Q;
    }
    return sums;
}

// Kutta-Joukowski loads over the disk, with eps = CD / CL:
// CT = T / (rho V^2 pi R^2 / 2)
//    = 4 B int G (1 - THRDED)(x/lambda - ut)(1 - eps tan(beta)) dx,
// CP = P / (rho V^3 pi R^2 / 2)
//    = 4 B / lambda int G x (1 - VELDED + ua)(1 + eps / tan(beta)) dx.
// In the tip-speed form the rotational velocity is x (not x / lambda), the
// axial one lambda (1 - w) (not 1 - w), and no factor 1/lambda normalises.
// The coefficient of the given circulation (mode 1).
float CoefficientOfCirculation(const LoadingSums& s, bool thrust, bool tip) {
    const float h = geom_.XHUB;
    const float hw = (1.0f - h) / 2.0f;
    const float B = static_cast<float>(geom_.NBLADE);
    const float lam = geom_.LAMBDA;
    const float g = 4.0f * B * hw * s.I1 / lam;
    const float hh = 4.0f * B * hw * s.I2 / (1.0f - h);
    if (tip) {
        const float gt = 4.0f * B * hw * s.I1;
        return thrust ? gt - hh : lam * gt + hh;
    }
    return thrust ? g - hh : g + hh / lam;
}

// ua, ut grow with G: the scale K of the circulation that meets the
// prescribed coefficient solves a quadratic (mode 0).
float ScaleOfCirculation(const LoadingSums& s, float prescribed, bool thrust, bool tip) {
    const float h = geom_.XHUB;
    const float hw = (1.0f - h) / 2.0f;
    const float B = static_cast<float>(geom_.NBLADE);
    const float lam = geom_.LAMBDA;
    const float I1p = hw * s.I1;
    const float I2p = hw * s.I2;
    const float F = (1.0f - h) * I1p / I2p;
    if (tip) {
        // The scale K of the circulation solves K^2 + b K + c = 0 with
        // c = -(1 - XHUB) P / (4 B I2'); thrust b = -F (its smaller root),
        // power b = lambda F.
        const float c = -(1.0f - h) * prescribed / (4.0f * B * I2p);
        if (thrust) {
            float arg = F * F + 4.0f * c;
            return (F - sqrtx(&arg)) / 2.0f;
        }
        const float b = lam * F;
        float arg = b * b - 4.0f * c;
        return (sqrtx(&arg) - b) / 2.0f;
    }
    const float L = -lam * (1.0f - h) * prescribed / (4.0f * B * I2p);
    if (thrust) {
        const float O = -F / lam;
        const float Lp = -L / lam;
        float arg = O * O - 4.0f * Lp;
        return (-sqrtx(&arg) - O) / 2.0f;
    }
    float arg = F * F - 4.0f * L;
    return (sqrtx(&arg) - F) / 2.0f;
}

}  // namespace

int kcalc_(float* result, float* coefficients, float* prescribed, int* kind, int* mode, float* tanb,
           float* eps, int* firstCall) {
    const bool thrust = *kind == 1;
    GaussInflow inflow;
    if (!InflowAtGaussRadii(coefficients, thrust, tanb, firstCall, &inflow)) return 0;
    const LoadingSums sums = SumsAtGaussRadii(coefficients, eps, thrust, inflow);
    const bool tip = CaseVelocityScale() == VelocityScale::TipSpeed;
    *result = *mode == 1 ? CoefficientOfCirculation(sums, thrust, tip)
                         : ScaleOfCirculation(sums, *prescribed, thrust, tip);
    return 0;
}

// Mass coefficient of the many-bladed rigid-helix wake,
// kappa = 1 - lambda^2 ln(1 + 1 / lambda^2) (light loading).
float fn_kiz__(float* lambda) {
    const float l2 = *lambda * *lambda;
    return 1.0f - l2 * std::log(1.0f + 1.0f / l2);
}

float fn_ekz__(float* lambda, float* kappa) {
    const float l = *lambda;
    const float l2 = l * l;
    const float b =
        l2 * (2.0f / l - 2.0f * l / (l2 + 1.0f)) - 2.0f * l * std::log(1.0f + 1.0f / l2);
    return (*kappa + b * l / 2.0f) / *kappa;
}

float fn_dcxz__(float* e, float* wbar, float* coefficient, int* kind) {
    const float a = 2.0f * *wbar;
    const float E = *e;
    if (*kind == 1) {
        const float q = E + 0.5f;
        return *coefficient * (1.0f / a + q / (a * q + 1.0f));
    }
    return *coefficient * (1.0f / a + 1.0f / (a + 1.0f) + E / (a * E + 1.0f));
}

float sqrtx(float* x) { return *x >= 0.0f ? std::sqrt(*x) : -std::sqrt(-*x); }

int afcalz_(float* result, float* xhub, int* ngauss, float* chordRatio, const float* weights,
            float* radii) {
    float sum = 0.0f;
    for (int f = 0; f < *ngauss; ++f)
        sum += weights[f] * radii[f] * radii[f] * radii[f] * chordRatio[f];
    *result = kActivityFactorScale * (1.0f - *xhub) / 2.0f * sum;
    return 0;
}
