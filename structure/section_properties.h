// Properties of a blade section as a plane figure: the outline of the
// section at one radius, in the plane normal to the pitch-change axis.
//
// Frame (that of export/blade_geometry.h, seen in one section plane): y in
// the plane of rotation, positive in the direction the blade moves (towards
// its leading edge), z along the propeller axis, positive forward (the
// direction of thrust); the pitch-change axis passes through the origin.
#pragma once

#include <vector>

struct PlanePoint {
    double y = 0;  // m
    double z = 0;  // m
};

struct SectionProperties {
    double area = 0;       // m^2
    double centroidY = 0;  // m, from the pitch-change axis
    double centroidZ = 0;  // m
    // Second moments about axes through the centroid (m^4): iyy about the
    // axis parallel to y (integral of (z - zc)^2 dA; resists bending by
    // thrust), izz about the axis parallel to z (integral of (y - yc)^2 dA;
    // resists bending in the plane of rotation), iyz their product.
    double iyy = 0;
    double izz = 0;
    double iyz = 0;
    // Principal second moments (m^4), major >= minor, and the angle (deg,
    // from the plane of rotation towards +z, in (-90, 90]) of the axis about
    // which the section is weakest (that of `minor`): about the blade angle
    // for a thin section.
    double major = 0;
    double minor = 0;
    double minorAxisAngle = 0;
    // Distance (m) of the fibre farthest from the axis of `minor`, and from
    // the axis of `major`.
    double extremeFibreMinor = 0;
    double extremeFibreMajor = 0;
    // Torsion constant (m^4) by Saint-Venant's approximation for solid
    // sections, J = A^4 / (4 pi^2 Ip), exact for an ellipse.
    double torsionConstant = 0;
    // The product of area about the pitch-change axis itself (m^4),
    // integral of y z dA: the centrifugal twisting moment per unit span is
    // -rho Omega^2 times it.
    double productAboutAxis = 0;
};

// The properties of the closed polygon `outline` (either sense of
// traversal, not repeated at the end); a degenerate outline (fewer than
// three points, or no area) answers all zeros.
SectionProperties SectionPropertiesOf(const std::vector<PlanePoint>& outline);
