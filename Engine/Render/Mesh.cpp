/*
 * Builds triangle meshes for boxes, cylinders, spheres and planes, and offers the upkeep around
 * them: normals from triangles, bounds and a consistency check. The generators fill positions,
 * normals and uvs in step, then add indices that rely on the exact order in which the vertices
 * were pushed. Vertex colours are left empty by all of them. Bad arguments are logged and give
 * back an empty mesh, so callers need no error path.
 */
#include "Engine/Render/Mesh.h"

#include "Engine/Core/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace Engine::Render {

// Counts from 1, so 0 is free to mean no mesh. The counter is atomic because meshes may be made on
// several threads. A moved mesh takes a new number too, since Serial declares only copy
// operations.
std::uint64_t Mesh::Serial::Next() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

// Keeps the serial: only construction and assignment renew it.
void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
}

void Mesh::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                   const Vector3& normal) {
    // Taken before the positions are added, so the indices point at the new corners. With 4
    // vertices already present the triangles are 4,5,6 and 4,6,7, which share the diagonal a-c.
    auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c, d});
    normals.insert(normals.end(), 4, normal);
    uvs.insert(uvs.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

Mesh Mesh::Box(const Vector3& size) {
    Mesh m;
    // Written as a negated test so that NaN, which fails every comparison, is refused as well.
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
        Log::Error("Mesh::Box: every side must be positive, got ({}, {}, {}); the mesh is empty", size.x,
                   size.y, size.z);
        return m;
    }
    Vector3 h = size * 0.5f;
    // +X, -X, +Y, -Y, +Z, -Z faces.
    m.AddQuad({h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
    m.AddQuad({-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0});
    m.AddQuad({-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
    m.AddQuad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
    m.AddQuad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
    m.AddQuad({h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1});
    return m;
}

// The side and the caps have separate vertices because their normals differ at the rim. With 24
// segments the side has 50 vertices and 48 triangles, and the caps add 25 vertices and 24
// triangles each: 100 vertices and 96 triangles.
Mesh Mesh::Cylinder(float radius, float height, int segments) {
    Mesh m;
    if (!(radius > 0 && height > 0) || segments < 3) {
        Log::Error(
            "Mesh::Cylinder: radius and height must be positive and segments at least 3, got radius {}, "
            "height {}, segments {}; the mesh is empty",
            radius, height, segments);
        return m;
    }
    float hy = height * 0.5f;
    // Side: a ring of vertices at the bottom and the top, the seam duplicated for the texture wrap.
    for (int i = 0; i <= segments; ++i) {
        float u = static_cast<float>(i) / segments;
        float a = u * 2.0f * Mathf::PI;
        Vector3 n(std::cos(a), 0, std::sin(a));
        m.positions.push_back({n.x * radius, -hy, n.z * radius});
        m.positions.push_back({n.x * radius, hy, n.z * radius});
        m.normals.insert(m.normals.end(), 2, n);
        m.uvs.push_back({u, 0});
        m.uvs.push_back({u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Each step of the side loop pushed a bottom and then a top vertex, so column i starts at
        // 2i. The extra column at the end lets the last quad use b + 2 and b + 3 without wrapping.
        auto b = static_cast<std::uint32_t>(i * 2);
        // Angles grow from +X towards +Z, so outward-facing triangles wind bottom, top, next.
        m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    // Caps: a centre vertex and a ring each.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? -hy : hy;
        Vector3 n(0, cap == 0 ? -1.0f : 1.0f, 0);
        auto centre = static_cast<std::uint32_t>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back(n);
        m.uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            float a = static_cast<float>(i) / segments * 2.0f * Mathf::PI;
            m.positions.push_back({std::cos(a) * radius, y, std::sin(a) * radius});
            m.normals.push_back(n);
            m.uvs.push_back({0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            // Ring vertices follow the centre, and the modulo closes the ring: with 24 segments
            // the last triangle joins ring vertex 23 to ring vertex 0. The two caps face opposite
            // ways, hence the swapped order below.
            std::uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % segments;
            if (cap == 0)
                m.indices.insert(m.indices.end(), {centre, a, b});
            else
                m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
    return m;
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    Mesh m;
    if (!(radius > 0) || segments < 3 || rings < 2) {
        Log::Error(
            "Mesh::Sphere: radius must be positive, segments at least 3 and rings at least 2, got radius {}, "
            "segments {}, rings {}; the mesh is empty",
            radius, segments, rings);
        return m;
    }
    // Rows run from the top pole to the bottom one, each with segments + 1 vertices because the
    // seam column is doubled for the texture wrap. The defaults give 17 rows of 25.
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;
        float polar = v * Mathf::PI; // 0 at the top
        // The poles exactly on the axis, so their rows close without slivers.
        float sinPolar = (r == 0 || r == rings) ? 0.0f : std::sin(polar);
        float cosPolar = r == 0 ? 1.0f : (r == rings ? -1.0f : std::cos(polar));
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float a = u * 2.0f * Mathf::PI;
            Vector3 n(sinPolar * std::cos(a), cosPolar, sinPolar * std::sin(a));
            m.positions.push_back(n * radius);
            m.normals.push_back(n);
            m.uvs.push_back({u, 1.0f - v});
        }
    }
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a is in the upper row and b straight below it. With a row of 25, r = 1 and s = 2
            // give a = 27 and b = 52. Next to a pole one of the two triangles has no area, because
            // that row's vertices all lie at one point.
            std::uint32_t a = r * row + s, b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return m;
}

Mesh Mesh::Plane(const Vector2& size, int subdivisions) {
    Mesh m;
    if (!(size.x > 0 && size.y > 0) || subdivisions < 1) {
        Log::Error(
            "Mesh::Plane: both sides must be positive and subdivisions at least 1, got ({}, {}) and {}; the "
            "mesh is empty",
            size.x, size.y, subdivisions);
        return m;
    }
    int n = subdivisions;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            // Both run from 0 to 1 inclusive, so subtracting 0.5 centres the grid: a side of 10
            // spans -5 to 5. Two subdivisions make 9 vertices and 8 triangles.
            float u = static_cast<float>(x) / n, v = static_cast<float>(z) / n;
            m.positions.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            m.normals.push_back({0, 1, 0});
            m.uvs.push_back({u, v});
        }
    auto row = static_cast<std::uint32_t>(n + 1);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            std::uint32_t a = z * row + x, b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

// Smooths only across shared indices. Vertices that merely lie at the same place, such as the box
// corners that AddQuad makes for each face, keep separate normals and so a hard edge.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle with an index out of range is passed over, so the lookups below stay inside
        // positions.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Left unnormalised on purpose: its length is twice the triangle's area, so large
        // triangles weigh more in the sum.
        Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // Vertices without a usable triangle have a sum near zero; dividing by it would give NaN,
        // so they point up.
        n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
    }
}

Vector3 Mesh::BoundsMin() const {
    if (positions.empty()) return Vector3(0.0f);
    Vector3 lo(std::numeric_limits<float>::max());
    for (auto& p : positions)
        lo = glm::min(lo, p);
    return lo;
}

Vector3 Mesh::BoundsMax() const {
    if (positions.empty()) return Vector3(0.0f);
    // lowest() and not min(), which is the smallest positive float and would be wrong for a mesh
    // lying wholly below zero.
    Vector3 hi(std::numeric_limits<float>::lowest());
    for (auto& p : positions)
        hi = glm::max(hi, p);
    return hi;
}

// Returns the first problem found. Normals, uvs and colours may each be left out altogether, but
// once present they need one entry per position.
std::string Mesh::CheckConsistency() const {
    if (indices.size() % 3 != 0)
        return "the index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return "index " + std::to_string(i) + " points at vertex " + std::to_string(indices[i]) + " of " +
                   std::to_string(positions.size());
    if (!normals.empty() && normals.size() != positions.size())
        return std::to_string(normals.size()) + " normals for " + std::to_string(positions.size()) +
               " positions";
    if (!uvs.empty() && uvs.size() != positions.size())
        return std::to_string(uvs.size()) + " texture coordinates for " + std::to_string(positions.size()) +
               " positions";
    if (!colors.empty() && colors.size() != positions.size())
        return std::to_string(colors.size()) + " colours for " + std::to_string(positions.size()) + " positions";
    return {};
}

} // namespace Engine::Render
