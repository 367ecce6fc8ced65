#include "design/blade_surface.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHubSegments = 96;
// Clearance of the blade roots inside the hub, and the hub's length beyond
// the roots, as fractions of the hub radius.
constexpr double kHubMargin = 0.1;

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Twice the signed area of the outline projected on the y-z plane:
// positive when it runs counterclockwise about +x.
double CirculationAboutX(const std::vector<Vec3>& outline) {
    double sum = 0;
    for (std::size_t j = 0; j < outline.size(); ++j) {
        const Vec3& a = outline[j];
        const Vec3& b = outline[(j + 1) % outline.size()];
        sum += a.y * b.z - b.y * a.z;
    }
    return sum;
}

// Adds the cap across the outline whose first vertex is `base`, facing
// towards `side` x (-1 or +1): strips between the upper point and the
// lower point of each chord position, from the leading edge (one
// triangle) to the trailing edge (one triangle).
void AddCap(TriangleMesh& mesh, std::uint32_t base, int leadingEdge, double side) {
    const auto points = static_cast<std::uint32_t>(2 * leadingEdge);
    auto upper = [&](int i) { return base + static_cast<std::uint32_t>(leadingEdge - i); };
    auto lower = [&](int i) {
        return base + (static_cast<std::uint32_t>(leadingEdge + i) % points);
    };
    auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 normal = Cross(Minus(mesh.vertices[b], mesh.vertices[a]),
                                  Minus(mesh.vertices[c], mesh.vertices[a]));
        if (normal.x * side >= 0)
            mesh.triangles.push_back({a, b, c});
        else
            mesh.triangles.push_back({a, c, b});
    };
    // Chord position i: upper(i) and lower(i); at 0 the leading edge, at
    // leadingEdge the trailing edge, each one point.
    add(upper(0), upper(1), lower(1));
    for (int i = 1; i + 1 < leadingEdge; ++i) {
        add(upper(i), upper(i + 1), lower(i + 1));
        add(upper(i), lower(i + 1), lower(i));
    }
    add(upper(leadingEdge - 1), upper(leadingEdge), lower(leadingEdge - 1));
}

Vec3 TurnedAboutZ(const Vec3& p, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

}  // namespace

TriangleMesh LoftOutlines(const std::vector<std::vector<Vec3>>& outlines, int leadingEdge) {
    TriangleMesh mesh;
    const auto points = static_cast<std::uint32_t>(2 * leadingEdge);
    for (const std::vector<Vec3>& outline : outlines)
        mesh.vertices.insert(mesh.vertices.end(), outline.begin(), outline.end());
    // With the outlines running counterclockwise about +x, the triangle
    // (k j, k j+1, k+1 j) turns its face outwards; otherwise the corners are
    // taken the other way round.
    const bool counterclockwise = CirculationAboutX(outlines.front()) > 0;
    for (std::uint32_t k = 0; k + 1 < outlines.size(); ++k) {
        for (std::uint32_t j = 0; j < points; ++j) {
            const std::uint32_t a = k * points + j;
            const std::uint32_t b = k * points + (j + 1) % points;
            const std::uint32_t c = a + points;
            const std::uint32_t d = b + points;
            if (counterclockwise) {
                mesh.triangles.push_back({a, b, c});
                mesh.triangles.push_back({b, d, c});
            } else {
                mesh.triangles.push_back({a, c, b});
                mesh.triangles.push_back({b, c, d});
            }
        }
    }
    AddCap(mesh, 0, leadingEdge, -1);
    AddCap(mesh, static_cast<std::uint32_t>(outlines.size() - 1) * points, leadingEdge, +1);
    return mesh;
}

TriangleMesh BladeSurface(const BladeGeometry& geometry, const ExportConventions& conventions,
                          double rootRadius) {
    const std::vector<BladeSection> stations = StationSections(geometry, conventions);
    std::vector<BladeSection> sections =
        RefinedSections(stations, conventions.radialStep * geometry.diameter / 2);
    if (rootRadius > 0 && rootRadius < sections.front().radius) {
        BladeSection root = sections.front();
        root.radius = rootRadius;
        sections.insert(sections.begin(), root);
    }
    std::vector<std::vector<Vec3>> outlines;
    for (const BladeSection& s : sections) outlines.push_back(PlacedOutline(s, conventions));
    return LoftOutlines(outlines, conventions.chordIntervals);
}

TriangleMesh HubCylinder(double radius, double z0, double z1, int segments) {
    TriangleMesh mesh;
    const auto n = static_cast<std::uint32_t>(segments);
    for (double z : {z0, z1})
        for (std::uint32_t i = 0; i < n; ++i) {
            const double angle = 2 * kPi * i / n;
            mesh.vertices.push_back({radius * std::cos(angle), radius * std::sin(angle), z});
        }
    const std::uint32_t bottomCentre = 2 * n;
    const std::uint32_t topCentre = bottomCentre + 1;
    mesh.vertices.push_back({0, 0, z0});
    mesh.vertices.push_back({0, 0, z1});
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t next = (i + 1) % n;
        mesh.triangles.push_back({i, next, i + n});
        mesh.triangles.push_back({next, next + n, i + n});
        mesh.triangles.push_back({bottomCentre, next, i});
        mesh.triangles.push_back({topCentre, i + n, next + n});
    }
    return mesh;
}

TriangleMesh RotorSurface(const BladeGeometry& geometry, const ExportConventions& conventions) {
    const double hubRadius = geometry.hubRatio * geometry.diameter / 2;
    // The root section continues into the hub down to where all of it lies
    // inside the cylinder, with a clearance; a root wider than the hub goes
    // halfway to the axis.
    const BladeSection first = StationSections(geometry, conventions).front();
    const std::vector<Vec3> root = PlacedOutline(first, conventions);
    double halfWidth = 0;
    double axialReach = 0;
    for (const Vec3& p : root) {
        halfWidth = std::max(halfWidth, std::fabs(p.y));
        axialReach = std::max(axialReach, std::fabs(p.z));
    }
    const double inside = std::sqrt(std::max(0.0, hubRadius * hubRadius - halfWidth * halfWidth));
    const double rootRadius =
        std::min(first.radius, std::max(0.5 * hubRadius, inside - kHubMargin * hubRadius));
    const TriangleMesh blade = BladeSurface(geometry, conventions, rootRadius);

    TriangleMesh rotor;
    for (int k = 0; k < geometry.bladeCount; ++k) {
        TriangleMesh turned = blade;
        for (Vec3& v : turned.vertices) v = TurnedAboutZ(v, 2 * kPi * k / geometry.bladeCount);
        rotor.Append(turned);
    }
    if (hubRadius > 0) {
        const double halfLength = axialReach + kHubMargin * hubRadius;
        rotor.Append(HubCylinder(hubRadius, -halfLength, halfLength, kHubSegments));
    }
    return rotor;
}
