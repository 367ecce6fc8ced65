#pragma once

#include <string>
#include <vector>

#include "design/base/job_records.h"

// The limits every point of a smoothed design blade keeps: a section at least
// as thick as the minimum thickness, with a positive t/c, and a chord a
// propeller of its activity factor can have. The smoothing extrapolates the
// stations to the hub and the tip and fits the chord and t/c separately, so
// neither the thickness the stations were designed with nor a positive t/c
// survives it by itself.
struct BladeLimits {
    double diameter = 0;        // m
    double minThickness = 0;    // m
    double activityFactor = 0;  // of the design
};

// What holding a blade to its limits changed and what it could not mend.
struct BladeLimitNotes {
    std::vector<std::string> raised;    // t/c raised to the minimum thickness
    std::vector<std::string> warnings;  // a limit the blade does not keep
};

// The thickest section a design makes: t/c of the default thickness
// distribution at the hub. A point whose chord is too short to hold the
// minimum thickness below it keeps this t/c and is warned of.
constexpr double kMaxDesignThicknessRatio = 0.4;

// The widest plausible chord/D of a design of activity factor `af`: twice the
// widest chord the design's loading correction aims for (chord/D =
// AF * 1.6 * 64 / 100000).
double WidestPlausibleChordRatio(double af);

// Activity factor of the blade given by `points` (count of them, hub to tip):
// 100000/16 times the integral of (c/D) (r/R)^3 d(r/R) by the trapezoidal rule.
double ActivityFactorOf(const Propeller_geom* points, int count);

// Raises the t/c of every point of `points` (count of them) whose section is
// thinner than the minimum thickness, or of non-positive t/c, to the t/c of
// the minimum thickness (at most kMaxDesignThicknessRatio), and names each
// point that still breaks a limit. A point of zero chord (the tip) carries no
// section and is left alone. Where the blade's own activity factor exceeds
// the design's, the chords the analysis will narrow to it are the ones that
// must hold the minimum thickness.
BladeLimitNotes HonourBladeLimits(Propeller_geom* points, int count, const BladeLimits& limits);

// Writes `warnings` into the result page at `pagePath` after its last block,
// each on a line holding kBladeLimitWarningKey. False when the page cannot be
// read or written.
bool AddBladeWarningsToPage(const std::string& pagePath, const std::vector<std::string>& warnings);
