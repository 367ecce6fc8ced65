#include "export/stl_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kTriangleBytes = 50;

void PutUint32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

void PutFloat(char* at, double value) {
    const float f = static_cast<float>(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    PutUint32(at, bits);
}

void PutVector(char* at, const Vec3& v) {
    PutFloat(at, v.x);
    PutFloat(at + 4, v.y);
    PutFloat(at + 8, v.z);
}

Vec3 UnitNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec3 v{c.x - a.x, c.y - a.y, c.z - a.z};
    const Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length == 0) return {};
    return {n.x / length, n.y / length, n.z / length};
}

}  // namespace

bool WriteBinaryStl(const std::string& path, const TriangleMesh& mesh, const std::string& header,
                    FileWriteFailure* failure) {
    CheckedOutputFile out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    char head[kHeaderBytes + 4];
    std::memset(head, ' ', kHeaderBytes);
    std::memcpy(head, header.data(), std::min(header.size(), kHeaderBytes));
    PutUint32(head + kHeaderBytes, static_cast<std::uint32_t>(mesh.triangles.size()));
    out.write(head, sizeof head);
    char record[kTriangleBytes];
    for (const auto& t : mesh.triangles) {
        const Vec3& a = mesh.vertices[t[0]];
        const Vec3& b = mesh.vertices[t[1]];
        const Vec3& c = mesh.vertices[t[2]];
        PutVector(record, UnitNormal(a, b, c));
        PutVector(record + 12, a);
        PutVector(record + 24, b);
        PutVector(record + 36, c);
        record[48] = record[49] = 0;
        if (!out.write(record, sizeof record)) break;
    }
    return out.CloseChecked(failure);
}
