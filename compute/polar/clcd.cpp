#include "compute/polar/clcd.h"

#include <algorithm>
#include <cstddef>

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/float_lanes.h"

namespace {

// Bracket of x in grid g[0..n-1] (ascending): 1-based index i with
// g[i] < x <= g[i+1] and true, or the clamped end (1 or n) and false.
// A value that is not a number clamps to 1.
bool bracket(const float* g, int32_t n, float x, int32_t* index) {
    *index = 1;
    if (g == nullptr || n < 1 || !(x > g[0])) return false;
    if (x >= g[n - 1]) {
        *index = n;
        return false;
    }
    for (int32_t i = 1; i < n; ++i)
        if (x <= g[i]) {
            *index = i;
            return true;
        }
    *index = n;
    return false;
}

void set_bit(uint16_t& flags, uint16_t bit, bool on) {
    flags = static_cast<uint16_t>(on ? (flags | bit) : (flags & ~bit));
}

// Linear interpolation of (v0 at g0, v1 at g1) at x.
float lerp(float v0, float v1, float g0, float g1, float x) {
    if (g1 == g0) return v0;
    return v0 + (v1 - v0) / (g1 - g0) * (x - g0);
}

}  // namespace

void get_rynld_and_mach_DB_index(const float* reynolds, const float* mach, int32_t* reyIndex,
                                 int32_t* machIndex, uint16_t& flags) {
    set_bit(flags, 1, bracket(shape_.REYDB, shape_.NREY, *reynolds, reyIndex));
    set_bit(flags, 2, bracket(shape_.MACHDB, shape_.NMACH, *mach, machIndex));
}

void get_tbyc_and_camb_DB_index(const float* tbyc, const float* camber, int32_t* tcIndex,
                                int32_t* cambIndex, uint16_t& flags) {
    set_bit(flags, 4, bracket(shape_.TCDB, shape_.NTC, *tbyc, tcIndex));
    set_bit(flags, 8, bracket(shape_.CAMBDB, shape_.NCAMB, *camber, cambIndex));
}

void get_nearest_tbyc_DB_index(const float* tbyc, int32_t* tcIndex) {
    const float x = *tbyc;
    int32_t i = 1;
    if (!bracket(shape_.TCDB, shape_.NTC, x, &i)) {
        *tcIndex = i;
        return;
    }
    const float* g = shape_.TCDB;
    *tcIndex = (x - g[i - 1] > g[i] - x) ? i + 1 : i;
}

// ---- CLCD ----------------------------------------------------------------

CLCD::CLCD(float* data, const int& d1, const int& d2, const int& d3, const int& d4, const int& d5,
           const int32_t* nalpha_, const float* alphadb_)
    : dims{d1, d2, d3, d4, d5},
      offset(-(1 + d1 + d1 * d2 + d1 * d2 * d3 + d1 * d2 * d3 * d4 + d1 * d2 * d3 * d4 * d5)),
      nangles(0),
      extent(0),
      nalpha(nalpha_),
      alphadb(alphadb_),
      polarData(data) {
    nangles = std::max(angleCount(1), angleCount(2));
    bool usable = polarData != nullptr && nangles > 0;
    std::size_t size = static_cast<std::size_t>(nangles);
    std::size_t stride = 1;
    for (int k = 0; k < 5; ++k) {
        const int32_t d = dims[k];
        usable = usable && d > 0;
        size *= static_cast<std::size_t>(std::max(d, 0));
        strides[k] = stride;
        stride *= static_cast<std::size_t>(d);
    }
    strides[5] = stride;
    // The engine's own tables know their size; never read past it.
    if (usable && polarData == polar.get()) size = std::min(size, polar_size);
    extent = usable ? size : 0;
}

int CLCD::angleCount(int set) const {
    if (nalpha == nullptr || alphadb == nullptr || (set != 1 && set != 2)) return 0;
    return std::clamp<int32_t>(nalpha[set - 1], 0, kMaxPolarAngles);
}

float CLCD::angle(int set, int i) const { return alphadb[2 * (i - 1) + (set - 1)]; }

int CLCD::angleBracket(int set, float alpha) const {
    const int m = angleCount(set);
    if (m < 2 || !(alpha > angle(set, 1))) return 1;
    if (alpha > angle(set, m)) return m - 1;
    for (int i = 1; i < m; ++i)
        if (alpha <= angle(set, i + 1)) return i;
    return m - 1;
}

std::size_t CLCD::axisOffset(int k, int index) const {
    if (extent == 0) return 0;  // nothing to read (the dimensions may be unusable)
    return static_cast<std::size_t>(std::clamp(index, 1, dims[k]) - 1) * strides[k];
}

std::size_t CLCD::baseOffset(int i1, int i2, int i3, int i4, int i5) const {
    return axisOffset(0, i1) + axisOffset(1, i2) + axisOffset(2, i3) + axisOffset(3, i4) +
           axisOffset(4, i5);
}

std::size_t CLCD::angleOffset(int i6) const {
    return static_cast<std::size_t>(std::clamp(i6, 1, nangles) - 1) * strides[5];
}

float CLCD::atAngle(std::size_t base, int i6) const {
    if (extent == 0) return 0.0f;
    const std::size_t linear = base + angleOffset(i6);
    return linear < extent ? polarData[linear] : 0.0f;
}

float CLCD::at(int i1, int i2, int i3, int i4, int i5, int i6) const {
    return atAngle(baseOffset(i1, i2, i3, i4, i5), i6);
}

float CLCD::angleInterp(int set, float alpha, int i, int i2, int i3, int i4, int i5) const {
    const int m = angleCount(set);
    if (m == 0) return 0.0f;
    const std::size_t base = baseOffset(set, i2, i3, i4, i5);
    if (m == 1) return atAngle(base, 1);
    i = std::clamp(i, 1, m - 1);
    const float v0 = atAngle(base, i);
    const float v1 = atAngle(base, i + 1);
    return lerp(v0, v1, angle(set, i), angle(set, i + 1), alpha);
}

// ---- Get_Design_CLCD ------------------------------------------------------

Get_Design_CLCD::Get_Design_CLCD(float* data, const int& d1, const int& d2, const int& d3,
                                 const int& d4, const int& d5, const int32_t* nalpha_,
                                 const float* alphadb_, uint16_t* flags_, const int32_t* machIndex_)
    : CLCD(data, d1, d2, d3, d4, d5, nalpha_, alphadb_), flags(flags_), machIndex(machIndex_) {}

// Design lookup: CL or CD linear in the attack angle [rad], at grid values of
// Mach (lower of the bracket of W / a), Reynolds, camber and t/c; no blending.
float Get_Design_CLCD::get_design_CLCD(const int& station, const int& set, const int& reyIndex,
                                       const int& cambIndex, const int& tcIndex,
                                       const float& alpha) const {
    const int im = machIndex != nullptr ? machIndex[station] : 1;
    const int i = angleBracket(set, alpha);
    return angleInterp(set, alpha, i, im, reyIndex, cambIndex, tcIndex);
}

// ---- Get_Performance_CLCD -------------------------------------------------

Get_Performance_CLCD::Get_Performance_CLCD(
    float* data, const int& d1, const int& d2, const int& d3, const int& d4, const int& d5,
    const int32_t* nalpha_, const float* alphadb_, uint16_t* flags_, const float* stationTbyc_,
    const float* stationCamber_, const float* stationReynolds_, const float* stationMach_,
    int* callerInt_, const float* reydb_, const float* machdb_, const float* tcdb_,
    const float* cambdb_, const int32_t* nrey_, const int32_t* nmach_, const int32_t* ntc_,
    const int32_t* ncamb_)
    : CLCD(data, d1, d2, d3, d4, d5, nalpha_, alphadb_),
      flags(flags_),
      stationTbyc(stationTbyc_),
      stationCamber(stationCamber_),
      stationReynolds(stationReynolds_),
      stationMach(stationMach_),
      callerInt(callerInt_),
      reydb(reydb_),
      machdb(machdb_),
      tcdb(tcdb_),
      cambdb(cambdb_),
      nrey(nrey_),
      nmach(nmach_),
      ntc(ntc_),
      ncamb(ncamb_) {}

namespace {

// One interpolation axis of the performance lookup: the grid index, whether
// it interpolates towards the next grid point, and lerp's differences for
// the station's value x between the grid values g0 and g1 (taken once for
// every collapse along the axis).
struct Axis {
    int index;
    int count;      // 1 or 2 grid points used
    bool weighted;  // 2 grid points of different values
    float span;     // g1 - g0
    float along;    // x - g0
};

Axis make_axis(int index, bool bitSet, int dim, const float* grid, const int32_t* n,
               const float* station, int k) {
    const int limit = std::min(dim, n != nullptr ? *n : dim);
    Axis a{std::clamp(index, 1, std::max(dim, 1)), 1, false, 0.0f, 0.0f};
    if (bitSet && grid != nullptr && station != nullptr && a.index + 1 <= limit) {
        const float g0 = grid[a.index - 1];
        const float g1 = grid[a.index];
        a.count = 2;
        a.weighted = g1 != g0;
        a.span = g1 - g0;
        a.along = station[k] - g0;
    }
    return a;
}

// lerp(v0, v1, g0, g1, x) of the axis.
float collapse(float v0, float v1, const Axis& a) {
    return a.weighted ? v0 + (v1 - v0) / a.span * a.along : v0;
}

}  // namespace

// Performance lookup: linear in all five variables (t/c, Mach, Reynolds,
// camber collapsed in that order); beyond AMAX the lift falls linearly to 0 at
// 80 degrees (post-stall model).
float Get_Performance_CLCD::get_perf_CLCD(const int& station, const float& alpha,
                                          const int& reyIndex, const int& machIndex,
                                          const int& cambIndex, const int& tcIndex,
                                          const int& set) const {
    const float amax = amxum_.AMAX;
    const bool beyond = alpha > amax;
    const float a = beyond ? static_cast<float>(amax - kPostStallReadBelow) : alpha;
    const int i = angleBracket(set, a);

    const uint16_t f = flags != nullptr ? flags[station] : 0;
    // Performance layout: (set, camber, Reynolds, Mach, t/c, angle).
    const Axis camb = make_axis(cambIndex, f & 8, dims[1], cambdb, ncamb, stationCamber, station);
    const Axis rey = make_axis(reyIndex, f & 1, dims[2], reydb, nrey, stationReynolds, station);
    const Axis mach = make_axis(machIndex, f & 2, dims[3], machdb, nmach, stationMach, station);
    const Axis tc = make_axis(tcIndex, f & 4, dims[4], tcdb, ntc, stationTbyc, station);

    // The angle interpolation of every combination of grid points (the
    // angle interval is the same for all of them).
    const int angles = angleCount(set);
    const int ia = angles >= 2 ? std::clamp(i, 1, angles - 1) : 1;
    const float a0 = angles >= 2 ? angle(set, ia) : 0.0f;
    const float a1 = angles >= 2 ? angle(set, ia + 1) : 0.0f;
    // Offsets of the two angles (atAngle's, taken once for every combination).
    const std::size_t angle0 = extent != 0 ? angleOffset(ia) : 0;
    const std::size_t angle1 = extent != 0 && angles >= 2 ? angleOffset(ia + 1) : 0;
    auto element = [&](std::size_t linear) { return linear < extent ? polarData[linear] : 0.0f; };

    // The offsets of the grid points of each axis, taken once.
    std::size_t cambOffset[2], reyOffset[2], machOffset[2], tcOffset[2];
    for (int g = 0; g < 2; ++g) {
        cambOffset[g] = axisOffset(1, camb.index + g);
        reyOffset[g] = axisOffset(2, rey.index + g);
        machOffset[g] = axisOffset(3, mach.index + g);
        tcOffset[g] = axisOffset(4, tc.index + g);
    }

    // The table's values at both angles at the 16 grid points around the
    // station, at [t][m][r][c] of the t/c, Mach, Reynolds and camber grid
    // points 0 or 1 (those of an axis that does not interpolate are read
    // but not used), so that every collapse below pairs whole lanes.
    const std::size_t setOffset = axisOffset(0, set);
    float low[4 * kLanes], high[4 * kLanes];
    for (int t = 0; t < 2; ++t)
        for (int m = 0; m < 2; ++m)
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c) {
                    const std::size_t base =
                        setOffset + cambOffset[c] + reyOffset[r] + machOffset[m] + tcOffset[t];
                    const int at = ((t * 2 + m) * 2 + r) * 2 + c;
                    low[at] = element(base + angle0);
                    high[at] = angles >= 2 ? element(base + angle1) : 0.0f;
                }
    // Linear in the angle, then t/c, then Mach, four combinations a lane
    // group; each lane takes the operations of its combination's own lerp.
    Lanes inAngle[4];
    for (int q = 0; q < 4; ++q) {
        const Lanes v0 = LoadLanes(&low[q * kLanes]);
        if (angles == 0)
            inAngle[q] = Lanes{0.0f, 0.0f, 0.0f, 0.0f};  // no angles: the value is 0
        else if (angles == 1 || a1 == a0)
            inAngle[q] = v0;
        else
            inAngle[q] = LerpLanes(v0, LoadLanes(&high[q * kLanes]), a1 - a0, a - a0);
    }
    Lanes byTc[2];  // [m], lanes [r][c]
    for (int m = 0; m < 2; ++m)
        byTc[m] =
            tc.weighted ? LerpLanes(inAngle[m], inAngle[2 + m], tc.span, tc.along) : inAngle[m];
    const Lanes byMach =
        mach.weighted ? LerpLanes(byTc[0], byTc[1], mach.span, mach.along) : byTc[0];
    // Then Reynolds and camber.
    const float byRey[2] = {collapse(byMach[0], byMach[2], rey),
                            collapse(byMach[1], byMach[3], rey)};
    float result = collapse(byRey[0], byRey[1], camb);

    if (beyond && amax < kPostStallZeroLift) {
        if (set == 1)
            result = alpha < kPostStallZeroLift
                         ? result * (kPostStallZeroLift - alpha) / (kPostStallZeroLift - amax)
                         : 0.0f;
        else
            result = result + (alpha - amax);
    }
    return result;
}
