// Fingers over touches and the mouse: down and up events, positions, and the over-interface flags.
#include "Engine/UI/UiTestSupport.h"

#include "Engine/Input/FingerLayer.h"

namespace UiTests {
namespace {

using Engine::TouchPhase;
using Engine::Vector2;
using Engine::Fingers::Finger;
using Engine::Fingers::FingerLayer;

class FingerFixture : public UiFixture {
protected:
    struct Seen {
        std::string what; // "down" or "up"
        int index;
        Vector2 position, start;
        bool overGui, startedOverGui, isDown;
    };
    std::vector<Seen> seen;
    FingerLayer* layer = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        AddImage(*canvasObject, "Button", 0, 0, 200, 200); // the interface: (0,0)-(200,200)
        layer = &FingerLayer::Current();
        layer->OnFingerDown().Subscribe([this](Finger& f) { Note("down", f); });
        layer->OnFingerUp().Subscribe([this](Finger& f) { Note("up", f); });
    }
    void Note(const char* what, Finger& f) {
        seen.push_back({what, f.Index(), f.ScreenPosition(), f.StartScreenPosition(), f.IsOverGui(),
                        f.StartedOverGui(), f.IsDown()});
    }
    void Touch(int id, TouchPhase phase, Vector2 p) { rt.GetInput().QueueTouch(id, phase, p); }
    Finger* Only() {
        auto fingers = layer->ActiveFingers();
        return fingers.size() == 1 ? fingers[0] : nullptr;
    }
};

TEST_F(FingerFixture, OverAndStartedOverTheInterfaceAlongAGesture) {
    // One finger starts on the button and slides off; a second starts off it and slides on.
    struct Step {
        int id;
        TouchPhase phase;
        Vector2 at;
        bool overGui, startedOverGui;
    } steps[] = {
        {0, TouchPhase::Began, {100, 100}, true, true},  {0, TouchPhase::Moved, {400, 400}, false, true},
        {0, TouchPhase::Ended, {400, 400}, false, true}, {1, TouchPhase::Began, {400, 400}, false, false},
        {1, TouchPhase::Moved, {150, 150}, true, false}, {1, TouchPhase::Ended, {150, 150}, true, false},
    };
    for (auto& s : steps) {
        Touch(s.id, s.phase, s.at);
        Frame();
        const Seen* last = seen.empty() ? nullptr : &seen.back();
        if (s.phase == TouchPhase::Moved) {
            Finger* f = Only();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->IsOverGui(), s.overGui) << s.id;
            EXPECT_EQ(f->StartedOverGui(), s.startedOverGui) << s.id;
            continue;
        }
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->what, s.phase == TouchPhase::Began ? "down" : "up");
        EXPECT_EQ(last->index, s.id);
        EXPECT_EQ(last->position, s.at);
        EXPECT_EQ(last->overGui, s.overGui) << s.id;
        EXPECT_EQ(last->startedOverGui, s.startedOverGui) << s.id;
        EXPECT_EQ(last->isDown, s.phase == TouchPhase::Began);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].start, Vector2(400, 400));
    EXPECT_TRUE(layer->ActiveFingers().empty());
}

TEST_F(FingerFixture, TheMouseIsAFingerUntilATouchComes) {
    MouseTo({300, 300});
    MouseButton(true);
    Frame();
    Finger* mouse = Only();
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->IsMouse());
    EXPECT_FALSE(mouse->IsOverGui());
    MouseTo({320, 310});
    Frame();
    EXPECT_EQ(mouse->ScreenDelta(), Vector2(20, 10));
    EXPECT_EQ(mouse->StartScreenPosition(), Vector2(300, 300));
    EXPECT_NEAR(mouse->Age(), 1.0f / 60, 1e-6f);

    // A touch takes over: the mouse finger lifts first, in the same frame.
    Touch(5, TouchPhase::Began, {50, 50});
    Frame();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].what, "up");
    EXPECT_EQ(seen[1].index, Finger::MouseIndex);
    EXPECT_EQ(seen[2].what, "down");
    EXPECT_EQ(seen[2].index, 5);
    EXPECT_TRUE(seen[2].overGui);
    MouseButton(false);
    Touch(5, TouchPhase::Ended, {50, 50});
    Frame();
    EXPECT_EQ(seen.size(), 4u); // the released mouse button does not lift a finger twice
}

TEST_F(FingerFixture, QuickTapsAndReusedIdsStillPairDownWithUp) {
    // Began and ended before the frame: one down and one up in that frame.
    Touch(0, TouchPhase::Began, {300, 300});
    Touch(0, TouchPhase::Ended, {300, 300});
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].what + seen[1].what, "downup");

    // The same id begins again while down (its end was lost): the old finger lifts first.
    Touch(2, TouchPhase::Began, {300, 300});
    Frame();
    Finger* first = Only();
    Touch(2, TouchPhase::Began, {350, 300});
    Frame();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[3].what, "up");
    EXPECT_EQ(seen[3].position, Vector2(300, 300));
    EXPECT_EQ(seen[4].what, "down");
    EXPECT_EQ(seen[4].position, Vector2(350, 300));
    // The first finger object is still valid to compare with, and a new gesture says whether it is down.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Only()->StartScreenPosition(), Vector2(350, 300));
}

TEST(FingerNoCanvasTest, NothingIsOverTheInterfaceWithoutACanvas) {
    Engine::Runtime rt{TestOptions()};
    auto& layer = FingerLayer::Current();
    bool over = true;
    layer.OnFingerDown().Subscribe([&](Finger& f) { over = f.IsOverGui() || f.StartedOverGui(); });
    rt.Frame(1.0f / 60);
    rt.GetInput().QueueTouch(0, TouchPhase::Began, {10, 10});
    rt.Frame(1.0f / 60);
    EXPECT_FALSE(over);
}

} // namespace
} // namespace UiTests
