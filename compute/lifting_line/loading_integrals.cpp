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

int kcalc_(float* result, float* coefficients, float* prescribed, int* kind, int* mode, float* tanb,
           float* eps, int* firstCall) {
    // Inflow arrays at the Gauss radii, kept from the first call of a design.
    thread_local float thrdedGauss[kMaxGauss + 1];
    thread_local float veldedGauss[kMaxGauss + 1];

    const int N = s123_.NUM;
    const int M = s123_.NUMM1;
    const int G = gauss_.NGAUSS;
    const float h = geom_.XHUB;
    const float hw = (1.0f - h) / 2.0f;
    const float B = static_cast<float>(geom_.NBLADE);
    const float lam = geom_.LAMBDA;
    const bool thrust = *kind == 1;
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

    float xf[kMaxGauss + 1];
    for (int f = 1; f <= G; ++f) xf[f] = GaussRadius(gauss_.GABSC[f - 1], h);
    int first = 0, last = N, firstG = 1, lastG = G;
    float Vf[kMaxGauss + 1];
    interpolate_quadratic(xg, V, xf, Vf, &lastG, &last, &first, &firstG);
    if (except_ != PROPRUN_OK) return 0;
    if (*firstCall == 1) {
        *firstCall = 0;
        interpolate_quadratic(xg, behind_.THRDED, xf, thrdedGauss, &lastG, &last, &first, &firstG);
        if (except_ != PROPRUN_OK) return 0;
        interpolate_quadratic(xg, behind_.VELDED, xf, veldedGauss, &lastG, &last, &first, &firstG);
        if (except_ != PROPRUN_OK) return 0;
    }
    float tanbf[kMaxGauss + 1];
    interpolate_quadratic(xg, tanb, xf, tanbf, &lastG, &last, &first, &firstG);
    if (except_ != PROPRUN_OK) return 0;

    float I1 = 0.0f;
    float I2 = 0.0f;
    for (int f = 1; f <= G; ++f) {
        const float phi = SeriesAngle(xf[f], h);
        float Gf = 0.0f;
        for (int n = 1; n <= M; ++n)
            Gf += coefficients[n - 1] * std::sin(static_cast<float>(n) * phi);
        const float e = eps[f - 1];
        float P, Q;
        if (thrust) {
            Gf *= 1.0f - e * tanbf[f];
            P = Gf * xf[f];
            Q = Gf * Vf[f];
            P *= 1.0f - thrdedGauss[f];
        } else {
            Gf *= 1.0f + e / tanbf[f];
            P = Gf * xf[f];
            Q = P * Vf[f];
            P *= 1.0f - veldedGauss[f];
        }
        const float w = gauss_.GWGHT[f - 1];
        I1 += w * P;
        I2 += w * Q;
    }

    // Kutta-Joukowski loads over the disk, with eps = CD / CL:
    // CT = T / (rho V^2 pi R^2 / 2)
    //    = 4 B int G (1 - THRDED)(x/lambda - ut)(1 - eps tan(beta)) dx,
    // CP = P / (rho V^3 pi R^2 / 2)
    //    = 4 B / lambda int G x (1 - VELDED + ua)(1 + eps / tan(beta)) dx.
    // ua, ut grow with G: mode 0 solves the quadratic in the scale of G.
    // I1 carries the rotational velocity (thrust) or the axial velocity
    // (power), I2 the induced velocity of the circulation itself. In the
    // tip-speed form the rotational velocity is x (not x / lambda), the axial
    // one lambda (1 - w) (not 1 - w), and no factor 1/lambda normalises.
    const bool tip = CaseVelocityScale() == VelocityScale::TipSpeed;
    if (*mode == 1) {
        const float g = 4.0f * B * hw * I1 / lam;
        const float hh = 4.0f * B * hw * I2 / (1.0f - h);
        if (tip) {
            const float gt = 4.0f * B * hw * I1;
            *result = thrust ? gt - hh : lam * gt + hh;
            return 0;
        }
        *result = thrust ? g - hh : g + hh / lam;
        return 0;
    }
    const float I1p = hw * I1;
    const float I2p = hw * I2;
    const float F = (1.0f - h) * I1p / I2p;
    if (tip) {
        // The scale K of the circulation solves K^2 + b K + c = 0 with
        // c = -(1 - XHUB) P / (4 B I2'); thrust b = -F (its smaller root),
        // power b = lambda F.
        const float c = -(1.0f - h) * *prescribed / (4.0f * B * I2p);
        if (thrust) {
            float arg = F * F + 4.0f * c;
            *result = (F - sqrtx(&arg)) / 2.0f;
        } else {
            const float b = lam * F;
            float arg = b * b - 4.0f * c;
            *result = (sqrtx(&arg) - b) / 2.0f;
        }
        return 0;
    }
    const float L = -lam * (1.0f - h) * *prescribed / (4.0f * B * I2p);
    if (thrust) {
        const float O = -F / lam;
        const float Lp = -L / lam;
        float arg = O * O - 4.0f * Lp;
        *result = (-sqrtx(&arg) - O) / 2.0f;
    } else {
        float arg = F * F - 4.0f * L;
        *result = (sqrtx(&arg) - F) / 2.0f;
    }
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
