// Notifications: one message at a time, forced replacements, real-time waits around a scaled entrance,
// tap and swipe dismissal through the event system.
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/AnimationSystem/AnimationItems.h"
#include "Tollan/Modules/NotificationSystem/NotificationManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"

#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"

#include <cmath>
#include <limits>

namespace NotificationTests {
namespace {

using namespace Tollan::Modules::NotificationSystem;
using Engine::GameObject;
using Engine::Vector2;

// RunFor divides by this step but lets Frames use its own default dt, so the two must stay equal
// or every timing below drifts.
constexpr float Dt = 1.0f / 60.0f;
constexpr Vector2 Centre{360, 640}; // the popup's middle on the 720 x 1280 screen

// The bootstrap with a NotificationManager whose popup carries a fade (0.5 s in-out sine) unless told
// otherwise, a label and an icon; one icon sprite for Warning.
struct NotificationWorld {
    // First member on purpose: the runtime is built before the next initialiser adds an asset, and
    // it is destroyed after the members that follow.
    ModuleTests::ModuleWorld world;
    Engine::UI::Sprite* warning = world.MakeAsset<Engine::UI::Sprite>("WarningIcon");
    NotificationManager* manager = nullptr;
    NotificationPopup* popup = nullptr;
    Engine::UI::CanvasGroup* group = nullptr;

    explicit NotificationWorld(bool withFade = true) {
        warning->size = {32, 24};
        world.BootWith([&](GameObject& root) {
            auto* holder = GameObject::Create("Notifications", root, true);
            holder->AddComponent<Engine::UI::Canvas>();
            manager = holder->AddComponent<NotificationManager>();
            manager->icons = {{NotificationIconType::Warning, warning},
                              {NotificationIconType::Warning, nullptr}}; // the first entry of a type wins
            auto* popupObject = GameObject::Create("Popup", *holder, true);
            popupObject->AddComponent<Engine::UI::Image>(); // takes the taps and drags
            group = popupObject->AddComponent<Engine::UI::CanvasGroup>();
            if (withFade) popupObject->AddComponent<Tollan::Modules::AnimationSystem::FadeAnimationItem>();
            popup = popupObject->AddComponent<NotificationPopup>();
            popup->text = GameObject::Create("Text", *popupObject, true)->AddComponent<Engine::UI::Text>();
            auto* icon = GameObject::Create("Icon", *popupObject, true)->AddComponent<Engine::UI::Image>();
            // With the icon out of raycasts, a touch at Centre goes to the popup's own Image.
            icon->raycastTarget = false;
            popup->iconImage = icon;
            manager->notificationPopup = popup;
        });
    }
    // The time scale is global, and one test ends with it at 0; without this reset the next test
    // would start frozen.
    ~NotificationWorld() { Engine::Time::SetTimeScale(1); }

    // Rounds to the nearest whole frame, since the quotient can land just below an integer and a
    // plain cast would lose a frame: 0.55 s is 33 frames, 2.9 s is 174.
    void RunFor(float seconds) { world.Frames(static_cast<int>(std::lround(seconds / Dt))); }
    bool Visible() const { return popup->GetGameObject().ActiveSelf(); }
    float Alpha() const { return group->Alpha(); }
    const std::string& Text() const { return popup->text->GetText(); }
    Engine::UI::Sprite* Icon() const { return popup->iconImage->GetSprite(); }

    // Each phase gets a frame of its own, so the input system handles it before the next is
    // queued. Gestures therefore cost time: a Tap takes two frames, a Swipe three.
    void Touch(Engine::TouchPhase phase, Vector2 at) {
        world.Runtime().GetInput().QueueTouch(0, phase, at);
        world.Frames(1);
    }
    void Tap() {
        Touch(Engine::TouchPhase::Began, Centre);
        Touch(Engine::TouchPhase::Ended, Centre);
    }
    // The release happens where the move ended, so the whole offset is covered in a single move.
    // Positive y is up.
    void Swipe(Vector2 by) {
        Touch(Engine::TouchPhase::Began, Centre);
        Touch(Engine::TouchPhase::Moved, Centre + by);
        Touch(Engine::TouchPhase::Ended, Centre + by);
    }
};

TEST(Notification, SetupHidesThePopupAndIconsFollowTheirType) {
    NotificationWorld w;
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.manager->IsNotifying());
    EXPECT_EQ(&NotificationManager::Instance(), w.manager);
    // The second Warning entry holds null, so a lookup that let later entries win would return
    // null here.
    EXPECT_EQ(w.manager->IconOf(NotificationIconType::Warning), w.warning);
    EXPECT_EQ(w.manager->IconOf(NotificationIconType::Idle), nullptr);

    w.manager->Notify("Careful", 2, NotificationIconType::Warning);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Text(), "Careful");
    EXPECT_EQ(w.Icon(), w.warning);
    EXPECT_EQ(w.popup->iconImage->Rect().sizeDelta, Vector2(32, 24)); // native size
    // Must be forced: "Careful" is still showing, and an unforced message would be dropped and
    // leave the Warning icon in place.
    w.manager->Notify("Calm", 2, NotificationIconType::Idle, true);
    EXPECT_EQ(w.Icon(), nullptr); // no icon for the type: an empty image
}

TEST(Notification, WhileBusyAMessageIsDroppedUnlessForced) {
    NotificationWorld w;
    Engine::LogCapture cap;
    w.manager->Notify("One", 2);
    w.manager->Notify("Two", 2); // same frame: dropped, not queued
    EXPECT_EQ(w.Text(), "One");
    EXPECT_TRUE(cap.Contains("Notification => <color=White>One</color>"));
    // A dropped message leaves no log line either, so the log lists only what was shown.
    EXPECT_EQ(cap.Count("Notification => <color=White>Two</color>"), 0);

    w.RunFor(1.0f); // appeared (0.5 s), half-way through the wait
    EXPECT_NEAR(w.Alpha(), 1, 1e-4f);
    w.manager->Notify("Three", 2, NotificationIconType::Warning, true);
    EXPECT_EQ(w.Text(), "Three"); // at once
    EXPECT_EQ(w.Icon(), w.warning);
    EXPECT_NEAR(w.Alpha(), 0, 1e-4f); // the entrance starts again

    // The full 0.5 + 2 + 0.5 s from the forced call, not what was left of the first message.
    w.RunFor(2.9f);
    // Tells the two timelines apart: the first message would have ended 3.0 s after its own start,
    // which is 2.0 s after the forced call. At 2.9 s the new one is still fading out; the next 0.2
    // s carry it past 3.0 s.
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(w.manager->IsNotifying());
    w.RunFor(0.2f);
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.manager->IsNotifying());
    EXPECT_FALSE(w.popup->IsShowing());

    // Leaving still counts as busy: a message then is dropped too.
    w.manager->Notify("Short", 0.2f);
    // Entrance and wait take 0.5 + 0.2 = 0.7 s, so 0.8 s is 0.1 s into the exit, with the alpha
    // already below 1.
    w.RunFor(0.8f);
    EXPECT_TRUE(w.Visible());
    EXPECT_LT(w.Alpha(), 1);
    w.manager->Notify("Late", 2);
    EXPECT_EQ(w.Text(), "Short");
}

TEST(Notification, FrozenGameHoldsTheEntranceButTheWaitAndExitRunOnRealTime) {
    NotificationWorld w;
    Engine::Time::SetTimeScale(0);
    w.manager->Notify("Frozen", 2);
    // The entrance follows the scaled clock and makes no progress, so the wait, which starts after
    // it, has not begun.
    w.RunFor(1.0f);
    EXPECT_TRUE(w.Visible());
    EXPECT_NEAR(w.Alpha(), 0, 1e-4f); // at the items' start values
    EXPECT_TRUE(w.manager->IsNotifying());

    Engine::Time::SetTimeScale(1);
    // Covers the 0.5 s entrance and uses up about 0.05 s of the 2 s wait.
    w.RunFor(0.55f);
    EXPECT_NEAR(w.Alpha(), 1, 1e-4f);
    Engine::Time::SetTimeScale(0); // frozen again: the wait and the exit do not care
    // The wait ends about 0.05 s before this run does; the next 0.25 s bring the exit to roughly
    // 0.3 of its 0.5 s, and the last 0.35 s finish it. On scaled time the popup would never leave.
    w.RunFor(2.0f);
    w.RunFor(0.25f);
    EXPECT_LT(w.Alpha(), 0.9f);
    EXPECT_TRUE(w.manager->IsNotifying());
    w.RunFor(0.35f);
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.manager->IsNotifying());
}

TEST(Notification, OnlyAnUpwardSwipeOfMoreThanTwentyPixelsDismisses) {
    // The limit is strict: 21 dismisses, 20 does not. Only the vertical part counts, so (-30, 25)
    // dismisses although it goes further sideways, while downward or purely sideways moves do
    // nothing.
    struct Case {
        Vector2 by;
        bool dismisses;
    } cases[] = {{{0, 21}, true}, {{0, 20}, false}, {{0, -40}, false}, {{40, 0}, false}, {{-30, 25}, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.by.x << ", " << c.by.y);
        // A fresh world per case, because a ModuleWorld boots once and BootWith throws while
        // another manager instance is alive.
        NotificationWorld w;
        w.manager->Notify("Swipe me", 5);
        // Gets past the 0.5 s entrance, so the swipe lands in the wait.
        w.RunFor(0.6f);
        w.Swipe(c.by);
        // IsShowing drops as soon as the dismissal starts, while the popup stays visible and busy
        // until the exit ends. For the rejected swipes this also checks that the release is not
        // taken for a tap.
        EXPECT_EQ(w.popup->IsShowing(), !c.dismisses);
        w.RunFor(0.6f); // the exit (0.5 s) is over
        EXPECT_EQ(w.Visible(), !c.dismisses);
        EXPECT_EQ(w.manager->IsNotifying(), !c.dismisses);
    }
}

TEST(Notification, TapDuringTheEntranceDismissesAndBusyEndsWithTheExit) {
    NotificationWorld w;
    w.manager->Notify("Tap me", 5);
    w.RunFor(0.1f);
    w.Tap();
    EXPECT_FALSE(w.popup->IsShowing());
    EXPECT_TRUE(w.manager->IsNotifying());
    // The exit lasts its full 0.5 s even though the entrance was cut off after 0.1 s: still there
    // 0.4 s after the tap, gone by 0.55 s.
    w.RunFor(0.4f);
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(w.manager->IsNotifying());
    w.RunFor(0.15f);
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.manager->IsNotifying());

    // Free again: the next message shows.
    w.manager->Notify("Next", 1);
    EXPECT_EQ(w.Text(), "Next");
    EXPECT_TRUE(w.Visible());
}

TEST(Notification, ForcedMessageDuringADismissalIsNotCutShortByTheOldExit) {
    NotificationWorld w;
    w.manager->Notify("Old", 5);
    w.RunFor(0.6f);
    w.Tap();
    // About 0.3 s of the exit remain. If the forced message did not cancel it, its end would hide
    // the popup and clear the busy state during the 0.5 s run below.
    w.RunFor(0.2f); // leaving
    w.manager->Notify("New", 2, NotificationIconType::Idle, true);
    w.RunFor(0.5f); // the old exit would have ended by now
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(w.manager->IsNotifying());
    EXPECT_TRUE(w.popup->IsShowing());
    EXPECT_EQ(w.Text(), "New");
    // "New" needs 0.5 + 2 + 0.5 = 3.0 s; with the 0.5 s already run this makes 3.1 s.
    w.RunFor(2.6f);
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.manager->IsNotifying());
}

TEST(Notification, WithoutItemsAndWithOddDurations) {
    // Without a fade only the wait counts, so 1.0 s ends between 0.95 and 1.05. With the fade, a
    // duration of 0 still takes 0.5 + 0.5 = 1.0 s, and -1 behaves as 0 but also logs a warning. A
    // null warning means the log is not checked.
    struct Case {
        bool withFade;
        float duration;
        float visibleUntil, hiddenBy; // seconds after the call
        const char* warning;
    } cases[] = {
        {false, 1.0f, 0.95f, 1.05f, nullptr},
        {true, 0.0f, 0.9f, 1.1f, nullptr}, // in and straight out again
        {true, -1.0f, 0.9f, 1.1f,
         "NotificationManager: the duration of \"Odd\" must be zero or more seconds; got -1, using 0"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.duration);
        NotificationWorld w(c.withFade);
        Engine::LogCapture cap;
        w.manager->Notify("Odd", c.duration);
        EXPECT_TRUE(w.Visible());
        if (!c.withFade) {
            EXPECT_EQ(w.Alpha(), 1); // no transition at all
        }
        w.RunFor(c.visibleUntil);
        EXPECT_TRUE(w.Visible());
        w.RunFor(c.hiddenBy - c.visibleUntil);
        EXPECT_FALSE(w.Visible());
        EXPECT_FALSE(w.manager->IsNotifying());
        if (c.warning) {
            EXPECT_TRUE(cap.Contains(c.warning));
        }
    }
}

TEST(Notification, InfiniteDurationStaysUntilDismissed) {
    NotificationWorld w;
    w.manager->Notify("Sticky", std::numeric_limits<float>::infinity());
    w.RunFor(10.0f);
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(w.manager->IsNotifying());
    w.Tap();
    // Longer than the 0.5 s exit; a tap ends an endless wait like any other.
    w.RunFor(0.6f);
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.manager->IsNotifying());
}

TEST(Notification, PopupHiddenFromOutsideDoesNotLeaveTheManagerBusy) {
    NotificationWorld w;
    w.manager->Notify("Gone", 5);
    w.RunFor(0.2f);
    // Bypasses the popup's own exit. The manager must notice without a frame being run, or the
    // unforced "Back" below would be dropped as if it were busy.
    w.popup->GetGameObject().SetActive(false);
    EXPECT_FALSE(w.manager->IsNotifying());
    w.manager->Notify("Back", 1);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Text(), "Back");
}

TEST(Notification, MissingPopupOrModuleIsReportedByName) {
    {
        ModuleTests::ModuleWorld world;
        // The capture has to exist before Boot, because the first message is logged while the
        // manager is set up.
        Engine::LogCapture cap;
        auto& manager = world.Boot<NotificationManager>();
        EXPECT_TRUE(
            cap.Contains("NotificationManager: notificationPopup is not set; messages cannot be shown"));
        manager.Notify("Lost", 1);
        EXPECT_TRUE(
            cap.Contains("NotificationManager: notificationPopup is not set; \"Lost\" was not shown"));
        EXPECT_FALSE(manager.IsNotifying()); // not stuck busy
    }
    // No scene is booted here, and the first world is already gone with its scope, so there is no
    // manager to find.
    ModuleTests::ModuleWorld empty;
    try {
        NotificationManager::Instance();
        FAIL() << "no error for a missing module";
    } catch (const Engine::MissingReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("NotificationManager"), std::string::npos);
    }
}

} // namespace
} // namespace NotificationTests
