#include "compute/geometry/activity_factor.h"

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"
#include "compute/geometry/station_chords.h"
#include "compute/numerics/interpolate.h"

float ActivityFactor(float* chords, float D, float* gaussRadii) {
    float xs[kStations + 1], ys[kStations + 1], yt[kMaxGauss + 1];
    const int nsta = shape_.NSTA;
    xs[0] = geom_.XHUB;
    ys[0] = chords[1] / D;
    for (int k = 1; k <= nsta; ++k) {
        xs[k] = shape_.XSTA[k];
        ys[k] = chords[k] / D;
    }
    xs[nsta + 1] = 1.0f;
    ys[nsta + 1] = 0.0f;
    int lastT = gauss_.NGAUSS, lastS = nsta + 1, firstS = 0, firstT = 1;
    line_1(xs, ys, gaussRadii, yt, &lastT, &lastS, &firstS, &firstT);
    if (except_ != PROPRUN_OK) return 0.0f;  // stations not spanning the Gauss radii: yt unset
    float sum = 0.0f;
    for (int f = 1; f <= gauss_.NGAUSS; ++f) {
        const float x = gaussRadii[f];
        sum += gauss_.GWGHT[f - 1] * x * x * x * yt[f];
    }
    return kActivityFactorScale * (1.0f - geom_.XHUB) / 2.0f * sum;
}
