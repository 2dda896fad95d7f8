#pragma once
#include "Engine/Render/Mesh.h"
#include "Engine/Spline/RoadCurve.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Vennor::World {

enum class PropKind { Tree, Pine, House, Lamp, Fence, Hill };

// One piece of scenery on the ground: where, which way it faces (degrees about +Y), how large.
struct Prop {
    PropKind kind = PropKind::Tree;
    Engine::Vector3 position{0.0f};
    float yaw = 0;
    float scale = 1;
    float radius = 1; // its footprint, for spacing and the road's clearance
};

struct SceneryRules {
    std::uint32_t seed = 1;
    float clearance = 6.0f;  // from the road's centre line: half its width plus a vehicle's width
    float reach = 90.0f;     // how far from the road props stand
    float spacing = 9.0f;    // mean road length between props on one side near the road
    float lampSpacing = 26.0f;
};

// Props along both sides of the road, from the seed: denser near the road and thinning outwards, lamp
// posts and fence runs at the edge, houses and trees beyond, hills far out; none closer to any part of
// the road than the clearance plus its own footprint, and none on top of another.
std::vector<Prop> LayOutScenery(const Engine::Spline::RoadCurve& road, const SceneryRules& rules);

// The parts of scenery, one per material, so the whole of it draws in a handful of calls.
enum class ScenePart { Trunk, Leaves, DarkLeaves, Wall, Roof, Post, Light, Fence, Hill, Count };
using SceneryMeshes = std::array<Engine::Render::Mesh, static_cast<size_t>(ScenePart::Count)>;

// The props' low-poly shapes merged into world-space meshes, part by part.
SceneryMeshes BuildSceneryMeshes(const std::vector<Prop>& props);

} // namespace Vennor::World
