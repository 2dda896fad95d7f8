/*
 * Checks where the arrow for an off-screen target goes and which markers are listed as showing
 * one. The first test calls the placement function directly with a table of positions; the second
 * goes through components and frames, as a game would. Both use the fixture's 800 x 600 screen and
 * 90 degree camera, so changing either invalidates the expected pixels.
 */
#include "RenderFixture.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/TargetIndicator.h"
#include "Engine/UI/Screen.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

class Indicators : public RenderTests::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        UI::Screen::SetSize(800, 600);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 90;
    }
    Camera* camera = nullptr;
};

// Camera at the origin looking down +Z, 90 degrees, 800 x 600, arrows kept 50 px inside the edge.
struct PlaceCase {
    // Pixels count from the bottom left with y up, and the angle is in degrees anticlockwise from
    // pointing right.
    const char* what;
    Vector3 world;
    bool offScreen;
    Vector2 position;
    float angle;
};

TEST_F(Indicators, ArrowSitsOnTheInsetEdgeTowardsTheTarget) {
    // From the centre (400, 300) the inset edge is 350 px away sideways and 250 px up or down. A
    // target up and right at 45 degrees meets the top first, giving (400 + 250, 550). A target
    // behind keeps its true side, and one straight behind has no side, so its arrow points down.
    const PlaceCase cases[] = {
        {"in view", {0, 0, 10}, false, {400, 300}, 0},
        {"far right", {100, 0, 10}, true, {750, 300}, 0},
        {"far above", {0, 50, 10}, true, {400, 550}, 90},
        {"up and right, leaves by the top edge", {10, 10, 1}, true, {650, 550}, 45},
        {"behind and to the right", {5, 0, -10}, true, {750, 300}, 0},
        {"straight behind", {0, 0, -10}, true, {400, 50}, -90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = IndicatorSystem::Place(*camera, c.world, {800, 600}, 50);
        EXPECT_EQ(p.offScreen, c.offScreen);
        EXPECT_NEAR(p.position.x, c.position.x, 1e-2f);
        EXPECT_NEAR(p.position.y, c.position.y, 1e-2f);
        // The angle only has meaning for an arrow, so targets in view skip it.
        if (c.offScreen) {
            EXPECT_NEAR(p.angle, c.angle, 1e-3f);
        }
    }
}

TEST_F(Indicators, OnlyEnabledMarkersAreUpdatedAndListed) {
    GameObject* thief = GameObject::Create("Thief");
    thief->GetTransform().SetPosition({100, 0, 10});
    auto* marker = thief->AddComponent<TargetIndicator>();
    marker->edgeMargin = 50;
    Frames(1);
    EXPECT_TRUE(marker->IsOffScreen());
    EXPECT_NEAR(marker->ArrowPosition().x, 750, 1e-2f);
    EXPECT_EQ(IndicatorSystem::Visible(), (std::vector<TargetIndicator*>{marker}));

    thief->GetTransform().SetPosition({0, 0, 10});
    // An enabled marker whose target is in view is left out of Visible, which lists arrows only.
    Frames(1);
    EXPECT_FALSE(marker->IsOffScreen());
    EXPECT_TRUE(IndicatorSystem::Visible().empty());

    // The thief's destruction switches its marker off: no arrow, even off screen.
    thief->GetTransform().SetPosition({100, 0, 10});
    // The target is back where it first produced an arrow, so only the disabled state can keep the
    // list empty.
    marker->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(marker->IsOffScreen());
    EXPECT_TRUE(IndicatorSystem::Visible().empty());
}

} // namespace
