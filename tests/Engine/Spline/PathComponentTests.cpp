/*
 * Exercises the road components in a running engine: a spline placed by its object's transform, a
 * follower that moves along it with time, and a strip mesh laid over part of it. Scenes come from
 * JSON text; a test loads one, finds components by object name, changes them, then steps frames or
 * calls Rebuild. Expected positions are mostly taken from the spline itself, so the same checks
 * hold wherever the road is placed. Tests of error messages start capturing the log before
 * loading, because bad fields are reported during the load.
 */
#include "Engine/Content/SceneFile.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Spline/PathFollower.h"
#include "Engine/Spline/PathSpline.h"
#include "Engine/Spline/PathStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Spline;

namespace {

// A runtime stepped at 60 frames a second, with scenes given as content text.
class PathComponents : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<Runtime>(
            RuntimeOptions{.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/core",
                           .dataDir = {},
                           .inMemoryStorage = true,
                           .randomSeed = 1});
    }
    void TearDown() override { runtime.reset(); }
    // The lambda keeps its own copy of the text, so the registered scene does not depend on the
    // caller's string. A failed ASSERT here leaves only this helper, not the test that called it.
    void Load(const std::string& text) {
        SceneManager::RegisterScene("SplineScene",
                                    [text](Scene& scene) { LoadSceneText(text, "road.json", scene); });
        ASSERT_TRUE(SceneManager::LoadScene("SplineScene"));
    }
    GameObject* Find(const char* path) { return SceneManager::GetActiveScene().Find(path); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(dt);
    }
    std::unique_ptr<Runtime> runtime;
};

// A bend of radius 20 and a straight, on an object moved, turned a quarter about +Y and scaled by 2.
const char* RoadScene = R"({ "objects": [
  { "name": "Road", "position": [100, 0, 50], "rotation": [0, 90, 0], "scale": [2, 2, 2], "components": [
      { "type": "PathSpline", "fields": { "points": [
          [0, 0, 0], [5.176, 0, 0.681], [10, 0, 2.679], [14.142, 0, 5.858], [17.321, 0, 10], [19.319, 0, 14.824],
          [20, 0, 20], [20, 0, 30], [20, 0, 40] ] } } ] },
  { "name": "Car", "components": [
      { "type": "PathFollower", "fields": { "spline": "Road", "followSpeed": 6, "startPercent": 0.1 } } ] },
  { "name": "Marking", "position": [0, 3, 0], "components": [
      { "type": "MeshFilter", "fields": { "kind": "Generated" } },
      { "type": "PathStrip", "fields": { "spline": "Road", "clipFrom": 0.25, "clipTo": 0.75, "width": 2,
                                         "sampleSpacing": 1.5, "heightOffset": 0.05 } } ] }
] })";

// The subtraction is done in float and only the result is widened. Near coordinates of 100 a float
// step is about 8e-6, which is why the position checks allow 1e-4 or more.
double Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

} // namespace

TEST_F(PathComponents, CurveIsInWorldSpaceThroughTheObjectsPlacement) {
    Load(RoadScene);
    auto* road = Find("Road")->GetComponent<PathSpline>();
    const Transform& t = road->GetTransform();
    // The ends of the curve must be the first and last control points carried through the object's
    // move, turn and scale.
    EXPECT_LT(Distance(road->EvaluatePosition(0), t.TransformPoint({0, 0, 0})), 1e-4);
    EXPECT_LT(Distance(road->EvaluatePosition(1), t.TransformPoint({20, 0, 40})), 1e-3);

    // The same points with no placement: world lengths are twice the local ones.
    RoadCurve local(road->points);
    EXPECT_NEAR(road->Length(), 2.0 * local.Length(), 1e-3);
    // Percent measures arc length, so 0.2 to 0.6 is exactly 0.4 of the road, bend or not.
    EXPECT_NEAR(road->LengthBetween(0.2, 0.6), 0.4 * road->Length(), 1e-9);

    // The road stays flat after a turn about Y, so a point straight above it is nearest to the
    // spot below and must project back to 0.4.
    Vector3 beside = road->EvaluatePosition(0.4) + Vector3(0, 1.5f, 0);
    EXPECT_NEAR(road->Project(beside), 0.4, 1e-6);
    // The starting guess is wrong by 0.05 on purpose; the search has to move from it to the right
    // place.
    EXPECT_NEAR(road->ProjectNear(beside, 0.35), 0.4, 1e-6);
    Vector3 localDir = glm::normalize(local.EvaluateDirection(0.5));
    // A dot product above 0.9999 allows a difference of about 0.8 degrees.
    EXPECT_GT(glm::dot(road->EvaluateDirection(0.5), t.TransformDirection(localDir)), 0.9999f);
}

TEST_F(PathComponents, FollowerCoversItsSpeedTimesScaledTimeFacingAlongTheRoad) {
    Load(RoadScene);
    auto* road = Find("Road")->GetComponent<PathSpline>();
    auto* car = Find("Car")->GetComponent<PathFollower>();
    const double length = road->Length();
    // Only the first check depends on speed and time. The others compare the car with the road at
    // the car's own percent, so they test placement and facing apart from the distance covered.
    auto expectOnRoad = [&](double percent) {
        EXPECT_NEAR(car->Percent(), percent, 1e-5);
        EXPECT_LT(Distance(car->GetTransform().Position(), road->EvaluatePosition(car->Percent())), 1e-3);
        EXPECT_GT(glm::dot(car->GetTransform().Forward(), road->EvaluateDirection(car->Percent())), 0.9999f);
        EXPECT_NEAR(car->GetTransform().Up().y, 1.0f, 1e-4f);
    };
    expectOnRoad(0.1); // placed at its start when it went live

    Frames(120); // 2 s at 6 units a second
    // 2 s at 6 units a second is 12 units; dividing by the length turns units into percent.
    expectOnRoad(0.1 + 12.0 / length);
    EXPECT_EQ(car->Position(), car->Percent());

    Time::SetTimeScale(0.5f);
    Frames(60); // 1 real second, half a second of game time
    // Half a second of game time adds 3 units to the 12, making 15.
    expectOnRoad(0.1 + 15.0 / length);
    Time::SetTimeScale(0.0f);
    // With time stopped, frames still run but the car must not creep.
    Frames(30);
    expectOnRoad(0.1 + 15.0 / length);
    Time::SetTimeScale(1.0f);

    car->followSpeed = -10; // backwards
    Frames(60);
    // One second at 10 units a second backwards leaves 15 - 10 = 5 units beyond the start percent.
    expectOnRoad(0.1 + 5.0 / length);
    // 20 more units back is further than the roughly 15 units left before the start, as the road
    // is about 103 units long.
    Frames(120); // would pass the start: it stops there
    expectOnRoad(0.0);
    car->followSpeed = 1000;
    // 1000 units in a second overshoots the far end many times over, and the follower must stop
    // there instead of wrapping.
    Frames(60);
    expectOnRoad(1.0);
}

TEST_F(PathComponents, StoppedFollowerStaysAndSetPercentPlacesAtOnce) {
    Load(RoadScene);
    auto* road = Find("Road")->GetComponent<PathSpline>();
    auto* car = Find("Car")->GetComponent<PathFollower>();
    car->SetPercent(0.5);
    // No frame has run since SetPercent, so the call itself must have moved the object.
    EXPECT_LT(Distance(car->GetTransform().Position(), road->EvaluatePosition(0.5)), 1e-4);

    car->SetEnabled(false);
    Frames(30);
    // Compared exactly: a disabled follower must not touch its percent at all.
    EXPECT_EQ(car->Percent(), 0.5);
    car->SetEnabled(true);
    // Here the component stays enabled and only its follow switch is off, which must hold it just
    // as still.
    car->follow = false;
    Frames(30);
    EXPECT_EQ(car->Percent(), 0.5);
    car->follow = true;
    Frames(30);
    // Half a second at 6 units a second gives 3 units. The time spent stopped is not caught up.
    EXPECT_NEAR(car->Percent(), 0.5 + 3.0 / road->Length(), 1e-5);

    // Values beyond the end are clamped to 1, and NaN becomes 0 so that it can't reach the
    // transform.
    car->SetPercent(7);
    EXPECT_EQ(car->Percent(), 1.0);
    car->SetPercent(std::nan(""));
    EXPECT_EQ(car->Percent(), 0.0);
}

TEST_F(PathComponents, FollowerSwitchedToAnotherRoadKeepsItsPercent) {
    Load(RoadScene);
    auto* car = Find("Car")->GetComponent<PathFollower>();
    GameObject* other = GameObject::Create("Other");
    auto* straight = other->AddComponent<PathSpline>();
    straight->points = {{0, 0, 0}, {0, 0, 100}};
    // Run after the points are set, so that the curve comes from these two points.
    straight->Rebuild();
    car->SetPercent(0.3);
    car->SetSpline(straight);
    EXPECT_EQ(car->Spline(), straight);
    // The follower keeps its percent, not its distance: 0.3 of 100 units is z = 30.
    EXPECT_LT(Distance(car->GetTransform().Position(), Vector3(0, 0, 30)), 1e-4);
}

TEST_F(PathComponents, StripCoversTheClipRangeInItsOwnSpaceAndFollowsClipChanges) {
    Load(RoadScene);
    auto* road = Find("Road")->GetComponent<PathSpline>();
    auto* strip = Find("Marking")->GetComponent<PathStrip>();
    auto* filter = Find("Marking")->GetComponent<Render::MeshFilter>();
    const Transform& t = strip->GetTransform();

    // Sections at both ends and every 1.5 units along the road from its start between them.
    auto check = [&](double from, double to) {
        const Render::Mesh& mesh = strip->Mesh();
        ASSERT_EQ(mesh.CheckConsistency(), "");
        EXPECT_EQ(&filter->GetMesh(), &mesh) << "the object's MeshFilter draws the strip";
        // The sample spacing as a percent of the road, about 0.0146 here. The grid is counted from
        // the start of the road, not from the clip start, so sections stay put when the clip range
        // moves.
        const double step = 1.5 / road->Length();
        std::vector<double> percents{from};
        // Grid points within a thousandth of a step of either end are left out, since the end
        // section already stands there and a second one would make a sliver.
        for (int k = 1; k * step < to; ++k)
            if (k * step > from + 1e-3 * step && k * step < to - 1e-3 * step) percents.push_back(k * step);
        percents.push_back(to);
        const int sections = static_cast<int>(percents.size());
        // Two vertices for each section and two triangles for each gap between sections: 4
        // sections give 8 vertices and 6 triangles.
        ASSERT_EQ(mesh.VertexCount(), 2 * sections);
        ASSERT_EQ(mesh.TriangleCount(), 2 * (sections - 1));
        for (int i = 0; i < sections; ++i) {
            // Mesh positions are local to the strip's object, which sits 3 units up, so they are
            // brought to world space before being compared with the road.
            Vector3 left = t.TransformPoint(mesh.positions[2 * i]),
                    right = t.TransformPoint(mesh.positions[2 * i + 1]);
            double percent = percents[i];
            // The raise of 0.05 is the strip's heightOffset.
            Vector3 center = road->EvaluatePosition(percent) + Vector3(0, 0.05f, 0);
            EXPECT_NEAR(Distance(left, right), 2.0, 1e-4);
            EXPECT_LT(Distance(0.5f * (left + right), center), 1e-3) << "cross-section " << i;
            // The line from left to right must cross the road at a right angle, or the strip would
            // narrow in the bend.
            EXPECT_NEAR(glm::dot(right - left, road->EvaluateDirection(percent)), 0.0, 1e-4);
            EXPECT_NEAR(mesh.normals[2 * i].y, 1.0f, 1e-4f);
        }
        for (int k = 0; k < mesh.TriangleCount(); ++k) {
            const Vector3& a = mesh.positions[mesh.indices[3 * k]];
            const Vector3& b = mesh.positions[mesh.indices[3 * k + 1]];
            const Vector3& c = mesh.positions[mesh.indices[3 * k + 2]];
            // The winding has to agree with the normal; a flipped triangle gives a negative
            // product and would face down.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mesh.normals[mesh.indices[3 * k]]), 0.0f)
                << "triangle " << k;
        }
    };
    check(0.25, 0.75);

    // Grown every frame like a travelled path: rebuilt before the frame is drawn.
    auto revision = strip->Revision();
    // Moving the start first keeps it below the end throughout: 0 to 0.75, then 0 to 0.5.
    strip->SetClipFrom(0.0);
    strip->SetClipTo(0.5);
    Frames(1);
    EXPECT_GT(strip->Revision(), revision);
    check(0.0, 0.5);
    revision = strip->Revision();
    Frames(3);
    // The revision rises with a rebuild, so an equal value shows that idle frames cost no mesh
    // work.
    EXPECT_EQ(strip->Revision(), revision) << "nothing changed, nothing rebuilt";

    strip->SetClipTo(0.0); // as a level clears the travelled path: end first, then start
    strip->SetClipFrom(0.0);
    strip->Rebuild();
    EXPECT_TRUE(strip->Mesh().Empty());
    EXPECT_TRUE(filter->GetMesh().Empty());
    // A start beyond the end is treated as an empty range, not as one to be swapped.
    strip->SetClipFrom(0.8);
    strip->SetClipTo(0.3);
    EXPECT_TRUE(strip->Mesh().Empty());

    // Moving the road and rebuilding it moves the strip with it.
    strip->SetClipFrom(0.25);
    strip->SetClipTo(0.75);
    road->GetTransform().SetPosition(road->GetTransform().Position() + Vector3(0, 0, 10));
    road->Rebuild();
    // No frame has run and the strip's own Rebuild was not called, so rebuilding the road must be
    // enough for the strip's mesh to be up to date when read.
    check(0.25, 0.75);
}

// A travelled path grows at its end every frame; only the sections there change, and the result must be
// the strip a full build gives, whichever way the end moves (on to a grid point, just short of one, back).
TEST_F(PathComponents, StripGrownAtItsEndMatchesAFullBuild) {
    Load(RoadScene);
    auto* road = Find("Road")->GetComponent<PathSpline>();
    auto* strip = Find("Marking")->GetComponent<PathStrip>();
    const double step = 1.5 / road->Length();
    strip->SetClipFrom(0.1);
    // Equal start and end make an empty strip, the state a travelled path starts from.
    strip->SetClipTo(0.1);
    Frames(1);
    EXPECT_TRUE(strip->Mesh().Empty());
    // Kept through the whole test to show that growing refills this same mesh object, as its
    // MeshFilter shows that mesh.
    const Render::Mesh* mesh = &strip->Mesh();

    // The ends probe the grid rule. At 10 * step + 1e-4 * step the end is so close to grid point
    // 10 that the end section takes its place; at 10 * step + 0.01 * step both must be there.
    // Others move the end back, down to 0.12 or from 1.0 to 0.42, so sections must also be
    // removed.
    const double ends[] = {0.1 + 1e-7,
                           0.13,
                           0.131,
                           10 * step,
                           10 * step + 1e-4 * step,
                           10 * step + 0.01 * step,
                           0.3,
                           12 * step + 1e-4 * step,
                           0.12,
                           0.1 + 0.5 * step,
                           0.6,
                           0.95,
                           1.0,
                           0.42};
    for (double end : ends) {
        strip->SetClipTo(end);
        auto revision = strip->Revision();
        Frames(1);
        EXPECT_GT(strip->Revision(), revision);
        ASSERT_EQ(&strip->Mesh(), mesh) << "the mesh is refilled, not replaced";
        // A copy is needed because Rebuild refills the mesh behind the pointer; without it the
        // result would be compared with itself.
        const Render::Mesh grown = *mesh;
        strip->Rebuild();
        // Compared without tolerance: a partial update must compute each value the same way as a
        // full build, or small differences could pile up as the path grows.
        EXPECT_EQ(grown.positions, mesh->positions) << "to " << end;
        EXPECT_EQ(grown.normals, mesh->normals) << "to " << end;
        EXPECT_EQ(grown.uvs, mesh->uvs) << "to " << end;
        EXPECT_EQ(grown.indices, mesh->indices) << "to " << end;
        EXPECT_EQ(mesh->CheckConsistency(), "");
    }
    // Emptied and grown again from its start.
    strip->SetClipTo(0.05);
    Frames(1);
    EXPECT_TRUE(strip->Mesh().Empty());
    strip->SetClipTo(0.2);
    Frames(1);
    const Render::Mesh grown = *mesh;
    strip->Rebuild();
    EXPECT_EQ(grown.positions, mesh->positions);
    EXPECT_EQ(grown.indices, mesh->indices);
}

TEST_F(PathComponents, CopiesBuildTheirCurveWhereTheyArePlaced) {
    Load(RoadScene);
    GameObject* original = Find("Road");
    GameObject* copy = Instantiate(*original, Vector3(0, 0, -500), Quaternion(1, 0, 0, 0));
    auto* curve = copy->GetComponent<PathSpline>();
    // The first control point is the local origin, so it lands exactly where the copy is placed.
    EXPECT_LT(Distance(curve->EvaluatePosition(0), Vector3(0, 0, -500)), 1e-3);
    // An equal length shows that the copy kept the scale of 2, though its position and rotation
    // were replaced.
    EXPECT_NEAR(curve->Length(), original->GetComponent<PathSpline>()->Length(), 1e-3);
}

TEST_F(PathComponents, BadDesignerValuesAreReportedByObjectAndFieldAndStaySafe) {
    // Must exist before Load, because the errors checked below are written while the scene loads.
    LogCapture log;
    Load(R"({ "objects": [
      { "name": "Empty", "components": [ { "type": "PathSpline", "fields": { "points": [] } } ] },
      { "name": "Dot", "components": [ { "type": "PathSpline", "fields": { "points": [[4, 5, 6]] } } ] },
      { "name": "Stuck", "components": [ { "type": "PathSpline", "fields": { "points": [[1, 2, 3], [1, 2, 3], [1, 2, 3]] } } ] },
      { "name": "Car", "components": [
          { "type": "PathFollower", "fields": { "spline": "Dot", "followSpeed": 5, "startPercent": 1.5 } } ] },
      { "name": "Marking", "components": [
          { "type": "PathStrip", "fields": { "spline": "Stuck", "width": 0, "sampleSpacing": -1, "clipFrom": -0.5, "clipTo": 2 } } ] },
      { "name": "Loose", "components": [ { "type": "PathStrip" } ] }
    ] })");
    const char* expected[] = {
        "Empty: PathSpline.points needs at least two control points, found 0",
        "Dot: PathSpline.points needs at least two control points, found 1",
        "Stuck: PathSpline.points all lie at one place, so the road has zero length",
        "Car: PathFollower.startPercent must be between 0 and 1, found 1.5",
        "Marking: PathStrip.width must be positive, found 0",
        "Marking: PathStrip.sampleSpacing must be positive, found -1",
        "Marking: PathStrip.clipFrom must be between 0 and 1, found -0.5",
        "Marking: PathStrip.clipTo must be between 0 and 1, found 2",
        "Loose: PathStrip.spline is not set and the object has no PathSpline, so there is nothing to follow",
    };
    auto errors = log.Texts(LogSeverity::Error);
    // Each message must appear once, and the equal totals below rule out any error that is not
    // listed.
    for (const char* e : expected)
        EXPECT_EQ(std::count(errors.begin(), errors.end(), e), 1) << "once: " << e;
    EXPECT_EQ(errors.size(), std::size(expected));
    // Validate hands back the problem as a result, whether or not it was logged before.
    EXPECT_EQ(Find("Dot")->GetComponent<PathSpline>()->Validate().size(), 1u);

    // Everything still answers, and without NaN.
    auto* dot = Find("Dot")->GetComponent<PathSpline>();
    // A single point still answers as a road of zero length: the point itself for position, +Z for
    // direction and 0 for projection.
    EXPECT_EQ(dot->EvaluatePosition(0.5), Vector3(4, 5, 6));
    EXPECT_EQ(dot->EvaluateDirection(0.5), Vector3(0, 0, 1));
    EXPECT_EQ(dot->Length(), 0.0);
    EXPECT_EQ(dot->Project(Vector3(9, 9, 9)), 0.0);
    // With no points there is nothing to fall back on but the origin.
    EXPECT_EQ(Find("Empty")->GetComponent<PathSpline>()->EvaluatePosition(0.3), Vector3(0));
    log.Clear();
    Frames(30);
    auto* car = Find("Car")->GetComponent<PathFollower>();
    // The car has a speed of 5 on a road of length 0. Turning distance into percent must not
    // divide by that length, so the car stays on the point.
    EXPECT_EQ(car->GetTransform().Position(), Vector3(4, 5, 6));
    Vector3 forward = car->GetTransform().Forward();
    EXPECT_TRUE(std::isfinite(forward.x) && std::isfinite(forward.y) && std::isfinite(forward.z));
    EXPECT_TRUE(Find("Marking")->GetComponent<PathStrip>()->Mesh().Empty());
    EXPECT_TRUE(Find("Loose")->GetComponent<PathStrip>()->Mesh().Empty());
    // Rebuilding the same bad road does not repeat its errors.
    dot->Rebuild();
    // The log was cleared before the 30 frames, so this also shows that running on bad values adds
    // no errors.
    EXPECT_TRUE(log.Texts(LogSeverity::Error).empty());
}

TEST_F(PathComponents, FollowerWithoutARoadSaysSoOnceAndStaysPut) {
    LogCapture log;
    Load(R"({ "objects": [ { "name": "Car", "position": [1, 2, 3], "components": [
        { "type": "PathFollower", "fields": { "followSpeed": 4 } } ] } ] })");
    Frames(10);
    auto errors = log.Texts(LogSeverity::Error);
    // Ten frames but one message: the follower reports a missing road once, not every frame.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Car: PathFollower.spline is not set, so the object cannot move along a road");
    EXPECT_EQ(Find("Car")->GetTransform().Position(), Vector3(1, 2, 3));

    // The road it was given is destroyed: the reference reads empty and the follower waits again.
    GameObject* roadObject = GameObject::Create("Road");
    auto* road = roadObject->AddComponent<PathSpline>();
    road->points = {{0, 0, 0}, {0, 0, 10}};
    auto* car = Find("Car")->GetComponent<PathFollower>();
    car->SetSpline(road);
    Frames(10);
    EXPECT_GT(car->Percent(), 0.0);
    // The object and its spline are gone at once, so the local road pointer must not be used after
    // this.
    DestroyImmediate(roadObject);
    log.Clear();
    double at = car->Percent();
    Frames(10);
    EXPECT_EQ(car->Spline(), nullptr);
    // Without a road the percent is frozen, not reset to the start.
    EXPECT_EQ(car->Percent(), at);
    // Having had a road in between makes the loss a new event, so it is reported again, and again
    // only once.
    EXPECT_EQ(log.Texts(LogSeverity::Error).size(), 1u);
}
