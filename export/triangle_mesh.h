// A surface of triangles over shared vertices: each triangle names its
// three corners counterclockwise seen from outside the solid.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;

    // Adds the vertices and triangles of `other` (a separate shell).
    void Append(const TriangleMesh& other) {
        const auto offset = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
        for (auto t : other.triangles)
            triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
    }

    // Multiplies every coordinate by `factor` (a change of unit).
    void Scale(double factor) {
        for (Vec3& v : vertices) v = {v.x * factor, v.y * factor, v.z * factor};
    }
};
