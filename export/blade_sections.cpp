#include "export/blade_sections.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "export/section_shape.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kReferenceRadius = 0.75;  // r/R of the blade angle
constexpr int kMaxBlades = 30;
constexpr double kMaxDiameter = 1000;  // m; keeps every coordinate a float

// Linear interpolation of the stations' `field` at r/R `x`; the stations
// bracket x.
template <typename Field>
double LinearAt(const std::vector<Propeller_geom>& stations, double x, Field field) {
    std::size_t k = 1;
    while (k + 1 < stations.size() && stations[k].radius < x) ++k;
    const Propeller_geom& a = stations[k - 1];
    const Propeller_geom& b = stations[k];
    return field(a) + (field(b) - field(a)) / (b.radius - a.radius) * (x - a.radius);
}

// Slopes of the monotone piecewise cubic through (x_k, y_k) (Fritsch and
// Carlson, with the three-point end slopes kept in the data's direction).
std::vector<double> MonotoneSlopes(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = x.size();
    std::vector<double> h(n - 1), delta(n - 1), d(n);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        h[k] = x[k + 1] - x[k];
        delta[k] = (y[k + 1] - y[k]) / h[k];
    }
    if (n == 2) return {delta[0], delta[0]};
    for (std::size_t k = 1; k + 1 < n; ++k) {
        if (delta[k - 1] * delta[k] <= 0) {
            d[k] = 0;
        } else {
            const double w1 = 2 * h[k] + h[k - 1];
            const double w2 = h[k] + 2 * h[k - 1];
            d[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k]);
        }
    }
    auto endSlope = [](double h0, double h1, double d0, double d1) {
        double s = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
        if (s * d0 <= 0) return 0.0;
        if (d0 * d1 < 0 && std::fabs(s) > std::fabs(3 * d0)) return 3 * d0;
        return s;
    };
    d[0] = endSlope(h[0], h[1], delta[0], delta[1]);
    d[n - 1] = endSlope(h[n - 2], h[n - 3], delta[n - 2], delta[n - 3]);
    return d;
}

double Hermite(double x0, double x1, double y0, double y1, double d0, double d1, double x) {
    const double h = x1 - x0;
    const double s = (x - x0) / h;
    const double s2 = s * s;
    const double s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * y0 + (s3 - 2 * s2 + s) * h * d0 + (-2 * s3 + 3 * s2) * y1 +
           (s3 - s2) * h * d1;
}

// Why the hub cannot take the bore or the length asked for: a bore or a
// length needs a hub, and the bore must leave a wall that holds the blade
// roots (kHubWallFraction of the hub diameter) and stay inside the first
// station.
std::string HubProblem(const BladeGeometry& geometry, const ExportConventions& conventions) {
    const double hub = geometry.hubRatio * geometry.diameter;
    const LengthUnit unit = conventions.unit;
    std::ostringstream problem;
    if (hub == 0 && (conventions.hubBore > 0 || conventions.hubLength))
        problem << "the propeller has no hub (hub ratio 0) to take a bore or a length";
    else if (conventions.hubBore > 0 && conventions.hubBore >= (1 - 2 * kHubWallFraction) * hub)
        problem << "the hub bore " << LengthText(conventions.hubBore, unit) << " is not less than "
                << 100 * (1 - 2 * kHubWallFraction) << " % of the hub diameter "
                << LengthText(hub, unit) << " (the wall holds the blade roots)";
    else if (conventions.hubBore / 2 + kHubWallFraction * hub / 2 >
             geometry.stations.front().radius * geometry.diameter / 2)
        problem << "the hub bore " << LengthText(conventions.hubBore, unit)
                << " reaches the blade's first station at r "
                << LengthText(geometry.stations.front().radius * geometry.diameter / 2, unit);
    return problem.str();
}

}  // namespace

std::string ExportConventionsProblem(const ExportConventions& conventions) {
    std::ostringstream problem;
    if (!(conventions.stackingPoint >= 0 && conventions.stackingPoint <= 1))
        problem << "the stacking point " << conventions.stackingPoint << " is not in [0, 1]";
    else if (conventions.chordIntervals < 4 || conventions.chordIntervals > 1000)
        problem << "the number of chord intervals " << conventions.chordIntervals
                << " is not 4 to 1000";
    else if (!(conventions.radialStep >= 0.001 && conventions.radialStep <= 0.5))
        problem << "the radial step " << conventions.radialStep << " is not in [0.001, 0.5]";
    else if (conventions.bladeAngle75 && !(std::fabs(*conventions.bladeAngle75) < 90))
        problem << "the blade angle " << *conventions.bladeAngle75 << " is not in (-90, 90)";
    else if (!(conventions.hubBore >= 0 && conventions.hubBore <= kMaxDiameter))
        problem << "the hub bore " << LengthText(conventions.hubBore, conventions.unit)
                << " is not a diameter of 0 or more";
    else if (conventions.hubLength &&
             !(*conventions.hubLength > 0 && *conventions.hubLength <= kMaxDiameter))
        problem << "the hub length " << LengthText(*conventions.hubLength, conventions.unit)
                << " is not positive";
    return problem.str();
}

std::string ExportInputProblem(const BladeGeometry& geometry,
                               const ExportConventions& conventions) {
    const std::string conventionsProblem = ExportConventionsProblem(conventions);
    if (!conventionsProblem.empty()) return conventionsProblem;
    std::ostringstream problem;
    const std::vector<Propeller_geom>& s = geometry.stations;
    if (!(geometry.diameter > 0 && geometry.diameter <= kMaxDiameter))
        problem << "the diameter " << geometry.diameter << " m is not in (0, " << kMaxDiameter
                << "]";
    else if (!(geometry.hubRatio >= 0 && geometry.hubRatio < 1))
        problem << "the hub ratio " << geometry.hubRatio << " is not in [0, 1)";
    else if (geometry.bladeCount < 1 || geometry.bladeCount > kMaxBlades)
        problem << "the blade number " << geometry.bladeCount << " is not 1 to " << kMaxBlades;
    else if (s.size() < 2)
        problem << "the geometry has " << s.size() << " stations; at least 2 are needed";
    if (!problem.str().empty()) return problem.str();
    const std::string hubProblem = HubProblem(geometry, conventions);
    if (!hubProblem.empty()) return hubProblem;

    for (std::size_t k = 0; k < s.size(); ++k) {
        const Propeller_geom& g = s[k];
        const bool tip = k + 1 == s.size();
        std::ostringstream where;
        where << "station " << k + 1 << " (r/R " << g.radius << "): ";
        if (!(g.radius > 0 && g.radius <= 1) || (k > 0 && !(g.radius > s[k - 1].radius)))
            return where.str() + "r/R is not in (0, 1] and above the previous station's";
        if (!(tip ? g.chordRatio >= 0 : g.chordRatio > 0) || !std::isfinite(g.chordRatio))
            return where.str() + "the chord is not positive";
        if (!(g.thicknessRatio > 0 && g.thicknessRatio < 1))
            return where.str() + "t/c is not in (0, 1)";
        if (!(g.camber >= 0 && g.camber <= 0.2))
            return where.str() + "the camber is not in [0, 0.2]";
        if (!(std::fabs(g.twist) < 90)) return where.str() + "the twist is not in (-90, 90)";
    }
    if (!(s.front().radius <= kReferenceRadius && s.back().radius >= kReferenceRadius))
        return "no stations on both sides of r/R 0.75, where the blade angle is taken";
    return "";
}

double GeometryTwist75(const BladeGeometry& geometry) {
    return LinearAt(geometry.stations, kReferenceRadius,
                    [](const Propeller_geom& g) { return double(g.twist); });
}

std::vector<BladeSection> StationSections(const BladeGeometry& geometry,
                                          const ExportConventions& conventions) {
    std::vector<Propeller_geom> stations = geometry.stations;
    const auto at75 = std::find_if(stations.begin(), stations.end(), [](const Propeller_geom& g) {
        return g.radius >= kReferenceRadius;
    });
    if (at75->radius != float(kReferenceRadius)) {
        Propeller_geom g;
        g.radius = float(kReferenceRadius);
        g.chordRatio = float(LinearAt(stations, kReferenceRadius, [](const Propeller_geom& s) {
            return double(s.chordRatio);
        }));
        g.camber = float(LinearAt(stations, kReferenceRadius,
                                  [](const Propeller_geom& s) { return double(s.camber); }));
        g.thicknessRatio = float(LinearAt(stations, kReferenceRadius, [](const Propeller_geom& s) {
            return double(s.thicknessRatio);
        }));
        g.twist = float(GeometryTwist75(geometry));
        stations.insert(at75, g);
    }
    double largestChord = 0;
    for (const Propeller_geom& g : stations)
        largestChord = std::max(largestChord, double(g.chordRatio));
    const double turn =
        conventions.bladeAngle75 ? *conventions.bladeAngle75 - GeometryTwist75(geometry) : 0.0;
    const double radius = geometry.diameter / 2;
    std::vector<BladeSection> sections;
    for (const Propeller_geom& g : stations) {
        BladeSection s;
        s.radius = g.radius * radius;
        s.chord =
            std::max(double(g.chordRatio), kMinChordFraction * largestChord) * geometry.diameter;
        s.camber = g.camber;
        s.thicknessRatio = g.thicknessRatio;
        s.bladeAngle = g.twist + turn;
        sections.push_back(s);
    }
    return sections;
}

BladeSection SectionAt(const std::vector<BladeSection>& stations, double radius) {
    const std::size_t n = stations.size();
    std::size_t k = 1;
    while (k + 1 < n && stations[k].radius < radius) ++k;
    std::vector<double> r(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = stations[i].radius;
    auto follow = [&](double BladeSection::*field) {
        std::vector<double> y(n);
        for (std::size_t i = 0; i < n; ++i) y[i] = stations[i].*field;
        const std::vector<double> d = MonotoneSlopes(r, y);
        return Hermite(r[k - 1], r[k], y[k - 1], y[k], d[k - 1], d[k], radius);
    };
    BladeSection s;
    s.radius = radius;
    s.chord = follow(&BladeSection::chord);
    s.camber = follow(&BladeSection::camber);
    s.thicknessRatio = follow(&BladeSection::thicknessRatio);
    s.bladeAngle = follow(&BladeSection::bladeAngle);
    return s;
}

std::vector<BladeSection> RefinedSections(const std::vector<BladeSection>& stations,
                                          double maxStep) {
    std::vector<BladeSection> sections{stations.front()};
    for (std::size_t k = 1; k < stations.size(); ++k) {
        const double from = stations[k - 1].radius;
        const double span = stations[k].radius - from;
        const int parts = std::max(1, static_cast<int>(std::ceil(span / maxStep - 1e-9)));
        for (int p = 1; p < parts; ++p)
            sections.push_back(SectionAt(stations, from + span * p / parts));
        sections.push_back(stations[k]);
    }
    return sections;
}

std::vector<Vec3> PlacedOutline(const BladeSection& section, const ExportConventions& conventions) {
    const std::vector<SectionPoint> outline =
        Naca4Outline(section.thicknessRatio, section.camber, conventions.chordIntervals);
    const double angle = section.bladeAngle * kPi / 180;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double mirror = conventions.rotation == RotationSense::LeftHand ? -1.0 : 1.0;
    std::vector<Vec3> placed;
    placed.reserve(outline.size());
    for (const SectionPoint& p : outline) {
        // u along the chord towards the trailing edge, v towards the upper
        // side, both from the stacking point, in metres. The leading edge
        // points along (0, cos, sin), the upper side along (0, -sin, cos).
        const double u = (p.x - conventions.stackingPoint) * section.chord;
        const double v = p.y * section.chord;
        placed.push_back({section.radius, mirror * (-u * c - v * s), -u * s + v * c});
    }
    return placed;
}
