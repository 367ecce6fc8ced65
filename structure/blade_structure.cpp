#include "structure/blade_structure.h"

#include <cmath>
#include <cstdio>

#include "export/blade_sections.h"
#include "structure/beam_deflection.h"
#include "structure/beam_loads.h"
#include "structure/bending_stress.h"
#include "structure/printability.h"

namespace {

// Largest radial distance between two sections of the beam, as a fraction
// of the tip radius.
constexpr double kBeamStep = 0.01;

double Omega(double rpm) { return rpm * 2 * M_PI / 60; }

std::string Text(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// The sections of the beam at the blade angle `bladeAngle75`, their
// outlines in the section plane and their properties.
struct Beam {
    std::vector<BladeSection> sections;
    std::vector<std::vector<PlanePoint>> outlines;
    std::vector<SectionProperties> properties;
    std::vector<double> r, area;
};

Beam BeamOf(const BladeGeometry& geometry, const ExportConventions& conventions) {
    Beam beam;
    beam.sections =
        RefinedSections(StationSections(geometry, conventions), kBeamStep * geometry.diameter / 2);
    for (const BladeSection& s : beam.sections) {
        std::vector<PlanePoint> outline;
        for (const Vec3& v : PlacedOutline(s, conventions)) outline.push_back({v.y, v.z});
        beam.properties.push_back(SectionPropertiesOf(outline));
        beam.outlines.push_back(std::move(outline));
        beam.r.push_back(s.radius);
        beam.area.push_back(beam.properties.back().area);
    }
    return beam;
}

// Whether station `k` of the geometry is the section at radius `radius`.
bool IsStation(const BladeGeometry& geometry, std::size_t k, double radius) {
    return std::fabs(geometry.stations[k].radius * geometry.diameter / 2 - radius) <=
           1e-9 * geometry.diameter;
}

void WarnNearExcitation(PointStructure& p, const char* mode, double frequency, int blades) {
    const double rev = p.rpm / 60;
    const struct {
        const char* name;
        double value;
    } excitations[] = {{"1P", rev}, {"2P", 2 * rev}, {"blade passing", blades * rev}};
    for (const auto& e : excitations)
        if (e.value > 0 && std::fabs(frequency - e.value) <= kResonanceMargin * e.value)
            p.warnings.push_back(std::string("first ") + mode + " frequency " +
                                 Text("%.1f Hz", frequency) + " within 10 % of " + e.name +
                                 Text(" (%.1f Hz) at %.0f rpm", e.value, p.rpm));
}

}  // namespace

PointStructure AnalysePointStructure(const BladeGeometry& geometry, double bladeAngle75, double rpm,
                                     const AnalysedLoads& loads,
                                     const StructureSettings& settings) {
    PointStructure p;
    p.rpm = rpm;
    p.bladeAngle75 = bladeAngle75;
    ExportConventions conventions;
    conventions.bladeAngle75 = bladeAngle75;
    const Beam beam = BeamOf(geometry, conventions);
    const std::size_t n = beam.r.size();
    const Material& material = settings.material;
    const double omega = Omega(rpm);

    const BladeLoads along = LoadsAlongBlade(loads, beam.r);
    const std::vector<double> pull = CentrifugalForce(beam.r, beam.area, material.density, omega);
    const std::vector<double> flapMoment = OutboardMoment(beam.r, along.thrustPerLength);
    const std::vector<double> lagMoment = OutboardMoment(beam.r, along.inPlanePerLength);
    // Centrifugal twisting moment per unit span about the pitch-change axis:
    // the pull rho Omega^2 y dA of an element in the plane of rotation, at
    // the height z, turns the section by -rho Omega^2 y z dA (towards fine
    // pitch for a positive blade angle).
    std::vector<double> twisting(n), flapStiffness(n), lagStiffness(n), torsion(n), curvature(n),
        massPerLength(n), pullPerOmega2(n), principalAngle(n), flapBending(n);
    for (std::size_t i = 0; i < n; ++i) {
        const SectionProperties& s = beam.properties[i];
        twisting[i] = -material.density * omega * omega * s.productAboutAxis;
        // Out of the plane of rotation under the thrust alone (the lag
        // moment is small beside it): E (iyy izz - iyz^2) / izz, the
        // stiffness of the curvature of structure/bending_stress.h.
        flapBending[i] =
            s.izz > 0 ? material.youngsModulus * (s.iyy * s.izz - s.iyz * s.iyz) / s.izz : 0;
        flapStiffness[i] = material.youngsModulus * s.minor;
        lagStiffness[i] = material.youngsModulus * s.major;
        principalAngle[i] = s.minorAxisAngle;
        massPerLength[i] = material.density * s.area;
    }
    const std::vector<double> torque = OutboardIntegral(beam.r, twisting);
    const std::vector<double> pullAtRest = CentrifugalForce(beam.r, beam.area, material.density, 1);
    for (std::size_t i = 0; i < n; ++i) {
        const SectionProperties& s = beam.properties[i];
        const SectionResultants resultants{pull[i], flapMoment[i], lagMoment[i]};
        // The axis's curvature out of the plane of rotation, w'' = -b / E.
        curvature[i] = -BendingFieldOf(s, resultants).b / material.youngsModulus;
        pullPerOmega2[i] = pullAtRest[i];
        // Torsional stiffness G J and the tension's share of it, N k_A^2 with
        // k_A^2 = Ip / A (the trapeze effect: Houbolt and Brooks, NACA Report
        // 1346, 1958, the torsion equation's term T k_A^2 theta').
        torsion[i] = material.shearModulus * s.torsionConstant +
                     (s.area > 0 ? pull[i] * (s.iyy + s.izz) / s.area : 0);
        for (std::size_t k = 0; k < geometry.stations.size(); ++k) {
            if (!IsStation(geometry, k, beam.r[i])) continue;
            StationStructure st;
            st.x = geometry.stations[k].radius;
            st.radius = beam.r[i];
            st.chord = beam.sections[i].chord;
            st.section = s;
            st.centrifugalForce = pull[i];
            st.centrifugalStress = s.area > 0 ? pull[i] / s.area : 0;
            st.flapMoment = flapMoment[i];
            st.lagMoment = lagMoment[i];
            st.twistingMoment = torque[i];
            st.stressMax = ExtremeNormalStress(s, resultants, beam.outlines[i]);
            st.safetyFactor = st.stressMax != 0 ? material.strength / std::fabs(st.stressMax) : 0;
            p.stations.push_back(st);
        }
    }
    p.tipDeflectionUnstiffened = TipDeflection(beam.r, curvature);
    p.tipDeflection = StiffenedTipDeflection(beam.r, flapBending, along.thrustPerLength, pull);
    p.twistChange = TipTwist(beam.r, torque, torsion) * 180 / M_PI;
    p.flap = FirstBendingMode(beam.r, flapStiffness, massPerLength, pullPerOmega2);
    p.lag = FirstBendingMode(beam.r, lagStiffness, massPerLength, pullPerOmega2);
    p.principalAngle75 = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (beam.r[i - 1] <= 0.75 * beam.r.back() && 0.75 * beam.r.back() <= beam.r[i]) {
            const double f = (0.75 * beam.r.back() - beam.r[i - 1]) / (beam.r[i] - beam.r[i - 1]);
            p.principalAngle75 =
                principalAngle[i - 1] + f * (principalAngle[i] - principalAngle[i - 1]);
            break;
        }
    const double sine = std::sin(p.principalAngle75 * M_PI / 180);
    p.flapFrequency = RotatingFrequency(p.flap, omega, sine * sine);
    p.lagFrequency = RotatingFrequency(p.lag, omega, 1 - sine * sine);

    const StationStructure* weakest = nullptr;
    for (const StationStructure& st : p.stations)
        if (st.safetyFactor > 0 && (weakest == nullptr || st.safetyFactor < weakest->safetyFactor))
            weakest = &st;
    if (weakest != nullptr && weakest->safetyFactor < settings.safetyFactor)
        p.warnings.push_back(Text("safety factor %.2f at r/R %.3f below the %g asked (stress ",
                                  weakest->safetyFactor, weakest->x, settings.safetyFactor) +
                             Text("%.1f MPa, ", weakest->stressMax / 1e6) + material.name +
                             Text(" strength %.1f MPa)", material.strength / 1e6));
    WarnNearExcitation(p, "flap", p.flapFrequency, geometry.bladeCount);
    WarnNearExcitation(p, "lag", p.lagFrequency, geometry.bladeCount);
    return p;
}

BladePrintability PrintabilityOfBlade(const BladeGeometry& geometry,
                                      const StructureSettings& settings) {
    BladePrintability out;
    const ExportConventions conventions;
    const Beam beam = BeamOf(geometry, conventions);
    out.volume = beam.r.empty() ? 0 : OutboardIntegral(beam.r, beam.area).front();
    out.mass = out.volume * settings.material.density;
    for (std::size_t i = 0; i < beam.r.size(); ++i)
        for (std::size_t k = 0; k < geometry.stations.size(); ++k) {
            if (!IsStation(geometry, k, beam.r[i])) continue;
            const BladeSection& s = beam.sections[i];
            const SectionPrintability p = PrintabilityOf(s, settings.nozzle);
            out.stations.push_back({geometry.stations[k].radius, p.thickness, p.thinTrailingEdge,
                                    PrintabilityProblem(s, p, settings.nozzle)});
        }
    return out;
}

std::vector<CampbellRow> CampbellTable(const PointStructure& point, int blades, double maxRpm,
                                       int rows) {
    std::vector<CampbellRow> table;
    const int count = rows < 2 ? 2 : rows;
    for (int i = 0; i < count; ++i) {
        CampbellRow row;
        row.rpm = maxRpm * i / (count - 1);
        const double rev = row.rpm / 60;
        const double sine = std::sin(point.principalAngle75 * M_PI / 180);
        row.flap = RotatingFrequency(point.flap, Omega(row.rpm), sine * sine);
        row.lag = RotatingFrequency(point.lag, Omega(row.rpm), 1 - sine * sine);
        row.once = rev;
        row.twice = 2 * rev;
        row.bladePassing = blades * rev;
        table.push_back(row);
    }
    return table;
}
