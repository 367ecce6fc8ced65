#include "export/blade_surface.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHubSegments = 96;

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

TriangleMesh HubSurface(double radius, double boreRadius, double z0, double z1, int segments) {
    TriangleMesh mesh;
    const auto n = static_cast<std::uint32_t>(segments);
    const bool bore = boreRadius > 0;
    // Rings: outer at z0, outer at z1, then the bore at z0 and at z1, or
    // the two end centres of a solid hub.
    for (double r : {radius, boreRadius}) {
        if (r == 0) break;
        for (double z : {z0, z1})
            for (std::uint32_t i = 0; i < n; ++i) {
                const double angle = 2 * kPi * i / n;
                mesh.vertices.push_back({r * std::cos(angle), r * std::sin(angle), z});
            }
    }
    if (!bore) {
        mesh.vertices.push_back({0, 0, z0});
        mesh.vertices.push_back({0, 0, z1});
    }
    const std::uint32_t inner = 2 * n;  // first vertex of the bore, or the z0 centre
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t next = (i + 1) % n;
        mesh.triangles.push_back({i, next, i + n});
        mesh.triangles.push_back({next, next + n, i + n});
        if (bore) {
            // The bore's wall faces the axis; the end faces are rings.
            mesh.triangles.push_back({inner + i, inner + i + n, inner + next});
            mesh.triangles.push_back({inner + next, inner + i + n, inner + next + n});
            mesh.triangles.push_back({i, inner + i, next});
            mesh.triangles.push_back({next, inner + i, inner + next});
            mesh.triangles.push_back({i + n, next + n, inner + i + n});
            mesh.triangles.push_back({next + n, inner + next + n, inner + i + n});
        } else {
            mesh.triangles.push_back({inner, next, i});
            mesh.triangles.push_back({inner + 1, i + n, next + n});
        }
    }
    return mesh;
}

RotorLayout RotorLayoutOf(const BladeGeometry& geometry, const ExportConventions& conventions) {
    RotorLayout layout;
    layout.hubRadius = geometry.hubRatio * geometry.diameter / 2;
    layout.boreRadius = conventions.hubBore / 2;
    const double clearance = kHubWallFraction * layout.hubRadius;
    const BladeSection first = StationSections(geometry, conventions).front();
    double halfWidth = 0;
    double axialReach = 0;
    for (const Vec3& p : PlacedOutline(first, conventions)) {
        halfWidth = std::max(halfWidth, std::fabs(p.y));
        axialReach = std::max(axialReach, std::fabs(p.z));
    }
    const double inside =
        std::sqrt(std::max(0.0, layout.hubRadius * layout.hubRadius - halfWidth * halfWidth));
    layout.rootRadius = std::min(first.radius, std::max({0.5 * layout.hubRadius, inside - clearance,
                                                         layout.boreRadius + clearance}));
    const double halfLength =
        conventions.hubLength ? *conventions.hubLength / 2 : axialReach + clearance;
    layout.z0 = -halfLength;
    layout.z1 = halfLength;
    return layout;
}

TriangleMesh RotorSurface(const BladeGeometry& geometry, const ExportConventions& conventions) {
    const RotorLayout layout = RotorLayoutOf(geometry, conventions);
    const TriangleMesh blade = BladeSurface(geometry, conventions, layout.rootRadius);
    TriangleMesh rotor;
    for (int k = 0; k < geometry.bladeCount; ++k) {
        TriangleMesh turned = blade;
        for (Vec3& v : turned.vertices) v = TurnedAboutZ(v, 2 * kPi * k / geometry.bladeCount);
        rotor.Append(turned);
    }
    if (layout.hubRadius > 0)
        rotor.Append(
            HubSurface(layout.hubRadius, layout.boreRadius, layout.z0, layout.z1, kHubSegments));
    return rotor;
}
