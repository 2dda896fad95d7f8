/*
 * Checks the geometry of generated meshes: index data, size, winding and normals. A parameterised
 * test runs the same checks on each primitive in a table, and two plain tests cover refused sizes
 * and a triangle built by hand. No engine run is started, as these meshes are built directly from
 * numbers.
 */
#include "Engine/Core/Log.h"
#include "Engine/Render/Mesh.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using Engine::Render::Mesh;

namespace {

// Holds a function, not a finished mesh, so the shape is built inside its own test. The name also
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct PrimitiveCase {
    const char* name;
    std::function<Mesh()> make;
    Vector3 boundsMin, boundsMax;
};

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

// Sound index data, bounds that match the requested size, and every triangle facing out of the surface
// (a flipped winding would be culled by the renderer and show as a hole).
TEST_P(Primitives, AreConsistentSizedAndFaceOutwards) {
    const PrimitiveCase& c = GetParam();
    Mesh m = c.make();
    ASSERT_FALSE(m.Empty());
    EXPECT_EQ(m.CheckConsistency(), "");
    EXPECT_EQ(m.normals.size(), m.positions.size());
    EXPECT_EQ(m.uvs.size(), m.positions.size());
    Vector3 lo = m.BoundsMin(), hi = m.BoundsMax();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lo[i], c.boundsMin[i], 1e-4f) << "axis " << i;
        EXPECT_NEAR(hi[i], c.boundsMax[i], 1e-4f) << "axis " << i;
    }
    // For a convex shape, the line from the centre to a triangle's middle points outwards, which
    // gives a direction to test the winding against. A concave primitive would need another
    // reference.
    Vector3 centre = (lo + hi) * 0.5f;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                d = m.positions[m.indices[t + 2]];
        // The order of the corners sets the direction of this vector, and its length is twice the
        // triangle's area. Where corners coincide it is close to zero and has no usable direction.
        Vector3 n = glm::cross(b - a, d - a);
        if (glm::length(n) < 1e-8f) continue; // the sphere's poles
        Vector3 out = (a + b + d) / 3.0f - centre;
        // The plane's centre lies in its own surface, so the outward vector would be at right
        // angles to the normal and the dot product zero. Up is used in its place.
        if (std::string(c.name) == "Plane") out = Vector3(0, 1, 0);
        EXPECT_GT(glm::dot(n, out), 0.0f) << c.name << " triangle " << t / 3 << " faces inwards";
        // Winding and stored normals are separate data, so a mesh can pass the check above and
        // still be lit from the wrong side.
        EXPECT_GT(glm::dot(n, m.normals[m.indices[t]]), 0.0f)
            << c.name << " triangle " << t / 3 << " disagrees with its normal";
    }
}

INSTANTIATE_TEST_SUITE_P(Mesh, Primitives,
                         ::testing::Values(PrimitiveCase{"Box",
                                                         [] {
                                                             // The arguments are full side lengths centred on the
                                                             // origin, so 2, 4, 6 gives bounds of 1, 2 and 3
                                                             // either way.
                                                             return Mesh::Box({2, 4, 6});
                                                         },
                                                         {-1, -2, -3},
                                                         {1, 2, 3}},
                                           PrimitiveCase{"Cylinder",
                                                         [] { return Mesh::Cylinder(0.5f, 3.0f, 16); },
                                                         {-0.5f, -1.5f, -0.5f},
                                                         {0.5f, 1.5f, 0.5f}},
                                           PrimitiveCase{"Sphere",
                                                         [] { return Mesh::Sphere(2.0f, 16, 8); },
                                                         {-2, -2, -2},
                                                         {2, 2, 2}},
                                           PrimitiveCase{"Plane",
                                                         [] {
                                                             // The two sizes run along x and z, so 4 by 2 reaches
                                                             // 2 and 1 from the centre, with y flat at 0.
                                                             return Mesh::Plane({4, 2}, 3);
                                                         },
                                                         {-2, 0, -1},
                                                         {2, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshGenerators, RefuseZeroOrNegativeSizesWithAnEmptyMeshAndAnError) {
    LogCapture log;
    EXPECT_TRUE(Mesh::Box({1, 0, 1}).Empty());
    EXPECT_TRUE(Mesh::Cylinder(-1, 2).Empty());
    EXPECT_TRUE(Mesh::Sphere(0).Empty());
    EXPECT_TRUE(Mesh::Plane({3, -3}).Empty());
    // One error for each refused call. Zero counts as invalid just like a negative size, and one
    // valid side does not rescue the other.
    EXPECT_EQ(log.Texts(LogSeverity::Error).size(), 4u);
    EXPECT_TRUE(log.ContainsSubstring("Mesh::Box: every side must be positive"));
}

TEST(MeshGenerators, RecalculatedNormalsOfAGeneratedQuadPointUp) {
    Mesh m;
    // The edges from the first corner are (0, 0, 1) and (1, 0, 0); their cross product is (0, 1,
    // 0), so this corner order faces up. Swapping the last two indices would turn it down.
    m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    m.indices = {0, 1, 2};
    m.RecalculateNormals();
    for (auto& n : m.normals)
        EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    // Only positions 0 to 2 exist, so index 5 must be reported.
    m.indices = {0, 1, 5};
    EXPECT_NE(m.CheckConsistency(), "");
}

} // namespace
