#include "compute/geometry/station_chords.h"

#include <algorithm>
#include <cmath>

#include "compute/base/engine_constants.h"
#include "compute/lifting_line/design_velocity_scale.h"
#include "compute/lifting_line/grid_radius.h"

int ComputeChords(float* coefficients, float* velDefect, float V, float* cl, float* chords, float D,
                  int thicknessGiven, float* defaultTc, float scale, float* tc, int* chordIncreased,
                  StationInflow& inflow) {
    const float xhub = geom_.XHUB;
    const float tcMax = shape_.TCDB[shape_.NTC - 1];
    const float B = static_cast<float>(geom_.NBLADE);
    const bool tipSpeed = CaseVelocityScale() == VelocityScale::TipSpeed;
    for (int k = 1; k <= shape_.NSTA; ++k) {
        const float x = shape_.XSTA[k];
        const bool tip = x >= 0.999999f;
        // (A station admitted just inside the hub radius keeps a valid angle.)
        const float phi =
            tip ? geom_.PI
                : std::acos(std::clamp((1.0f + xhub - 2.0f * x) / (1.0f - xhub), -1.0f, 1.0f));

        // Grid interval (from the first interval on, so a station at the hub
        // radius does not look below the grid).
        int j = 1;
        while (j < s123_.NUM && GridPointRadius(j) < x - 1e-6f) ++j;
        const float x0 = GridPointRadius(j - 1), x1 = GridPointRadius(j);
        const float r = (x - x0) / (x1 - x0);

        float G = 0.0f, UA = 0.0f, UT = 0.0f;
        for (int n = 1; n <= s123_.NUMM1; ++n) {
            const float an = coefficients[n - 1];
            // The circulation vanishes at the tip; sin(n*PI) in single
            // precision is not exactly 0 and could give a tiny negative chord.
            if (!tip) G += an * std::sin(n * phi);
            const float ha =
                (gopt1_.HMAT[0][j - 1][n] + r * (gopt1_.HMAT[0][j][n] - gopt1_.HMAT[0][j - 1][n])) /
                (1.0f - xhub);
            const float ht =
                (gopt1_.HMAT[1][j - 1][n] + r * (gopt1_.HMAT[1][j][n] - gopt1_.HMAT[1][j - 1][n])) /
                (1.0f - xhub);
            UA += n * an * ha;
            UT += n * an * ht;
        }
        const float w = velDefect[k];
        // Inflow angle and resultant speed W [m/s] of the station.
        float beta = 0.0f;
        float W = 0.0f;
        if (tipSpeed) {
            // Velocity triangle in units of Omega R (V here): axial
            // lambda (1 - w) + UA, rotational x - UT; the resultant taken
            // directly, as a hovering blade's inflow can be small.
            const float axial = geom_.LAMBDA * (1.0f - w) + UA;
            const float rotational = x - UT;
            beta = std::atan2(axial, rotational);
            W = V * std::sqrt(axial * axial + rotational * rotational);
        } else {
            const float tanBeta = (UA + 1.0f - w) / (x / geom_.LAMBDA - UT);
            beta = std::atan(tanBeta);
            W = V * (1.0f - w + UA) / std::sin(beta);
        }
        inflow.beta[k] = beta;
        inflow.W[k] = W;

        cl[k] *= scale;
        float ch = 0.0f;
        if (cl[k] != 0.0f) {
            // Kutta-Joukowski: chord c [m] = 2 Gamma / (W CL), Gamma = pi D V G.
            ch = (2.0f * B * G * V / W) / cl[k] * geom_.PI * D / B;
        } else if (G != 0.0f) {
            ERROR_FILE << "\nINPUT ERROR: design lift coefficient = 0 at station " << k
                       << " (radius " << x << "): a loaded station needs a non-zero lift\n";
            return 1;
        }
        if (ch < 0.0f) {
            ERROR_FILE << "Negative chord computed. Aborting\n";
            ERROR_FILE << "radial index: " << k << "\n";
            ERROR_FILE << "radius:       " << x << "\n";
            ERROR_FILE << "chord:        " << ch << "\n";
            ERROR_FILE << "vel deduction:" << w << "\n";
            ERROR_FILE << "ua:           " << UA << "\n";
            ERROR_FILE << "ut:           " << UT << "\n";
            ERROR_FILE << "lcrus         " << cl[k] << "\n";
            ERROR_FILE << "affact        " << scale << "\n";
            return -5;
        }
        if (thicknessGiven) {
            tc[k] = shape_.TSTA[k] / ch;
        } else {
            tc[k] = defaultTc[k];
            shape_.TSTA[k] = tc[k] * ch;
        }
        if (tc[k] > tcMax) {
            *chordIncreased = 1;
            tc[k] = tcMax;
            const float oldChord = ch;
            ch = shape_.TSTA[k] / tc[k];
            cl[k] = cl[k] * (oldChord / ch);
        }
        chords[k] = ch;
    }
    return 0;
}
