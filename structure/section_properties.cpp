#include "structure/section_properties.h"

#include <algorithm>
#include <cmath>

SectionProperties SectionPropertiesOf(const std::vector<PlanePoint>& outline) {
    SectionProperties p;
    const std::size_t n = outline.size();
    if (n < 3) return p;
    // Area integrals of y^k z^l (k + l <= 2) over the polygon, turned into
    // sums over its edges by Green's theorem, with a = y_i z_{i+1} -
    // y_{i+1} z_i.
    double twiceArea = 0, sy = 0, sz = 0, syy = 0, szz = 0, syz = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint& p0 = outline[i];
        const PlanePoint& p1 = outline[(i + 1) % n];
        const double a = p0.y * p1.z - p1.y * p0.z;
        twiceArea += a;
        sy += (p0.y + p1.y) * a;
        sz += (p0.z + p1.z) * a;
        syy += (p0.y * p0.y + p0.y * p1.y + p1.y * p1.y) * a;
        szz += (p0.z * p0.z + p0.z * p1.z + p1.z * p1.z) * a;
        syz += (p0.y * p1.z + 2 * p0.y * p0.z + 2 * p1.y * p1.z + p1.y * p0.z) * a;
    }
    if (twiceArea == 0 || !std::isfinite(twiceArea)) return p;
    // A clockwise outline gives every integral with the opposite sign.
    const double sense = twiceArea > 0 ? 1.0 : -1.0;
    p.area = sense * twiceArea / 2;
    p.centroidY = sense * sy / 6 / p.area;
    p.centroidZ = sense * sz / 6 / p.area;
    const double yyOrigin = sense * syy / 12;  // integral of y^2 dA
    const double zzOrigin = sense * szz / 12;  // integral of z^2 dA
    p.productAboutAxis = sense * syz / 24;
    // Parallel-axis theorem to the centroid.
    p.izz = yyOrigin - p.area * p.centroidY * p.centroidY;
    p.iyy = zzOrigin - p.area * p.centroidZ * p.centroidZ;
    p.iyz = p.productAboutAxis - p.area * p.centroidY * p.centroidZ;

    // Principal axes: the second moment about an axis at angle t from y is
    // I(t) = iyy cos^2 t + izz sin^2 t - 2 iyz sin t cos t
    //      = mean + radius cos(2t + phi), phi = atan2(2 iyz, iyy - izz),
    // least at 2t = pi - phi.
    const double mean = (p.iyy + p.izz) / 2;
    const double radius = std::hypot((p.iyy - p.izz) / 2, p.iyz);
    p.major = mean + radius;
    p.minor = mean - radius;
    double t = M_PI / 2 - 0.5 * std::atan2(2 * p.iyz, p.iyy - p.izz);
    if (t > M_PI / 2) t -= M_PI;
    p.minorAxisAngle = t * 180 / M_PI;

    // The distance from the axis of `minor` (direction (cos t, sin t)) is
    // measured along its normal, and that from the axis of `major` along t.
    const double c = std::cos(t), s = std::sin(t);
    for (const PlanePoint& q : outline) {
        const double dy = q.y - p.centroidY, dz = q.z - p.centroidZ;
        p.extremeFibreMinor = std::max(p.extremeFibreMinor, std::fabs(-dy * s + dz * c));
        p.extremeFibreMajor = std::max(p.extremeFibreMajor, std::fabs(dy * c + dz * s));
    }
    // Saint-Venant's approximation J = A^4 / (4 pi^2 Ip) for a solid section
    // (Timoshenko & Goodier, Theory of Elasticity, 3rd ed. 1970, chapter 10,
    // torsion), Ip = iyy + izz the centroidal polar moment; exact for an
    // ellipse, within a few per cent for compact convex sections.
    const double polar = p.iyy + p.izz;
    if (polar > 0) p.torsionConstant = std::pow(p.area, 4) / (4 * M_PI * M_PI * polar);
    return p;
}
