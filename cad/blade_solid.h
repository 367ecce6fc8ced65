// The exported propeller as B-spline solids for CAD: each section's
// outline interpolated by a closed B-spline curve, the sections lofted
// into one smooth closed solid, and the rotor's blades fused with the hub.
// Coordinates are in the conventions' length unit.
#pragma once

#include <TopoDS_Shape.hxx>

#include <string>

#include "export/blade_geometry.h"

// Radial distance between two lofted sections at most, as a fraction of
// the tip radius: the loft is smooth between sections, so it needs far
// fewer than the triangulated surface.
constexpr double kLoftRadialStep = 0.05;

// The first blade as one solid: the sections of BladeSurface (the stations
// and sections between them, at most kLoftRadialStep of the tip radius
// apart) lofted through, with flat faces across the root and the tip;
// `rootRadius` (m) continues the root section down as BladeSurface does.
// The input must pass ExportInputProblem. Throws Standard_Failure when the
// loft fails.
TopoDS_Shape BladeSolid(const BladeGeometry& geometry, const ExportConventions& conventions,
                        double rootRadius = 0);

// The rotor as RotorSurface lays it out: bladeCount blades whose roots
// reach into the hub, fused with the hub (a cylinder with its bore) into
// one solid; without a hub, the blades side by side. Throws
// Standard_Failure when the loft or the fusion fails.
TopoDS_Shape RotorSolid(const BladeGeometry& geometry, const ExportConventions& conventions);

// Why `shape` is not made of valid closed solids (OCCT's shape checker
// BRepCheck_Analyzer, then solids whose every edge bounds two faces), or
// not of `solids` of them when that is positive; empty when it is.
std::string SolidProblem(const TopoDS_Shape& shape, int solids);

// The volume of `shape` (its unit cubed).
double SolidVolume(const TopoDS_Shape& shape);
