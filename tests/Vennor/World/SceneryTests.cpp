// Scenery beside the road, laid out from a seed without a running game: what stands where, and what it
// costs to draw.
#include "Vennor/World/SceneryLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace Engine;
using namespace Vennor::World;

namespace {

// An S-bend that doubles back, so a prop placed beside one stretch could land on another.
Spline::RoadCurve Bend() {
    std::vector<Vector3> points{{0, 0, 0}, {0, 0, 60}, {30, 0, 110}, {70, 0, 100}, {80, 0, 50}, {50, 0, 20},
                                {40, 0, 60}, {45, 0, 160}, {10, 0, 240}};
    return Spline::RoadCurve(points);
}

// The closest the road comes to a point, from dense samples (independent of the curve's own search).
float Gap(const Spline::RoadCurve& road, const Vector3& p) {
    float best = 1e9f;
    for (int i = 0; i <= 4000; ++i) {
        Vector3 q = road.EvaluatePosition(i / 4000.0);
        best = std::min(best, std::hypot(p.x - q.x, p.z - q.z));
    }
    return best;
}

} // namespace

TEST(Scenery, NothingStandsOnOrBesideTheRoadOrOnAnotherProp) {
    Spline::RoadCurve road = Bend();
    SceneryRules rules;
    rules.clearance = 6.0f;
    std::vector<Prop> props = LayOutScenery(road, rules);
    ASSERT_GT(props.size(), 60u);
    std::set<PropKind> kinds;
    for (size_t i = 0; i < props.size(); ++i) {
        const Prop& p = props[i];
        kinds.insert(p.kind);
        EXPECT_GE(Gap(road, p.position), rules.clearance + p.radius - 0.05f) << "prop " << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(std::hypot(p.position.x - props[j].position.x, p.position.z - props[j].position.z),
                      p.radius + props[j].radius - 1e-3f)
                << "props " << j << " and " << i << " overlap";
    }
    EXPECT_EQ(kinds.size(), 6u) << "trees, pines, houses, lamps, fences and hills all appear";
    // Denser near the road: more props in the first 20 m beyond the clearance than in the 20 m after 50.
    auto within = [&](float lo, float hi) {
        return std::count_if(props.begin(), props.end(), [&](const Prop& p) {
            float g = Gap(road, p.position) - rules.clearance;
            return p.kind != PropKind::Hill && g >= lo && g < hi;
        });
    };
    EXPECT_GT(within(0, 20), 2 * within(50, 70));
}

TEST(Scenery, TheSeedDecidesTheLayout) {
    Spline::RoadCurve road = Bend();
    SceneryRules a, b;
    a.seed = 11;
    b.seed = 12;
    auto first = LayOutScenery(road, a), again = LayOutScenery(road, a), other = LayOutScenery(road, b);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].position, again[i].position);
    size_t same = 0;
    for (const Prop& p : other)
        same += std::count_if(first.begin(), first.end(), [&](const Prop& q) { return glm::length(p.position - q.position) < 0.5f; });
    EXPECT_LT(same, other.size() / 4) << "another seed gives another countryside";
    EXPECT_TRUE(LayOutScenery(Spline::RoadCurve(), a).empty()) << "no road, no scenery";
}

// However many props, one sound mesh per material part: the draw calls stay a handful.
TEST(Scenery, PropsMergeIntoOneSoundMeshPerPart) {
    std::vector<Prop> props = LayOutScenery(Bend(), {});
    SceneryMeshes meshes = BuildSceneryMeshes(props);
    int parts = 0;
    for (const Render::Mesh& m : meshes) {
        EXPECT_EQ(m.CheckConsistency(), "");
        parts += m.Empty() ? 0 : 1;
        // Every face points away from its solid: its normal agrees with its winding.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            Vector3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-6f) continue;
            ASSERT_GT(glm::dot(n, m.normals[m.indices[i]]), 0) << "part " << (&m - meshes.data()) << " triangle " << i / 3;
        }
    }
    EXPECT_EQ(parts, static_cast<int>(ScenePart::Count));
}
