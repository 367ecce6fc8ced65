// Closed triangulated surfaces of an exported propeller: one blade lofted
// through its sections, and the rotor of all blades on a hub cylinder.
#pragma once

#include <vector>

#include "export/blade_geometry.h"
#include "export/blade_sections.h"
#include "export/triangle_mesh.h"

// Lofts closed outlines, each in a plane x = const with x increasing and
// all with the same number of points (trailing edge at 0, leading edge at
// `leadingEdge`, as PlacedOutline gives them), into one closed surface:
// quadrilaterals between neighbouring outlines split into two triangles,
// and flat end caps across the first and the last outline, triangulated
// between the upper and lower points of equal chord position.
TriangleMesh LoftOutlines(const std::vector<std::vector<Vec3>>& outlines, int leadingEdge);

// The first blade from its first station to its tip, through the
// stations and the sections between them (at most conventions.radialStep
// of the tip radius apart). `rootRadius` (m) below the first station
// continues the first section down to that radius; 0 leaves the root at
// the first station. The input must pass ExportInputProblem.
TriangleMesh BladeSurface(const BladeGeometry& geometry, const ExportConventions& conventions,
                          double rootRadius = 0);

// A closed cylinder around the z axis from z0 to z1 of `segments` sides,
// with a coaxial bore of `boreRadius` through it when that is positive.
TriangleMesh HubSurface(double radius, double boreRadius, double z0, double z1, int segments);

// Where the rotor's parts meet (m): the hub cylinder of the hub ratio's
// radius from z0 to z1 with its bore, and the radius down to which each
// blade's root section continues into the hub wall.
struct RotorLayout {
    double hubRadius = 0;
    double boreRadius = 0;
    double z0 = 0;
    double z1 = 0;
    double rootRadius = 0;
};

// The root reaches down to where all of the root section lies inside the
// hub cylinder, with a clearance of kHubWallFraction of the hub radius (a
// root wider than the hub goes halfway to the axis), and stays that
// clearance above the bore; the hub is conventions.hubLength long, or
// long enough to hold the roots with that clearance. The input must pass
// ExportInputProblem.
RotorLayout RotorLayoutOf(const BladeGeometry& geometry, const ExportConventions& conventions);

// The rotor: bladeCount blades, blade k turned by k 360/B degrees about the
// z axis, each a closed surface whose root reaches into the hub as
// RotorLayoutOf places it (a closed surface too, a tube with a bore). The
// shells overlap where the blades enter the hub; a slicer or a CAD program
// joins them.
TriangleMesh RotorSurface(const BladeGeometry& geometry, const ExportConventions& conventions);
