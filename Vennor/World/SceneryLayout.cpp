/*
 * Places props along a road curve and turns them into merged meshes. LayOutScenery takes its
 * random choices from one seeded stream and accepts a candidate only if it clears the road and the
 * props already placed, so earlier passes have priority: lamps and fences, then houses and trees,
 * then hills. BuildSceneryMeshes stamps low-poly shapes into one mesh per ScenePart through each
 * prop's placement matrix. The number and order of draws shape the layout, so an added draw shifts
 * what comes after it.
 */
#include "Vennor/World/SceneryLayout.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace Vennor::World {

using Engine::Matrix4;
using Engine::Vector3;
using Engine::Render::Mesh;

namespace {

// Same sequence on every platform (the standard distributions are not).
class Dice {
public:
    explicit Dice(std::uint32_t seed) : _engine(seed) {}
    // Keeps the top 24 of 32 bits, which a float holds exactly, so the result stays below 1: the
    // largest is 16777215/16777216. Converting all 32 bits could round up to 1.
    float Unit() { return static_cast<float>(_engine() >> 8) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    std::mt19937 _engine;
};

// Project picks the nearest point of the whole curve, so a bend coming back past the prop counts
// too. Only x and z enter the distance; the road's height does not.
float DistanceToRoad(const Engine::Spline::RoadCurve& road, const Vector3& p) {
    Vector3 nearest = road.EvaluatePosition(road.Project(p));
    return std::hypot(p.x - nearest.x, p.z - nearest.z);
}

} // namespace

std::vector<Prop> LayOutScenery(const Engine::Spline::RoadCurve& road, const SceneryRules& rules) {
    std::vector<Prop> props;
    // Guards the divisions by length below; such a road yields no props.
    if (road.IsDegenerate() || road.Length() <= 0) return props;
    Dice dice(rules.seed);
    const double length = road.Length();

    // Footprints are circles on the ground, and circles that just touch are accepted. With a
    // clearance of 6, a house of radius 3.6 needs its centre at least 9.6 from the road. Each
    // candidate is compared with the props so far, so the cost grows with the square of their
    // number.
    auto fits = [&](const Prop& p) {
        if (DistanceToRoad(road, p.position) < rules.clearance + p.radius) return false;
        for (const Prop& other : props) {
            float d = std::hypot(p.position.x - other.position.x, p.position.z - other.position.z);
            if (d < p.radius + other.radius) return false;
        }
        return true;
    };
    // side is +1 or -1 and out is the distance from the centre line. Positions beyond either end
    // are clamped to that end. A rejected candidate is dropped without another try, and the
    // callers ignore the result.
    auto place = [&](double along, float side, float out, PropKind kind, float radius, float scale, float yaw) {
        auto s = road.Evaluate(std::clamp(along / length, 0.0, 1.0));
        // The road's direction turned a quarter and flattened: a road along +Z gives (1, 0, 0), so
        // side +1 lies towards +X.
        Vector3 across(s.direction.z, 0, -s.direction.x);
        float len = std::hypot(across.x, across.z);
        // A vertical direction has no sideways part, and normalising it would divide by zero.
        if (len < 1e-5f) return false;
        across /= len;
        // The footprint grows with the prop: a tree of radius 1.3 at scale 1.2 takes up 1.56.
        Prop p{kind, s.position + across * (side * out), yaw, scale, radius * scale};
        p.position.y = 0;
        if (!fits(p)) return false;
        props.push_back(p);
        return true;
    };
    // The yaw that turns a prop's local +Z along the road: 0 for a road along +Z, 90 for one along
    // +X.
    auto roadYaw = [&](double along) {
        Vector3 d = road.EvaluateDirection(std::clamp(along / length, 0.0, 1.0));
        return std::atan2(d.x, d.z) * Engine::Mathf::Rad2Deg;
    };

    // The road's edge: lamp posts at a steady rhythm on alternating sides, fence runs in between.
    int lamp = 0;
    // Starts half a step in, so a spacing of 26 puts lamps at 13, 39, 65 and so on.
    for (double at = rules.lampSpacing * 0.5; at < length; at += rules.lampSpacing, ++lamp) {
        float side = lamp % 2 == 0 ? 1.0f : -1.0f;
        // The lamp's arm is modelled along local +Z, and the quarter turn points it at the road:
        // beside a road along +Z, a lamp at +X gets yaw -90, which swings the arm to -X.
        place(at, side, rules.clearance + 1.0f, PropKind::Lamp, 0.6f, 1.0f, roadYaw(at) + (side > 0 ? -90 : 90));
        // A fence comes after about 45 in 100 lamps, midway to the next one and on the opposite
        // side.
        if (dice.Unit() < 0.45f)
            place(at + rules.lampSpacing * 0.5, -side, rules.clearance + 1.6f, PropKind::Fence, 0.7f, 1.0f,
                  roadYaw(at + rules.lampSpacing * 0.5));
    }
    // Trees and houses: the distance out is skewed towards the road, so density falls with it.
    for (float side : {-1.0f, 1.0f})
        for (double at = dice.Range(0, rules.spacing); at < length + 30; at += rules.spacing * dice.Range(0.5f, 1.5f)) {
            // Three candidates at each stop, each with its own distance, kind and size; those that
            // do not fit are lost.
            for (int k = 0; k < 3; ++k) {
                // The power pulls the even draw towards 0: 0.5 becomes about 0.29, so with
                // clearance 6 and reach 90 the middle draw stands about 35 from the centre line,
                // not 54.
                float out = rules.clearance + 3.0f + std::pow(dice.Unit(), 1.8f) * rules.reach;
                float roll = dice.Unit();
                float scale = dice.Range(0.8f, 1.2f);
                float yaw = dice.Range(0, 360);
                // One roll picks the kind: below 0.14 a house, below 0.55 a tree, otherwise a
                // pine. A house roll too far from the road falls through to a tree, as 0.1 is also
                // below 0.55.
                if (roll < 0.14f && out < rules.clearance + 40)
                    place(at, side, out + 2.5f, PropKind::House, 3.6f, scale, roadYaw(at) + (side > 0 ? 90.0f : -90.0f) +
                                                                             dice.Range(-12, 12));
                else
                    place(at, side, out, roll < 0.55f ? PropKind::Tree : PropKind::Pine, 1.3f, scale, yaw);
            }
        }
    // Low hills far out break the flat horizon.
    for (double at = dice.Range(0, 60); at < length + 60; at += dice.Range(45, 80))
        for (float side : {-1.0f, 1.0f})
            if (dice.Unit() < 0.7f)
                place(at, side, rules.clearance + rules.reach * dice.Range(0.7f, 1.2f), PropKind::Hill, 18.0f,
                      dice.Range(0.8f, 1.5f), dice.Range(0, 360));
    return props;
}

namespace {

// Appends a part placed by a matrix (positions and normals transformed).
void Append(Mesh& into, const Mesh& part, const Matrix4& m) {
    // A part's indices count from its own first vertex, so they are shifted by what is already
    // there: after 24 vertices, 0, 1, 2 become 24, 25, 26.
    auto base = static_cast<std::uint32_t>(into.positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling, such as a hill
    // stretched 18 by 9 by 14. It needs an invertible matrix, so no part may have a size of zero.
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(Vector3(m * Engine::Vector4(part.positions[i], 1.0f)));
        into.normals.push_back(glm::normalize(n * part.normals[i]));
        // Missing texture coordinates are filled with zero to keep one for each position.
        into.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Engine::Vector2(0.0f));
    }
    for (std::uint32_t index : part.indices)
        into.indices.push_back(base + index);
}

// A faceted cone (pine crowns): flat-shaded sides and a base.
Mesh Cone(float radius, float height, int segments) {
    // Each side has three vertices of its own with one shared normal, which gives the hard facets;
    // 7 segments make 21 vertices.
    Mesh m;
    for (int i = 0; i < segments; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(segments);
        Vector3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius), p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        Vector3 apex(0, height, 0);
        Vector3 normal = glm::normalize(glm::cross(apex - p0, p1 - p0));
        // The sides of an upright cone lean upwards, so the outward normal is the one with
        // positive y.
        if (normal.y < 0) normal = -normal;
        auto b = static_cast<std::uint32_t>(m.positions.size());
        for (const Vector3& p : {p0, apex, p1}) {
            m.positions.push_back(p);
            m.normals.push_back(normal);
            m.uvs.emplace_back(0.0f);
        }
        // Wound so the face points out.
        if (glm::dot(glm::cross(apex - p0, p1 - p0), normal) > 0)
            m.indices.insert(m.indices.end(), {b, b + 1, b + 2});
        else
            m.indices.insert(m.indices.end(), {b, b + 2, b + 1});
    }
    return m;
}

// A gable roof over a box of the given footprint: two slopes and two end triangles.
Mesh Roof(float width, float depth, float rise) {
    Mesh m;
    // The roof overhangs the walls by 0.3 on each side: a width of 4.2 gives a half width of 2.4.
    float hw = width * 0.5f + 0.3f, hd = depth * 0.5f + 0.3f;
    Vector3 l0(-hw, 0, -hd), l1(-hw, 0, hd), r0(hw, 0, -hd), r1(hw, 0, hd), t0(0, rise, -hd), t1(0, rise, hd);
    m.AddQuad(l0, l1, t1, t0, glm::normalize(glm::cross(l1 - l0, t0 - l0)) * -1.0f);
    m.AddQuad(r1, r0, t0, t1, glm::normalize(glm::cross(r0 - r1, t1 - r1)) * -1.0f);
    // The end triangles get their own vertices, so their flat normals do not blend with the
    // slopes.
    auto tri = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 normal) {
        auto base = static_cast<std::uint32_t>(m.positions.size());
        for (const Vector3& p : {a, b, c}) {
            m.positions.push_back(p);
            m.normals.push_back(normal);
            m.uvs.emplace_back(0.0f);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    };
    tri(l1, r1, t1, {0, 0, 1});
    tri(r0, l0, t0, {0, 0, -1});
    // Winding follows the normal, whatever the quads chose.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[i]]) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    return m;
}

// A point is scaled first, then turned, then moved, so a prop grows and turns about its foot: at
// scale 1.2 a crown at height 2.5 rises to 3.
Matrix4 Place(const Prop& p) {
    Matrix4 m = glm::translate(Matrix4(1.0f), p.position);
    m = glm::rotate(m, glm::radians(p.yaw), Vector3(0, 1, 0));
    return glm::scale(m, Vector3(p.scale));
}

// Size applies before the move, so the offset itself is not stretched.
Matrix4 Local(const Vector3& at, const Vector3& size = Vector3(1.0f)) {
    return glm::scale(glm::translate(Matrix4(1.0f), at), size);
}

} // namespace

SceneryMeshes BuildSceneryMeshes(const std::vector<Prop>& props) {
    SceneryMeshes out;
    auto part = [&](ScenePart which) -> Mesh& { return out[static_cast<size_t>(which)]; };
    // These shapes are built once and copied for each prop; the roof is built anew for each house.
    const Mesh trunk = Mesh::Cylinder(0.22f, 1.6f, 6), crown = Mesh::Sphere(1.3f, 7, 5), pine = Cone(1.2f, 2.6f, 7),
               box = Mesh::Box(Vector3(1.0f)), post = Mesh::Cylinder(0.09f, 4.2f, 6), hill = Mesh::Sphere(1.0f, 10, 6);
    for (const Prop& p : props) {
        const Matrix4 at = Place(p);
        switch (p.kind) {
        case PropKind::Tree:
            Append(part(ScenePart::Trunk), trunk, at * Local({0, 0.8f, 0}));
            Append(part(ScenePart::Leaves), crown, at * Local({0, 2.5f, 0}, {1.0f, 1.15f, 1.0f}));
            break;
        case PropKind::Pine:
            Append(part(ScenePart::Trunk), trunk, at * Local({0, 0.5f, 0}, {1, 0.6f, 1}));
            Append(part(ScenePart::DarkLeaves), pine, at * Local({0, 0.9f, 0}));
            Append(part(ScenePart::DarkLeaves), pine, at * Local({0, 2.1f, 0}, {0.72f, 0.8f, 0.72f}));
            break;
        case PropKind::House:
            // The wall and roof numbers belong together: 2.8 is both the wall's height and the
            // roof's base, and both use a footprint of 4.2 by 5.0.
            Append(part(ScenePart::Wall), box, at * Local({0, 1.4f, 0}, {4.2f, 2.8f, 5.0f}));
            Append(part(ScenePart::Roof), Roof(4.2f, 5.0f, 1.8f), at * Local({0, 2.8f, 0}));
            // The wall's face lies at 2.5; door and windows are centred at 2.51 so that they stand
            // out from it instead of sharing its plane.
            Append(part(ScenePart::Post), box, at * Local({0, 0.9f, 2.51f}, {1.0f, 1.8f, 0.05f})); // the door
            Append(part(ScenePart::Light), box, at * Local({-1.3f, 1.7f, 2.51f}, {0.9f, 0.8f, 0.05f}));
            Append(part(ScenePart::Light), box, at * Local({1.3f, 1.7f, 2.51f}, {0.9f, 0.8f, 0.05f}));
            break;
        case PropKind::Lamp:
            Append(part(ScenePart::Post), post, at * Local({0, 2.1f, 0}));
            Append(part(ScenePart::Post), box, at * Local({0, 4.15f, 0.55f}, {0.12f, 0.12f, 1.2f}));
            Append(part(ScenePart::Light), box, at * Local({0, 4.0f, 1.1f}, {0.35f, 0.16f, 0.5f}));
            break;
        case PropKind::Fence:
            // Seven posts from -4.5 to 4.5 along local Z; the rails, 9.2 long, reach 4.6 each way,
            // just past the end posts.
            for (int k = -3; k <= 3; ++k)
                Append(part(ScenePart::Fence), box, at * Local({0, 0.5f, static_cast<float>(k) * 1.5f}, {0.14f, 1.0f, 0.14f}));
            for (float y : {0.45f, 0.85f})
                Append(part(ScenePart::Fence), box, at * Local({0, y, 0}, {0.08f, 0.12f, 9.2f}));
            break;
        case PropKind::Hill:
            // Sunk by 3, so a sphere stretched to 9 shows a dome about 6 high at scale 1. The 18
            // matches the footprint radius given in LayOutScenery.
            Append(part(ScenePart::Hill), hill, at * Local({0, -3.0f, 0}, {18.0f, 9.0f, 14.0f}));
            break;
        }
    }
    return out;
}

} // namespace Vennor::World
