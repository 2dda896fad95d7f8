#pragma once
#include "Engine/Core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Render {

// Triangle geometry in the object's local space: one normal and one texture coordinate per position,
// three indices per triangle, wound so that cross(b - a, c - a) points out of the surface.
class Mesh {
public:
    // Tells this mesh's contents apart from any other's, also from a mesh that later lives at the same
    // address: every new, copied or assigned mesh gets a new number. Caches of uploaded geometry key on it.
    class Serial {
    public:
        Serial() : _value(Next()) {}
        Serial(const Serial&) : _value(Next()) {}
        Serial& operator=(const Serial&) {
            _value = Next();
            return *this;
        }
        std::uint64_t Value() const { return _value; }

    private:
        static std::uint64_t Next();
        std::uint64_t _value;
    };

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    // One colour per position, multiplied into the material's (a model's flat colours); empty: white.
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    Serial serial;

    // Primitives centred on the origin. Sizes must be positive; a zero or negative size gives an empty
    // mesh and an error line naming the generator.
    static Mesh Box(const Vector3& size = Vector3(1.0f));
    // Upright along +Y, with caps.
    static Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Flat in the XZ plane facing +Y.
    static Mesh Plane(const Vector2& size = Vector2(10.0f), int subdivisions = 1);

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool Empty() const { return positions.empty() || indices.empty(); }
    void Clear();

    // Smooth normals from the triangles (for generated meshes that only set positions).
    void RecalculateNormals();
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
    // Empty when sound; otherwise what is wrong (index out of range, attribute counts that differ ...).
    std::string CheckConsistency() const;

    // Appends a quad a-b-c-d (wound like the triangles) with one normal.
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                 const Vector3& normal);
};

} // namespace Engine::Render
