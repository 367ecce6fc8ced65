// The engine's physical and model constants in one place, each with what it
// means and where its value comes from.
//
// Every value here is the exact single-precision value the engine has always
// computed with. Several are rounded or slightly "off" versions of a
// textbook value (pi, degrees to radians, unit factors); they stay as they
// are, because the designs, analyses and printed reports depend on them bit
// for bit. A comment says so where a value is not the one a reader expects.
#pragma once

// ---- Pi and angle units --------------------------------------------------
//
// The engine uses six single-precision pi-related values. They differ
// because each part of the engine was fitted and checked with its own; a
// "correct" common value would move every result in its last digits.

// Pi as the nearest float (0x40490FDB); the case reader sets geom_.PI to it
// at the start of every case, and everything that reads geom_.PI uses it.
constexpr float kPi = 3.1415927f;

// Pi one unit in the last place below kPi (0x40490FDA): the value of the
// lifting-line solution's end-point coefficients (compute/lifting_line/lifting_line.cpp).
constexpr float kEndPointPi = 3.1415925f;

// Degrees to radians of the polar file's angle grids (0x3C8EFA36, one unit in
// the last place above the nearest float of pi/180): the stall limits AMIN /
// AMAX and every angle of the polar tables are converted with it
// (compute/rdhead.cpp).
constexpr float kPolarDegreesToRadians = 0.017453294f;

// Radians to degrees of the largest wake change printed in the performance
// report: 57.3, the rounded 180/pi (57.29578).
constexpr float kReportRadiansToDegrees = 57.3f;

// The blade-normal pitch of the prescribed-loading design: tan(beta) is
// taken as 9999 there, and beta as arctan(9999), a right angle less
// 0.0001 rad (pi/2 = 1.5707963), instead of dividing by a vanishing cosine.
constexpr float kNormalPitchTangent = 9999.0f;
constexpr float kNearlyNormalPitch = 1.5706964f;

// The angle limits below are written in radians with the rounded factor
// 0.01745 per degree (pi/180 = 0.0174533) unless noted; their values are
// the products as the engine has always written them.

// Wake iteration of the analysis: a wake is settled when no wake angle moved
// by more than 0.25 degree (0.25 x 0.01745) in a pass.
constexpr float kWakeSettledChange = 0.0043625f;

// Advance ratios J = V/(nD) below this are analysed in the tip-speed form
// (velocities as fractions of Omega R, compute/analysis/perf_station.h), from
// J = 0 up; at and above it in the forward-speed form, as always.
constexpr float kTipSpeedFormBelowJ = 0.15f;

// A point whose advance ratio is below this is static: it has thrust and
// power but no propulsive efficiency (eta = J CT / CP), and its reports show
// the hover figure of merit instead. It is the J that the summary row, with
// three decimals, prints as 0.000, so that a reader of the row tells a
// static point by its J as the engine does. At 2400 RPM on a 1.9 m
// propeller this is a forward speed of 0.04 m/s.
constexpr float kStaticBelowJ = 0.0005f;

// Largest change of a wake angle allowed in a wake pass, by pass number: the
// limit loosens and tightens in turn so that a wake that hesitates between
// two states is shaken loose. Rungs in order; the first whose `fromPass` the
// pass reaches gives the limit (degrees x 0.01745 in the comments).
struct WakeStepRung {
    int fromPass;
    float limit;
};
constexpr WakeStepRung kWakeStepLadder[] = {
    {56, 0.000479875f},  // 0.0275 degree
    {51, 0.00305375f},   // 0.175
    {46, 0.0043625f},    // 0.25
    {41, 0.0008725f},    // 0.05
    {36, 0.00305375f},   // 0.175
    {31, 0.0008725f},    // 0.05
    {26, 0.00698f},      // 0.4
    {21, 0.00130875f},   // 0.075
    {18, 0.008725f},     // 0.5
    {16, 0.00349f},      // 0.2
    {11, 0.0043625f},    // 0.25
    {6, 0.00479875f},    // 0.275
    {0, 0.0043625f},     // 0.25, the first five passes
};

// Post-stall lift rule of the performance lookup: beyond the table's stall
// angle the lift falls linearly to zero at 80 degrees (1.396 = 80 x 0.01745).
constexpr float kPostStallZeroLift = 1.396f;

// The polar header reader puts the stall limits AMIN / AMAX 0.001 rad inside
// the first and last lift angle of the table (compute/rdhead.cpp).
constexpr float kStallAngleMargin = 0.001f;

// Beyond AMAX the performance lookup reads the table 0.001 rad below AMAX
// (subtracted in double precision, as it always has been) and applies the
// post-stall rule to that lift.
constexpr double kPostStallReadBelow = 0.001;

// First step of the analysis's search for the extremes of a lift curve:
// 3 degrees (0.05236, pi/180 rounded to five places).
constexpr float kLiftLimitFirstStep = 0.05236f;

// Camber search of the blade geometry: the attack angle of the design lift
// is bracketed in -10 .. +20 degrees (0.17449999 is the float of
// 10 x 0.01745; 0.3491 is 20 degrees with pi/180 rounded up to four
// places), and angle searches end at a bracket of 0.1 degree.
constexpr float kCamberSearchLowAngle = -0.17449999f;
constexpr float kCamberSearchHighAngle = 0.3491f;
constexpr float kAngleSearchTolerance = 0.0017449999f;

// ---- Induction factors of a helical trailing vortex (compute/lifting_line/induct.cpp) ---
//
// The asymptotic induction-factor formulas lose accuracy for flat helices.
// Pitch angles of at most 14 degrees are therefore lifted linearly onto
// [5, 14] degrees, beta' = beta * 9/14 degrees + 5 degrees (sign kept), so
// that no working angle is flatter than 5 degrees:
constexpr float kLiftedPitchLimit = 0.2443f;      // 14 deg: angles up to this are lifted
constexpr float kLiftedPitchSpan = 0.15705f;      // 9 deg = 14 - 5: span they are lifted onto
constexpr float kMinimumWorkingPitch = 0.08725f;  // 5 deg: the lowest working angle
// Without that lift (the wake of a static rotor in the analysis, and every
// wake of a design in the tip-speed form, compute/lifting_line/design_velocity_scale.h:
// the flat helices it designs for) a working angle is only kept this far
// (0.06 degree) off zero, where the factors have no limit.
constexpr float kFlattestWorkingPitch = 0.001f;
// An unlifted angle below 5 degrees (a nearly flat helix) takes the
// exponential forms of the factors instead of the general asymptotic one.
constexpr float kFlatHelixPitch = kMinimumWorkingPitch;
// Band (radians, 2 degrees) below kFlatHelixPitch over which the flat-helix
// and general induction factors are blended: near p = 1 the two differ by up
// to half a factor, and a wake whose pitch crosses a sharp switch hops
// across it without settling.
constexpr float kFlatHelixBlend = 0.0349f;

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

// ---- Blade models ----------------------------------------------------------

// Activity factor AF = 100000/16 * integral of (c/D) x^3 dx from hub to tip
// (the usual definition of a blade's activity factor; 100000/16 = 6250).
constexpr float kActivityFactorScale = 6250.0f;

// Mean chord/D of a blade of constant chord from axis to tip with a given
// activity factor: AF x 64/100000 (the integral of x^3 being 1/4). The
// geometry caps chord/D at 1.6 times it.
constexpr float kMeanChordByDPerActivityFactor = 64.0f;
constexpr float kActivityFactorDivisor = 100000.0f;
constexpr float kChordCapOverMean = 1.6f;

// Ratio of specific heats of air, used by the blade-geometry design whatever
// the deck says.
constexpr float kAirGamma = 1.4f;

// A geometry table that stops short of the tip gets a tip row: 0.9 of the
// last chord and the last twist less 30 degrees per unit of radius missing
// (a washout typical of the outboard blade).
constexpr float kTipChordFactor = 0.9f;
constexpr float kTipWashoutPerRadius = 30.0f;

// ---- Unit conversions ------------------------------------------------------

constexpr float kSecondsPerMinute = 60.0f;
constexpr float kMetresPerSecondPerKnot = 0.514444f;  // 1852 m / 3600 s, to six places
constexpr float kFeetPerMetre = 3.28084f;
constexpr float kNewtonsPerPoundForce = 4.4482203f;
constexpr float kPoundsForcePerNewton = 0.224809f;
constexpr float kWattsPerHorsepower = 745.7f;  // mechanical horsepower, to four places
constexpr float kKilowattsPerHorsepower = 0.7457f;
constexpr float kWattsPerKilowatt = 1000.0f;
constexpr float kSquareMetresPerSquareFoot = 0.092903f;
constexpr float kPoundsPerCubicFootPerKgPerCubicMetre = 0.062428f;
constexpr float kRankinePerKelvin = 1.8f;
// Temperatures of a Fahrenheit deck become kelvins with 288.15 / 519.27, a
// little below 5/9 (0.5555556); the analysed points depend on it.
constexpr float kKelvinPerRankineOfDecks = 0.5549133f;
