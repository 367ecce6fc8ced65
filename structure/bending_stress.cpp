#include "structure/bending_stress.h"

#include <cmath>

BendingField BendingFieldOf(const SectionProperties& section, const SectionResultants& loads) {
    // Unsymmetrical bending (Megson, Aircraft Structures for Engineering
    // Students, 4th ed. 2007, section 15.2, unsymmetrical bending): the stress field's moments
    // about the centroidal axes equal the applied ones,
    //   integral sigma (y - yc) dA = a izz + b iyz =  M_lag,
    //   integral sigma (z - zc) dA = a iyz + b iyy = -M_flap.
    const double det = section.izz * section.iyy - section.iyz * section.iyz;
    if (!(det > 0)) return {};
    const double lag = loads.lagMoment;
    const double flap = -loads.flapMoment;
    return {(lag * section.iyy - flap * section.iyz) / det,
            (flap * section.izz - lag * section.iyz) / det};
}

double NormalStress(const SectionProperties& section, const SectionResultants& loads,
                    const BendingField& field, const PlanePoint& point) {
    const double tension = section.area > 0 ? loads.tension / section.area : 0.0;
    return tension + field.a * (point.y - section.centroidY) +
           field.b * (point.z - section.centroidZ);
}

double ExtremeNormalStress(const SectionProperties& section, const SectionResultants& loads,
                           const std::vector<PlanePoint>& outline) {
    const BendingField field = BendingFieldOf(section, loads);
    double extreme = 0;
    for (const PlanePoint& p : outline) {
        const double sigma = NormalStress(section, loads, field, p);
        if (std::fabs(sigma) > std::fabs(extreme)) extreme = sigma;
    }
    return extreme;
}
