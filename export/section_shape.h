// The blade section the polar database assumes: a NACA 4-digit section of
// any thickness-to-chord ratio and maximum camber, its camber line peaking
// at 40 % chord, with the trailing edge closed.
//
// tools/polar_gen/naca4.py builds the database's sections from the same
// formulas and constants (its camber_line and half_thickness); the two
// definitions are kept identical, and a test compares them point by point.
#pragma once

#include <vector>

// Maximum camber at 40 % chord.
constexpr double kCamberPosition = 0.4;
// The last coefficient of the half-thickness polynomial: -0.1036 closes the
// trailing edge (zero thickness at x = 1), where the original -0.1015
// leaves it open.
constexpr double kClosedTrailingEdgeCoefficient = -0.1036;

// A point in the section plane, in fractions of the chord: x from the
// leading edge (0) to the trailing edge (1) along the chord line, y normal
// to it, positive on the upper (suction) side.
struct SectionPoint {
    double x = 0;
    double y = 0;
};

// Camber-line ordinate and slope at chord position x for maximum camber m.
struct CamberLine {
    double ordinate = 0;
    double slope = 0;
};
CamberLine Naca4CamberLine(double x, double m);

// Half thickness at chord position x for thickness-to-chord ratio t.
double Naca4HalfThickness(double x, double t);

// The upper and lower surface points belonging to chord position x: the
// half thickness laid off normal to the camber line on either side.
struct SurfacePair {
    SectionPoint upper;
    SectionPoint lower;
};
SurfacePair Naca4SurfacePoints(double x, double t, double m);

// The closed outline of the section with `intervals` chord intervals per
// side (at least 2), chord positions spaced by a cosine from the leading
// edge (dense there, where the curvature is, coarse at the trailing edge):
// x_i = 1 - cos(i pi / (2 intervals)). The outline runs from the trailing
// edge along the upper side to the leading edge and back along the lower
// side: 2 * intervals points, the leading edge at index `intervals`, the
// trailing edge (shared by both sides) at index 0 and not repeated.
std::vector<SectionPoint> Naca4Outline(double t, double m, int intervals);
