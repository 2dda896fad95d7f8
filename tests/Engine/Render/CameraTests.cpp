#include "RenderFixture.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CameraRig.h"
#include "Engine/UI/Projection.h"
#include "Engine/UI/Screen.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

using namespace Engine;
using namespace Engine::Render;

namespace {

void ExpectNear(const Vector3& got, const Vector3& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

class Cameras : public RenderTests::RenderFixture {
protected:
    Camera* MakeCamera(const char* name, const Vector3& position, const Vector3& euler, float fov) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetEulerAngles(euler);
        auto* c = go->AddComponent<Camera>();
        c->fieldOfView = fov;
        return c;
    }
};

// Expected values worked by hand: x_ndc = x / (z tan(fov/2) aspect), y_ndc = y / (z tan(fov/2)),
// pixel = (ndc + 1) / 2 * size.
TEST_F(Cameras, WorldToScreenPointMatchesHandComputedPoints) {
    UI::Screen::SetSize(800, 600);
    Camera* ahead = MakeCamera("Ahead", {0, 0, 0}, {0, 0, 0}, 90);
    ExpectNear(ahead->WorldToScreenPoint({1, 0, 2}), {550, 300, 2});
    ExpectNear(ahead->WorldToScreenPoint({0, 1, 4}), {400, 375, 4});
    EXPECT_LT(ahead->WorldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";

    // Yawed a quarter turn: forward is +X and right is -Z. The point is 4 ahead, 1 right and 2 up.
    UI::Screen::SetSize(1000, 500);
    Camera* side = MakeCamera("Side", {10, 0, 0}, {0, 90, 0}, 60);
    ExpectNear(side->GetTransform().Forward(), {1, 0, 0}, 1e-5f);
    ExpectNear(side->WorldToScreenPoint({14, 2, -1}), {608.253f, 466.506f, 4});
    ExpectNear(side->WorldToViewportPoint({14, 2, -1}), {0.608253f, 0.933013f, 4}, 1e-5f);

    // Back from the screen to the same world point.
    ExpectNear(side->ScreenToWorldPoint({608.253f, 466.506f, 4}), {14, 2, -1});
}

TEST_F(Cameras, ProjectionMatrixAgreesWithWorldToScreenPoint) {
    UI::Screen::SetSize(640, 480);
    Camera* cam = MakeCamera("Cam", {1, 2, -3}, {10, 30, 0}, 50);
    Vector3 world{2, 1, 5};
    Vector4 clip = cam->ProjectionMatrix() * cam->WorldToCameraMatrix() * Vector4(world, 1);
    Vector3 fromMatrix{(clip.x / clip.w + 1) * 0.5f * 640, (clip.y / clip.w + 1) * 0.5f * 480, clip.w};
    ExpectNear(cam->WorldToScreenPoint(world), fromMatrix);
    // The interface layer projects with the same matrices (markers placed over world points).
    ExpectNear(UI::WorldToScreenPoint(cam->WorldToCameraMatrix(), cam->ProjectionMatrix(),
                                      Rect{0, 0, 640, 480}, world),
               fromMatrix);
}

// A view framed for a 720x1280 portrait keeps its horizontal framing on taller phones and on a tablet:
// a point at the left edge of that framing stays at the left edge, and the matrix the renderer draws
// with agrees.
TEST_F(Cameras, AReferenceAspectKeepsTheFramingItMatchesOnEveryScreen) {
    Camera* cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0}, 60);
    cam->referenceAspect = 720.0f / 1280.0f;
    const float halfWidth = std::tan(glm::radians(30.0f)) * cam->referenceAspect; // at depth 1
    const Vector3 leftEdge{-halfWidth * 10, 0, 10}, aboveCentre{0, 1, 10};
    struct Case {
        int width, height;
        float verticalFov; // worked by hand: 2 atan(tan(30°) 0.5625 / aspect)
    };
    for (const Case& c : {Case{720, 1280, 60.0f}, Case{1080, 2400, 71.64f}, Case{1536, 2048, 46.83f}}) {
        SCOPED_TRACE(fmt::format("{}x{}", c.width, c.height));
        UI::Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(cam->VerticalFieldOfView(), c.verticalFov, 0.02f);
        EXPECT_NEAR(cam->WorldToViewportPoint(leftEdge).x, 0.0f, 1e-4f);
        const Vector3 p = cam->WorldToScreenPoint(aboveCentre);
        Vector4 clip = cam->ProjectionMatrix() * cam->WorldToCameraMatrix() * Vector4(aboveCentre, 1);
        EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * static_cast<float>(c.height), p.y, 0.05f);
        ExpectNear(cam->ScreenToWorldPoint(p), aboveCentre);
    }
    // Half way: the 3D view scales about the centre as a canvas matching 0.5 does (the geometric mean
    // of the width and height ratios), so a point keeps its place in canvas units.
    cam->matchWidthOrHeight = 0.5f;
    for (const auto& [width, height] : {std::pair{1080, 2400}, std::pair{1536, 2048}}) {
        UI::Screen::SetSize(width, height);
        const float canvasScale = std::sqrt(width / 720.0f * (height / 1280.0f));
        const Vector3 p = cam->WorldToScreenPoint(aboveCentre);
        const float atReference = 640.0f / (10 * std::tan(glm::radians(30.0f))); // pixels above centre at 720x1280
        EXPECT_NEAR((p.y - height * 0.5f) / canvasScale, atReference, 0.05f) << width << "x" << height;
    }
    cam->referenceAspect = 0;
    EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(), 60) << "without a reference the vertical view is kept";
}

TEST_F(Cameras, MainIsTheEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    Camera* other = MakeCamera("Other", {}, {}, 60);
    EXPECT_EQ(Camera::Main(), nullptr) << "untagged";
    Camera* main = MakeCamera("Main", {}, {}, 60);
    main->GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main->SetEnabled(true);
    main->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)other;
}

// Asks for the main camera at creation, as billboards and the detector do.
class MainWatcher : public Component {
public:
    Camera* seen = nullptr;
    void Awake() override { seen = Camera::Main(); }
};

TEST_F(Cameras, MainIsFoundByComponentsCreatedBeforeTheCameraInTheSameScene) {
    SceneManager::RegisterScene("Watch", [](Scene& s) {
        GameObject::Create("Watcher", &s)->AddComponent<MainWatcher>();
        GameObject* cam = GameObject::Create("Main Camera", &s);
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    });
    ASSERT_TRUE(SceneManager::LoadScene("Watch"));
    auto& scene = SceneManager::GetActiveScene();
    Camera* camera = scene.Find("Main Camera")->GetComponent<Camera>();
    EXPECT_EQ(scene.Find("Watcher")->GetComponent<MainWatcher>()->seen, camera);
}

TEST_F(Cameras, RefusesAFieldOfViewOutsideZeroTo180) {
    Camera* cam = MakeCamera("Cam", {}, {}, 60);
    LogCapture log;
    cam->SetFieldOfView(0);
    cam->SetFieldOfView(180);
    EXPECT_EQ(cam->FieldOfView(), 60);
    EXPECT_EQ(log.Texts(LogSeverity::Error).size(), 2u);
}

// Game code sets the rig's lens every frame (speed widens it); the camera must show it that same frame.
class LensDriver : public Component {
public:
    VirtualCamera* rig = nullptr;
    float fov = 60;
    void Update() override { rig->SetFieldOfView(fov); }
};

class Rig : public RenderTests::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(SceneManager::LoadScene("Rig"));
        auto& scene = SceneManager::GetActiveScene();
        camera = scene.Find("Main Camera")->GetComponent<Camera>();
        brain = scene.Find("Main Camera")->GetComponent<CameraBrain>();
        chase = scene.Find("Rigs/Chase")->GetComponent<VirtualCamera>();
        closeUp = scene.Find("Rigs/CloseUp")->GetComponent<VirtualCamera>();
        ASSERT_TRUE(camera && brain && chase && closeUp);
    }
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* chase = nullptr;
    VirtualCamera* closeUp = nullptr;
};

TEST_F(Rig, BrainPlacesTheMainCameraFromTheHighestPriorityRig) {
    EXPECT_EQ(Camera::Main(), camera);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), chase);
    ExpectNear(camera->GetTransform().Position(), {0, 3, 12});
    ExpectNear(camera->GetTransform().Forward(), glm::normalize(Vector3(0, -3, 8)), 1e-4f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60) << "the lens replaces the camera's own value";

    std::vector<VirtualCamera*> changes;
    brain->ActiveCameraChanged().Subscribe([&](VirtualCamera* c) { changes.push_back(c); });
    closeUp->SetPriority(20);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), closeUp);
    ExpectNear(camera->GetTransform().Position(), {2, 1, 20});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30);
    closeUp->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), chase);
    EXPECT_EQ(changes, (std::vector<VirtualCamera*>{closeUp, chase}));
}

TEST_F(Rig, FieldOfViewSetOnTheRigEachFrameReachesTheCameraInThatFrame) {
    auto* driver = GameObject::Create("Driver")->AddComponent<LensDriver>();
    driver->rig = chase;
    for (float fov : {61.0f, 68.5f, 75.0f, 60.0f}) {
        driver->fov = fov;
        Frames(1);
        EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
    }
}

TEST_F(Rig, ShakeOffsetsLastOneFrameAndFollowTheRig) {
    Frames(1);
    Vector3 rest = camera->GetTransform().Position();
    brain->AddPositionOffset({0.5f, 0, 0});
    brain->AddPositionOffset({0, 0.25f, 0});
    Frames(1);
    ExpectNear(camera->GetTransform().Position(), rest + Vector3(0.5f, 0.25f, 0));
    Frames(1);
    ExpectNear(camera->GetTransform().Position(), rest);
}

} // namespace
