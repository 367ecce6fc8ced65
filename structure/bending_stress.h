// Normal stress in a blade section under tension and bending, by
// Euler-Bernoulli beam theory for a section bent about axes that need not
// be its principal axes (frame of structure/section_properties.h).
#pragma once

#include <vector>

#include "structure/section_properties.h"

// The resultants at a section: the tension (N) and the bending moments
// (N m) of the loads outboard of it. flap: thrust in +z bends the blade
// forward (tension on its rear face, -z); lag: a force against the
// direction of motion (-y, the drag of the torque) bends it back (tension on
// its leading side, +y).
struct SectionResultants {
    double tension = 0;
    double flapMoment = 0;
    double lagMoment = 0;
};

// The linear field of bending stress sigma_b = a (y - yc) + b (z - zc)
// (a, b in Pa/m) that the moments cause: E a and E b are the curvatures
// (1/m) of the beam axis in the plane of rotation and along the axis.
struct BendingField {
    double a = 0;
    double b = 0;
};
BendingField BendingFieldOf(const SectionProperties& section, const SectionResultants& loads);

// The normal stress (Pa; tension positive) at the point (y, z).
double NormalStress(const SectionProperties& section, const SectionResultants& loads,
                    const BendingField& field, const PlanePoint& point);

// The normal stress of largest magnitude (Pa, with its sign) over the
// points of `outline` (the extreme fibres lie on it).
double ExtremeNormalStress(const SectionProperties& section, const SectionResultants& loads,
                           const std::vector<PlanePoint>& outline);
