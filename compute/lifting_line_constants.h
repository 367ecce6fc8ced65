// Named constants of the lifting line's induction factors and of the wake
// iteration that drives it in the performance analysis. All angles in
// radians (0.01745 per degree).
#pragma once

// ---- induction factors of a helical trailing vortex (induct.cpp) --------
//
// The asymptotic induction-factor formulas lose accuracy for flat helices.
// Pitch angles of at most 14 degrees are therefore lifted linearly onto
// [5, 14] degrees, beta' = beta * 9/14 degrees + 5 degrees (sign kept), so
// that no working angle is flatter than 5 degrees:
constexpr float kLiftedPitchLimit = 0.2443f;    // 14 deg: angles up to this are lifted
constexpr float kLiftedPitchSpan = 0.15705f;    // 9 deg = 14 - 5: span they are lifted onto
constexpr float kMinimumWorkingPitch = 0.08725f;  // 5 deg: the lowest working angle
// An unlifted angle below 5 degrees (a nearly flat helix) takes the
// exponential forms of the factors instead of the general asymptotic one.
constexpr float kFlatHelixPitch = kMinimumWorkingPitch;

// A grid point this close to the axis is on it (radius as a fraction of the
// tip radius); its factors are the axis limits.
constexpr float kAxisRadius = 0.0001f;
// Vortex and control point count as coincident when their radius ratio is
// this close to 1.
constexpr float kCoincidentRatio = 0.0005f;
// A working angle this close to 90 degrees is a blade-normal helix, and the
// axial factor vanishes within the inner band.
constexpr float kBladeNormalBand = 0.009f;
constexpr float kBladeNormalAxialZero = 0.0002f;
// Below this argument sqrt(1 + z^2) - 1 is taken as its series z^2 / 2.
constexpr float kSeriesArgument = 0.0005f;
// Exponents beyond +-20 are capped, so that no overflow reaches the tables;
// the flat-helix factors are held within these magnitudes.
constexpr float kExponentCap = 20.0f;
constexpr float kSmallestMagnitude = 1e-40f;
constexpr float kLargestMagnitude = 3e36f;

// The caller of induct_ puts this into its result argument when it has set
// the pitch angle in geom_.BETAI itself.
constexpr float kPitchAngleGiven = 999.999f;

// ---- wake iteration of the performance analysis (wake_convergence.cpp) --
//
// The largest change of a wake angle allowed in a pass, by pass number: the
// limit loosens and tightens in turn so that a wake that hesitates between
// two states is shaken loose. Each rung applies from its first pass on
// (the rungs are ordered by first pass, highest first).
struct WakeStepRung {
    int firstPass;
    float limit;  // radians
};
constexpr WakeStepRung kWakeStepLadder[] = {
    {56, 0.000479875f},  // 0.0275 deg
    {51, 0.00305375f},   // 0.175 deg
    {46, 0.0043625f},    // 0.25 deg
    {41, 0.0008725f},    // 0.05 deg
    {36, 0.00305375f},   // 0.175 deg
    {31, 0.0008725f},    // 0.05 deg
    {26, 0.00698f},      // 0.4 deg
    {21, 0.00130875f},   // 0.075 deg
    {18, 0.008725f},     // 0.5 deg
    {16, 0.00349f},      // 0.2 deg
    {11, 0.0043625f},    // 0.25 deg
    {6, 0.00479875f},    // 0.275 deg
    {1, 0.0043625f},     // 0.25 deg (passes 1 to 5)
};
