// What the event system delivers: enter and leave, down, up and tap, drags with their positions.
#include "UiTestSupport.h"

#include "Engine/UI/Selectable.h"

#include <algorithm>

namespace UiTests {
namespace {

using Engine::GameObject;
using Engine::Vector2;
using Strings = std::vector<std::string>;
using namespace Engine::UI;

TEST_F(UiFixture, MouseTapSequenceAndHover) {
    auto* a = &AddImage(*canvasObject, "A", 0, 0, 100, 100)->GetGameObject();
    auto* b = &AddImage(*canvasObject, "B", 200, 0, 100, 100)->GetGameObject();
    Record(*a);
    Record(*b);
    Frame(); // the mouse has not moved yet: it is not there
    EXPECT_TRUE(journal.empty());

    MouseTo({50, 50});
    Frame();
    MouseButton(true);
    Frame();
    MouseButton(false);
    Frame();
    MouseTo({250, 50});
    Frame();
    MouseTo({500, 500});
    Frame();
    EXPECT_EQ(journal, (Strings{"A.Enter", "A.Down", "A.Up", "A.Tap", "A.Exit", "B.Enter", "B.Exit"}));
}

TEST_F(UiFixture, ReleaseOverAnotherObjectIsNoTapAndPressedLastsUntilRelease) {
    auto* a = AddImage(*canvasObject, "A", 0, 0, 100, 100)->GetGameObject().AddComponent<Button>();
    auto* b = AddImage(*canvasObject, "B", 200, 0, 100, 100)->GetGameObject().AddComponent<Button>();
    int tapsA = 0, tapsB = 0;
    a->OnClick().Subscribe([&] { ++tapsA; });
    b->OnClick().Subscribe([&] { ++tapsB; });

    // Selection states along one gesture that slides off A onto B (no drag handler: no drag begins).
    struct Step {
        Vector2 mouse;
        int button; // 1 press, -1 release, 0 nothing
        SelectionState a, b;
    } steps[] = {
        {{50, 50}, 0, SelectionState::Highlighted, SelectionState::Normal},
        {{50, 50}, 1, SelectionState::Pressed, SelectionState::Normal},
        {{250, 50}, 0, SelectionState::Pressed, SelectionState::Highlighted},
        {{250, 50}, -1, SelectionState::Normal, SelectionState::Highlighted},
        {{500, 500}, 0, SelectionState::Normal, SelectionState::Normal},
    };
    for (auto& s : steps) {
        MouseTo(s.mouse);
        if (s.button) MouseButton(s.button > 0);
        Frame();
        EXPECT_EQ(a->CurrentSelectionState(), s.a) << s.mouse.x << " " << s.button;
        EXPECT_EQ(b->CurrentSelectionState(), s.b) << s.mouse.x << " " << s.button;
    }
    EXPECT_EQ(tapsA, 0);
    EXPECT_EQ(tapsB, 0);
    // Sliding back onto A before release taps A.
    MouseGesture({{50, 50}, {250, 50}, {60, 50}});
    EXPECT_EQ(tapsA, 1);
    EXPECT_EQ(tapsB, 0);
}

TEST_F(UiFixture, EventsGoToTheFirstHandlerUpTheTree) {
    // The hit object (a label on a button) has no handler; its parent gets the events.
    auto* button = &AddImage(*canvasObject, "Button", 0, 0, 200, 100)->GetGameObject();
    AddImage(*button, "Label", 10, 10, 50, 50);
    auto* clicks = button->AddComponent<Button>();
    int clicked = 0;
    clicks->OnClick().Subscribe([&] { ++clicked; });
    TouchTap(0, {20, 20});
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(clicks->CurrentSelectionState(), SelectionState::Normal); // the lifted finger hovers nothing

    // Not interactable, by its own flag or through an alpha group above: no click, disabled look.
    clicks->SetInteractable(false);
    TouchTap(0, {20, 20});
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(clicks->CurrentSelectionState(), SelectionState::Disabled);
    clicks->SetInteractable(true);
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    group->interactable = false;
    TouchTap(0, {20, 20});
    EXPECT_EQ(clicked, 1);
    group->interactable = true;
    TouchTap(0, {20, 20});
    EXPECT_EQ(clicked, 2);
}

TEST_F(UiFixture, DragBeginsPastTheThresholdWithPressAndCurrentPositions) {
    auto* strip = &AddImage(*canvasObject, "Strip", 0, 0, 720, 300)->GetGameObject();
    auto* rec = Record(*strip);
    auto& touch = rt.GetInput();
    touch.QueueTouch(3, Engine::TouchPhase::Began, {100, 100});
    Frame();
    touch.QueueTouch(3, Engine::TouchPhase::Moved, {105, 100}); // 5 px: below the 10 px threshold
    Frame();
    touch.QueueTouch(3, Engine::TouchPhase::Moved, {130, 104});
    Frame();
    Frame(); // no movement: no drag event
    touch.QueueTouch(3, Engine::TouchPhase::Moved, {80, 100});
    Frame();
    touch.QueueTouch(3, Engine::TouchPhase::Ended, {70, 100});
    Frame();
    EXPECT_EQ(journal, (Strings{"Strip.Enter", "Strip.Down", "Strip.BeginDrag", "Strip.Drag", "Strip.Drag",
                                "Strip.Drag", "Strip.Up", "Strip.EndDrag", "Strip.Exit"}));
    // Each event's current and press positions and the per-frame delta.
    struct Seen {
        Vector2 position, press, delta;
    } expected[] = {
        {{130, 104}, {100, 100}, {25, 4}},  // begin
        {{130, 104}, {100, 100}, {25, 4}},  // drag
        {{80, 100}, {100, 100}, {-50, -4}}, // drag
        {{70, 100}, {100, 100}, {-10, 0}},  // drag in the release frame
        {{70, 100}, {100, 100}, {-10, 0}},  // end
    };
    ASSERT_EQ(rec->drags.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec->drags[i].position, expected[i].position);
        EXPECT_EQ(rec->drags[i].pressPosition, expected[i].press);
        EXPECT_EQ(rec->drags[i].delta, expected[i].delta);
        EXPECT_EQ(rec->drags[i].pointerId, 3);
    }
    EXPECT_FLOAT_EQ(rec->drags.back().TotalDelta().x, -30); // what a swipe reads: current x - press x
}

TEST_F(UiFixture, DragGoesToTheDragHandlerAboveAButtonAndCancelsItsTap) {
    // A button inside a swipe strip: dragging moves the strip, the button is released without a click.
    auto* strip = &AddImage(*canvasObject, "Strip", 0, 0, 720, 300)->GetGameObject();
    auto* item = &AddImage(*strip, "Item", 100, 100, 100, 100)->GetGameObject();
    auto* button = item->AddComponent<Button>();
    int clicked = 0;
    button->OnClick().Subscribe([&] { ++clicked; });
    auto* rec = Record(*strip);
    MouseGesture({{150, 150}, {190, 150}});
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(journal, (Strings{"Strip.Enter", "Strip.BeginDrag", "Strip.Drag", "Strip.EndDrag"}));
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Highlighted); // released, mouse still over it
    EXPECT_EQ(rec->drags.front().pressPosition, Vector2(150, 150));

    // A small wobble stays a tap.
    MouseGesture({{150, 150}, {155, 152}});
    EXPECT_EQ(clicked, 1);
}

TEST_F(UiFixture, TouchTapWithinOneFrameAndTwoFingersApart) {
    auto* a = &AddImage(*canvasObject, "A", 0, 0, 100, 100)->GetGameObject();
    auto* b = &AddImage(*canvasObject, "B", 200, 0, 100, 100)->GetGameObject();
    Record(*a);
    Record(*b);
    auto& in = rt.GetInput();
    // Began and ended before the frame ran: still a tap.
    in.QueueTouch(0, Engine::TouchPhase::Began, {50, 50});
    in.QueueTouch(0, Engine::TouchPhase::Ended, {50, 50});
    Frame();
    EXPECT_EQ(journal, (Strings{"A.Enter", "A.Down", "A.Up", "A.Tap", "A.Exit"}));
    journal.clear();
    // Two fingers at once are two pointers: each taps its own object.
    in.QueueTouch(0, Engine::TouchPhase::Began, {50, 50});
    in.QueueTouch(1, Engine::TouchPhase::Began, {250, 50});
    Frame();
    EXPECT_TRUE(EventSystem::Current().IsPointerOverGameObject(0));
    EXPECT_TRUE(EventSystem::Current().IsPointerOverGameObject(1));
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGameObject(MousePointerId));
    in.QueueTouch(1, Engine::TouchPhase::Ended, {250, 50});
    Frame();
    in.QueueTouch(0, Engine::TouchPhase::Ended, {50, 50});
    Frame();
    EXPECT_EQ(journal, (Strings{"A.Enter", "A.Down", "B.Enter", "B.Down", "B.Up", "B.Tap", "B.Exit", "A.Up",
                                "A.Tap", "A.Exit"}));
    Frame();
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGameObject(0)); // a lifted finger is over nothing

    // A platform that also reports the touch as a mouse click: one tap, not two.
    journal.clear();
    MouseTo({50, 50});
    MouseButton(true);
    in.QueueTouch(0, Engine::TouchPhase::Began, {50, 50});
    Frame();
    MouseButton(false);
    in.QueueTouch(0, Engine::TouchPhase::Ended, {50, 50});
    Frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Tap"), 1);
}

TEST_F(UiFixture, HandlersThatHideOrDestroyTheirObjectAreSafe) {
    auto* a = &AddImage(*canvasObject, "A", 0, 0, 100, 100)->GetGameObject();
    auto* button = a->AddComponent<Button>();
    button->OnClick().Subscribe([&] { Engine::Destroy(a); });
    auto* b = &AddImage(*canvasObject, "B", 200, 0, 100, 100)->GetGameObject();
    auto* hide = b->AddComponent<Button>();
    hide->OnClick().Subscribe([&] { b->SetActive(false); });
    MouseGesture({{50, 50}});
    MouseGesture({{250, 50}});
    MouseTo({600, 600});
    Frame();
    EXPECT_EQ(canvasObject->Child("A"), nullptr);
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGameObject());
}

} // namespace
} // namespace UiTests
