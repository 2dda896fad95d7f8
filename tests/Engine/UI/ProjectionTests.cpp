// World-to-screen projection and placing interface markers at screen points.
#include "UiTestSupport.h"

#include "Engine/UI/Projection.h"

#include <glm/gtc/matrix_transform.hpp>

namespace UiTests {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using namespace Engine::UI;

TEST(ProjectionTest, WorldToScreenPoint) {
    // A camera at the origin looking down +Z (our forward), 90 degrees of vertical view on a square screen.
    Engine::Matrix4 view = glm::lookAtLH(Vector3(0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    Engine::Matrix4 projection = glm::perspectiveLH(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    Engine::Rect viewport{0, 0, 800, 800};
    struct Row {
        Vector3 world, screen;
    } rows[] = {
        {{0, 0, 10}, {400, 400, 10}},  // straight ahead: the centre, 10 units deep
        {{10, 0, 10}, {800, 400, 10}}, // 45 degrees right: the right edge
        {{0, -5, 10}, {400, 200, 10}}, // a quarter down
    };
    for (auto& row : rows) {
        Vector3 s = WorldToScreenPoint(view, projection, viewport, row.world);
        EXPECT_NEAR(s.x, row.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, row.screen.y, 1e-3f);
        EXPECT_NEAR(s.z, row.screen.z, 1e-3f);
    }
    EXPECT_LT(WorldToScreenPoint(view, projection, viewport, {0, 0, -5}).z, 0.0f); // behind the camera
}

TEST_F(UiFixture, PlaceAtScreenPointLandsThePivotThereWhateverTheAnchors) {
    canvasObject->AddComponent<CanvasScaler>()->scaleFactor = 2;
    auto* panel = AddImage(*canvasObject, "Panel", 50, 50, 200, 200);
    auto* marker = AddImage(panel->GetGameObject(), "Marker", 0, 0, 20, 20);
    marker->Rect().pivot = {0.5f, 0.5f};
    Frame();
    ASSERT_TRUE(PlaceAtScreenPoint(marker->Rect(), {300, 400}));
    EXPECT_EQ(marker->Rect().CanvasRect().Center(), Vector2(150, 200));
    EXPECT_EQ(PivotScreenPosition(marker->Rect()), Vector2(300, 400));
    EXPECT_TRUE(RectangleContainsScreenPoint(marker->Rect(), {300, 400}));
    EXPECT_FALSE(RectangleContainsScreenPoint(marker->Rect(), {330, 400}));
    EXPECT_EQ(EventSystem::Current().RaycastTop({300, 400}), &marker->GetGameObject());
}

} // namespace
} // namespace UiTests
