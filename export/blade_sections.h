// The sections of an exported blade: the geometry's stations in metres and
// degrees, sections between them, and each section's outline placed in the
// blade's frame (conventions in export/blade_geometry.h).
#pragma once

#include <string>
#include <vector>

#include "export/blade_geometry.h"
#include "export/triangle_mesh.h"

// A closed tip needs a section of some size: a geometry whose tip chord is
// smoothed down to zero keeps this fraction of its largest chord there.
constexpr double kMinChordFraction = 0.05;

// The rotor's blade roots reach into the hub down to at most this fraction
// of the hub radius above the bore (and below the hub's surface), and the
// hub's default length leaves this fraction of its radius beyond the roots.
constexpr double kHubWallFraction = 0.1;

// One section of the blade.
struct BladeSection {
    double radius = 0;          // m
    double chord = 0;           // m
    double camber = 0;          // maximum camber, fraction of the chord
    double thicknessRatio = 0;  // t/c
    double bladeAngle = 0;      // deg
};

// Why the conventions cannot be followed; empty when they can: a stacking
// point in [0, 1], 4 to 1000 chord intervals, a radial step in
// [0.001, 0.5], a blade angle, if one is asked for, in (-90, 90), a hub
// bore of 0 or more and a positive hub length, if one is asked for.
std::string ExportConventionsProblem(const ExportConventions& conventions);

// Why the geometry or the conventions cannot be exported; empty when they
// can: the conventions as above, and at least two stations from hub to tip
// with r/R strictly increasing in (0, 1], positive chords (the tip's may be
// zero), t/c in (0, 1), camber in [0, 0.2], twist in (-90, 90), stations
// on both sides of r/R 0.75, a diameter in (0, 1000] m, a hub ratio in [0, 1)
// and 1 to 30 blades; a bore or a hub length only with a hub, and a bore
// less than 80 % of the hub diameter that leaves the first station outside
// the wall above it.
std::string ExportInputProblem(const BladeGeometry& geometry, const ExportConventions& conventions);

// The twist at r/R 0.75, linear between the stations on either side as the
// analysis takes its reference blade angle.
double GeometryTwist75(const BladeGeometry& geometry);

// The geometry's stations as sections (the input must pass
// ExportInputProblem): a section at 0.75 R is added, linear between its
// neighbours, when no station lies there, so that the blade angle there is
// the analysis's reference angle; chords are kept at kMinChordFraction of
// the largest at least; the blade angles are the twists turned by
// conventions.bladeAngle75 - GeometryTwist75 when an angle is asked for.
std::vector<BladeSection> StationSections(const BladeGeometry& geometry,
                                          const ExportConventions& conventions);

// The section at `radius` (m) between the stations `stations`: each
// quantity follows a monotone piecewise cubic through the stations
// (Fritsch-Carlson), smooth and without overshoot (a chord never turns
// negative between positive ones), so it passes through every station.
BladeSection SectionAt(const std::vector<BladeSection>& stations, double radius);

// The stations and sections between them, no two further apart than
// `maxStep` (m).
std::vector<BladeSection> RefinedSections(const std::vector<BladeSection>& stations,
                                          double maxStep);

// The section's outline in the blade frame: the NACA 4-digit outline of
// export/section_shape.h (trailing edge first, leading edge at index
// conventions.chordIntervals) scaled to the chord, its stacking point on
// the x axis at x = radius, turned to its blade angle and mirrored for a
// left-hand propeller.
std::vector<Vec3> PlacedOutline(const BladeSection& section, const ExportConventions& conventions);
