// The creative pointer: fade and follow rates on the fixed step whatever the frame time, the axis and
// offset mapping, and click marks used in a ring that restart their growth on unscaled time.
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/CreativeSystem/CreativePointer.h"

#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Canvas.h"

namespace CreativePointerTests {
namespace {

using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using Tollan::Modules::CreativeSystem::CreativePointer;

// A canvas with the pointer component, its marker (an alpha group at the origin, alpha 0) and `clickCount`
// click marks.
struct PointerWorld {
    // The optional configure callback runs last, after the marker and the click marks are wired,
    // so it can override any field. The scene builder holds both constructor parameters by
    // reference and must therefore not run again once the constructor has returned.
    explicit PointerWorld(int clickCount = 3, std::function<void(CreativePointer&)> configure = {})
        : runtime(ModuleTests::Options()) {
        Engine::SceneManager::RegisterScene("Pointer", [&](Engine::Scene& scene) {
            auto* canvas = GameObject::Create("Canvas", &scene, true);
            canvas->AddComponent<Engine::UI::Canvas>();
            creative = canvas->AddComponent<CreativePointer>();
            marker = GameObject::Create("Marker", *canvas, true)->AddComponent<Engine::UI::CanvasGroup>();
            marker->SetAlpha(0.0f);
            creative->pointer = marker;
            for (int i = 0; i < clickCount; ++i)
                creative->clicks.emplace_back(GameObject::Create("Click" + std::to_string(i), *canvas, true)
                                                  ->AddComponent<Engine::UI::Image>());
            if (configure) configure(*creative);
        });
        Engine::SceneManager::LoadScene("Pointer");
    }
    // The time scale is static, so a test that pauses the game would otherwise leave it paused for
    // the next one.
    ~PointerWorld() { Engine::Time::SetTimeScale(1); }

    void Frame(float dt = 1.0f / 60.0f) { runtime.Frame(dt); }
    void MoveTo(Vector2 p) { runtime.GetInput().QueuePointerPosition(p); }
    void Button(bool down) { runtime.GetInput().QueueMouseButton(0, down); }
    // One frame with a press, the next with the release.
    void Click(Vector2 at) {
        // The position is queued before the press so that the press frame already sees the new
        // place. Press and release get a frame each, so one click advances time by two frames.
        MoveTo(at);
        Button(true);
        Frame();
        Button(false);
        Frame();
    }
    Vector3 MarkerPosition() const { return marker->GetGameObject().GetTransform().Position(); }
    float ScaleOf(int click) const {
        return creative->clicks[click]->GetGameObject().GetTransform().LocalScale().x;
    }

    Engine::Runtime runtime;
    CreativePointer* creative = nullptr;
    Engine::UI::CanvasGroup* marker = nullptr;
};

struct RateCase {
    const char* name;
    float dt;
    // The pointer position is multiplied by axis and then offset is added, per component. With
    // axis {1, -1} and offset {0, 1280}, the point (100, 200) maps to (100, 1080).
    Vector2 axis, offset;
    Vector3 target; // where the pointer at (100, 200) maps to
};

class PointerRates : public ::testing::TestWithParam<RateCase> {};

// Each frame closes 0.4 of the remaining gap. Alpha goes from 0 to 0.4, then 0.4 + 0.6 * 0.4 =
// 0.64, and after the release 0.64 * 0.6 = 0.384. The marker starts at the origin and moves by the
// same fractions, so a target y of 200 gives 80 and then 128.
TEST_P(PointerRates, EveryFrameCoversFourTenthsOfTheWayWhateverTheFrameTime) {
    const RateCase& c = GetParam();
    PointerWorld w(1, [&](CreativePointer& p) {
        p.axis = c.axis;
        p.offset = c.offset;
    });
    w.MoveTo({100, 200});
    w.Button(true);
    w.Frame(c.dt);
    EXPECT_NEAR(w.marker->Alpha(), 0.4f, 1e-5f);
    const Vector3 first = w.MarkerPosition();
    EXPECT_NEAR(first.x, 0.4f * c.target.x, 1e-3f);
    EXPECT_NEAR(first.y, 0.4f * c.target.y, 1e-3f);
    w.Frame(c.dt);
    EXPECT_NEAR(w.marker->Alpha(), 0.64f, 1e-5f);
    EXPECT_NEAR(w.MarkerPosition().y, 0.64f * c.target.y, 1e-3f);
    w.Button(false);
    w.Frame(c.dt);
    EXPECT_NEAR(w.marker->Alpha(), 0.384f, 1e-5f) << "fades out at the same rate";
}

// The first three rows differ only in frame time and share one expected target, so a rate scaled
// by the frame time would fail at least two of them.
INSTANTIATE_TEST_SUITE_P(
    Steps, PointerRates,
    ::testing::Values(RateCase{"At60", 1.0f / 60.0f, {1, 1}, {0, 0}, {100, 200, 0}},
                      RateCase{"At30", 1.0f / 30.0f, {1, 1}, {0, 0}, {100, 200, 0}},
                      RateCase{"At120", 1.0f / 120.0f, {1, 1}, {0, 0}, {100, 200, 0}},
                      RateCase{"MirroredVertically", 1.0f / 60.0f, {1, -1}, {0, 1280}, {100, 1080, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CreativePointerTest, AFingerCountsAsThePressedPointer) {
    PointerWorld w(1);
    w.runtime.GetInput().QueueTouch(0, Engine::TouchPhase::Began, {50, 60});
    w.Frame();
    EXPECT_NEAR(w.marker->Alpha(), 0.4f, 1e-5f);
    // The touch is at x = 50 and the first frame covers 0.4 of the way from the origin, which
    // gives 20.
    EXPECT_NEAR(w.MarkerPosition().x, 20.0f, 1e-3f);
    EXPECT_EQ(w.creative->ClickIndex(), 0) << "one mark, back to the start of the ring";
    EXPECT_TRUE(w.creative->clicks[0]->GetGameObject().ActiveSelf());
}

TEST(CreativePointerTest, ClickMarksAreUsedInTurnAndRestartFromNothing) {
    PointerWorld w(3);
    // Three presses on three marks move the ring index 1, 2, 0. The 60 frames that follow add up
    // to one second, enough for the first mark to reach its full scale of 5.
    for (int i = 0; i < 3; ++i)
        w.Click({10.0f * (i + 1), 40});
    for (int i = 0; i < 60; ++i)
        w.Frame();
    EXPECT_NEAR(w.ScaleOf(0), 5.0f, 1e-4f);
    EXPECT_EQ(w.creative->clicks[0]->GetColor(), Engine::Color::White()) << "fadeOutColor defaults to white";
    EXPECT_EQ(w.creative->ClickIndex(), 0);

    w.Click({300, 400}); // the fourth press takes the first mark again
    // Only two frames have passed since the press, so a scale below 1 shows that growth began
    // again instead of staying at 5. The second mark was not reused and keeps its full size.
    EXPECT_LT(w.ScaleOf(0), 1.0f);
    EXPECT_NEAR(w.ScaleOf(1), 5.0f, 1e-4f);
    // A mark sits exactly at the press position at once, unlike the marker, which closes the
    // distance gradually.
    EXPECT_EQ(w.creative->clicks[0]->GetGameObject().GetTransform().Position().x, 300.0f);
    EXPECT_EQ(w.creative->ClickIndex(), 1);
}

TEST(CreativePointerTest, MarksGrowOnRealTimeAndFreezeWhenDisabled) {
    // A fade-out colour with zero alpha makes the end of the colour tween visible; the default
    // white would look the same before and after.
    PointerWorld w(1, [](CreativePointer& p) { p.fadeOutColor = {1, 0, 0, 0}; });
    Engine::Time::SetTimeScale(0);
    w.Click({10, 10});
    // Together with the two frames of the click this makes 32 frames of 1/60 s, just over half a
    // second of real time, while scaled time stands still.
    for (int i = 0; i < 30; ++i)
        w.Frame();
    EXPECT_GT(w.ScaleOf(0), 1.0f) << "grows with the game paused";
    EXPECT_EQ(w.creative->clicks[0]->GetColor().a, 0.0f) << "the colour tween is over after half a second";

    w.creative->SetEnabled(false);
    // Read after disabling, so the comparison can be exact: 30 more frames must not touch the
    // scale at all.
    const float frozen = w.ScaleOf(0);
    for (int i = 0; i < 30; ++i)
        w.Frame();
    EXPECT_EQ(w.ScaleOf(0), frozen);
}

TEST(CreativePointerTest, ClicksWithoutMarksAreADesignerError) {
    PointerWorld w(0);
    EXPECT_FALSE(w.creative->Validate().empty());
    // Created after the scene has loaded, so only the two clicks are counted. They must share a
    // single warning instead of logging one each.
    Engine::LogCapture log;
    w.Click({1, 1});
    w.Click({2, 2});
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Warning).size(), 1u);
}

} // namespace
} // namespace CreativePointerTests
