// Switches under taps, drags and forced updates, their save-value binding, slider percentages and the
// save-value slider, action buttons.
#include "Tollan/UI/UiTestSupport.h"

#include "Tollan/Modules/WalletSystem/Wallet.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"
#include "Tollan/UI/ActionButton.h"
#include "Tollan/UI/ButtonAnimation.h"
#include "Tollan/UI/PressedLook.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueSlider.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueSwitcher.h"
#include "Tollan/UI/Switcher.h"
#include "Tollan/UI/TlSlider.h"

#include "Engine/Core/Time.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

#include <functional>
#include <memory>

namespace UiTests {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Tollan::Modules::SaveValueSystem::SaveValueSlider;
using Tollan::Modules::SaveValueSystem::SaveValueSwitcher;
using Tollan::UI::Switcher;

// A 200 x 80 track with a 60 x 60 handle at the screen's centre: the handle rests at x = +-50.
template <typename S> S* MakeSwitch(GameObject& canvas, bool initValue) {
    auto* object = GameObject::Create("Switch", canvas, true);
    object->GetRectTransform()->sizeDelta = {200, 80};
    auto* track = GameObject::Create("Track", *object, true)->AddComponent<Engine::UI::Image>();
    track->Rect().sizeDelta = {200, 80};
    auto* knob = GameObject::Create("Handle", *object, true)->AddComponent<Engine::UI::Image>();
    knob->Rect().sizeDelta = {60, 60};
    auto* s = object->AddComponent<S>();
    // The switch shows initValue when it is enabled, so the parts and the value are filled in
    // while the canvas is still being built.
    s->container = track;
    s->handle = knob;
    s->initValue = initValue;
    return s;
}

// One gesture and its outcome. The events are the values announced, in order, and clicks is how
// far the world's click count rises.
struct SwitchCase {
    const char* name;
    bool initValue;
    // Each entry is a horizontal distance from the screen's centre, not from the entry before:
    // {60, 101} ends at 101, not 161.
    std::vector<float> dragX; // empty: a tap
    bool expected;
    std::vector<bool> events;
    int clicks;
};

class SwitchGestures : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchGestures, MoveTheHandleAndAnnounceOnce) {
    const SwitchCase& c = GetParam();
    UiWorld w;
    Switcher* s = nullptr;
    w.Boot([&](GameObject& canvas) { s = MakeSwitch<Switcher>(canvas, c.initValue); });
    std::vector<bool> events;
    // Subscribed after boot, so only announcements caused by the gesture are collected.
    s->OnValueChanged.Subscribe([&](bool v) { events.push_back(v); });
    const int clicksBefore = w.Clicks();

    // The tap branch also protects the drag branch, which reads the last entry of dragX and so
    // needs at least one.
    if (c.dragX.empty())
        w.Tap();
    else {
        w.Touch(Engine::TouchPhase::Began, Centre);
        for (float dx : c.dragX)
            w.Touch(Engine::TouchPhase::Moved, Centre + Vector2(dx, 0));
        // The finger lifts where it last moved to, so the release adds no distance of its own.
        w.Touch(Engine::TouchPhase::Ended, Centre + Vector2(c.dragX.back(), 0));
    }
    // Long enough for the slide to finish; the handle is then compared with its resting place, not
    // with a point on the way.
    w.Seconds(0.5f);

    EXPECT_EQ(s->IsOn(), c.expected);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(w.Clicks() - clicksBefore, c.clicks);
    EXPECT_NEAR(s->handle->Rect().AnchoredPosition().x, c.expected ? 50 : -50, 1e-3f);
    EXPECT_EQ(s->handle->GetColor(), c.expected ? s->onColor : s->offColor);
}

// The track is 200 wide and a drag has to pass half of it: 100 does nothing, 101 turns the switch
// on. Dragging on to 180 announces nothing more, and a drag towards the side the switch already
// shows is ignored. Taps add one click, drags none.
INSTANTIATE_TEST_SUITE_P(
    Switcher, SwitchGestures,
    ::testing::Values(SwitchCase{"TapTurnsOff", true, {}, false, {false}, 1},
                      SwitchCase{"TapTurnsOn", false, {}, true, {true}, 1},
                      SwitchCase{"DragRightPastHalfTurnsOnSilently", false, {60, 101, 180}, true, {true}, 0},
                      SwitchCase{"DragOfExactlyHalfDoesNothing", false, {60, 100}, false, {}, 0},
                      SwitchCase{"DragLeftTurnsOff", true, {-40, -120}, false, {false}, 0},
                      SwitchCase{"DragRightOnAnOnSwitchDoesNothing", true, {150}, true, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Switcher, ATapAnimatesOnScaledTimeAndAForcedUpdateSnapsWithoutAnnouncing) {
    UiWorld w;
    Switcher* s = nullptr;
    w.Boot([&](GameObject& canvas) { s = MakeSwitch<Switcher>(canvas, true); });
    EXPECT_EQ(s->handle->Rect().AnchoredPosition().x, 50); // enabling shows initValue at once
    int events = 0;
    s->OnValueChanged.Subscribe([&](bool) { ++events; });

    s->SetValue(true, false); // unchanged: nothing
    s->Toggle();
    w.Frames(3);
    // After three frames the handle must be strictly between its two ends, which shows that a
    // slide is running and gives the time-scale check a position to compare with.
    float mid = s->handle->Rect().AnchoredPosition().x;
    EXPECT_LT(mid, 50);
    EXPECT_GT(mid, -50);
    Engine::Time::SetTimeScale(0); // the slide is on scaled time
    w.Frames(10);
    EXPECT_EQ(s->handle->Rect().AnchoredPosition().x, mid);
    Engine::Time::SetTimeScale(1);

    s->SetValue(false, true); // same value, forced: snaps, no event, and the running slide is gone
    EXPECT_EQ(s->handle->Rect().AnchoredPosition().x, -50);
    EXPECT_EQ(s->handle->GetColor(), s->offColor);
    // A slide that had survived the forced update would have moved the handle during this half
    // second.
    w.Seconds(0.5f);
    EXPECT_EQ(s->handle->Rect().AnchoredPosition().x, -50);
    // The one event comes from Toggle; the unchanged value and the forced update were both silent.
    EXPECT_EQ(events, 1);

    s->SetIsOn(true); // the property announces but leaves the handle alone
    EXPECT_EQ(events, 2);
    EXPECT_EQ(s->handle->Rect().AnchoredPosition().x, -50);
}

TEST(SaveValueSwitcher, OpensOnTheStoredValueWritesTapsThroughAndFollowsOutsideChanges) {
    UiWorld w;
    // Stored before boot so the flag loads it. It is the opposite of the initValue passed below,
    // so the state shown tells which of the two was used.
    Engine::Storage::SaveStore::SaveBool("SaveItemKeyBoolFlag", false);
    SaveValueSwitcher* s = nullptr;
    w.Boot([&](GameObject& canvas) {
        s = MakeSwitch<SaveValueSwitcher>(canvas, true);
        s->saveValueBool = w.flag;
    });
    EXPECT_FALSE(s->IsOn()); // initValue true is ignored
    EXPECT_EQ(s->handle->Rect().AnchoredPosition().x, -50);
    EXPECT_EQ(s->handle->GetColor(), s->offColor);

    std::vector<bool> events;
    s->OnValueChanged.Subscribe([&](bool v) { events.push_back(v); });
    w.Tap();
    // The tap writes to the save value, whose change the switch also follows, yet only one
    // announcement comes out.
    EXPECT_EQ(events, std::vector<bool>{true});
    EXPECT_TRUE(w.flag->CurrentValue());
    EXPECT_TRUE(w.flag->HasChanged());

    w.flag->SetValue(false); // changed elsewhere: the switch follows with animation
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    w.Frames(2);
    // Two frames after the change the handle is still on its way, so the switch slid and did not
    // snap.
    EXPECT_GT(s->handle->Rect().AnchoredPosition().x, -50);
    w.Seconds(0.5f);
    EXPECT_NEAR(s->handle->Rect().AnchoredPosition().x, -50, 1e-3f);

    s->GetGameObject().SetActive(false); // unsubscribed while disabled
    w.flag->SetValue(true);
    // Still the two events from before: the change made while the switch was disabled was not
    // announced.
    EXPECT_EQ(events.size(), 2u);
}

Tollan::UI::TlSlider* MakeSlider(GameObject& canvas, float min, float max, float value) {
    auto* object = GameObject::Create("Slider", canvas, true);
    auto* widget = object->AddComponent<Engine::UI::Slider>();
    // The range is set before the value, since a value such as 10 would not fit the widget's
    // starting range of 0 to 1.
    widget->SetMaxValue(max);
    widget->SetMinValue(min);
    widget->SetValueWithoutNotify(value);
    // The slider field is not assigned here, although the tests use it: the component finds the
    // widget on its own object.
    auto* s = object->AddComponent<Tollan::UI::TlSlider>();
    s->currentValueText = GameObject::Create("Value", *object, true)->AddComponent<Engine::UI::Text>();
    return s;
}

// The percentage is value / maximum, not the position within the range, so 0.5 in [0.5, 1] shows
// 50% and not 0%. A half rounds up: 0.125 is 12.5 and shows 13%. A maximum of 0 shows 0%.
TEST(TlSlider, ShowsTheValueAsAWholePercentageOfTheMaximum) {
    struct Case {
        float min, max, value;
        const char* shown;
    };
    for (const Case& c : {Case{0, 1, 0.4f, "40%"}, Case{0.5f, 1, 0.5f, "50%"}, Case{0, 1, 0.125f, "13%"},
                          Case{0, 10, 10, "100%"}, Case{0, 0, 0, "0%"}}) {
        UiWorld w;
        Tollan::UI::TlSlider* s = nullptr;
        w.Boot([&](GameObject& canvas) { s = MakeSlider(canvas, c.min, c.max, c.value); });
        EXPECT_EQ(s->currentValueText->GetText(), c.shown) << c.value << " of " << c.max;
        // A quarter of the way from min to max; for [0.5, 1] that is 0.25 + 0.375 = 0.625. The
        // text is compared only for the range 0 to 1, where it must read 25%.
        s->slider->SetValue(c.max * 0.25f + c.min * 0.75f);
        if (c.max == 1 && c.min == 0) {
            EXPECT_EQ(s->currentValueText->GetText(), "25%");
        }
    }
}

TEST(SaveValueSlider, TakesTheRangeShowsTheStoredValueAndStoresEveryMove) {
    UiWorld w;
    // The limits and the stored value are set before boot, so the slider is created against a
    // range that differs from its own 0 to 1.
    w.volume->minValue = 0.2f;
    w.volume->maxValue = 0.8f;
    Engine::Storage::SaveStore::SaveFloat("SaveItemKeyFloatVolume", 0.3f);
    SaveValueSlider* s = nullptr;
    w.Boot([&](GameObject& canvas) {
        auto* object = GameObject::Create("Slider", canvas, true);
        object->GetRectTransform()->sizeDelta = {400, 40};
        object->AddComponent<Engine::UI::Image>();
        object->AddComponent<Engine::UI::Slider>(); // 0 in [0, 1]: the new range clamps it at creation
        s = object->AddComponent<SaveValueSlider>();
        s->saveValueFloat = w.volume;
        s->currentValueText = GameObject::Create("Value", *object, true)->AddComponent<Engine::UI::Text>();
        // The label lies on the slider and must not take the tap meant for it.
        s->currentValueText->raycastTarget = false;
    });
    EXPECT_EQ(s->slider->MinValue(), 0.2f);
    EXPECT_EQ(s->slider->MaxValue(), 0.8f);
    EXPECT_FLOAT_EQ(w.volume->CurrentValue(), 0.3f); // not overwritten by the clamp at creation
    EXPECT_FLOAT_EQ(s->slider->Value(), 0.3f);
    EXPECT_EQ(s->currentValueText->GetText(), "38%"); // 0.3 / 0.8, the half away from zero

    // The slider is 400 wide, so 200 to the right of the centre is its end and gives the maximum,
    // 0.8, which is 100% of itself.
    w.Tap(Centre + Vector2(200, 0)); // the right end
    EXPECT_FLOAT_EQ(w.volume->CurrentValue(), 0.8f);
    EXPECT_TRUE(w.volume->HasChanged());
    EXPECT_EQ(s->currentValueText->GetText(), "100%");

    s->GetGameObject().SetActive(false);
    // Changed while the slider is off, so it can only pick this up when enabled again: 0.4 / 0.8
    // shows 50%.
    w.volume->SetValue(0.4f);
    s->GetGameObject().SetActive(true);
    EXPECT_FLOAT_EQ(s->slider->Value(), 0.4f);
    EXPECT_EQ(s->currentValueText->GetText(), "50%");
}

TEST(ActionButton, AddsToARegisteredWalletOnEveryClickAndNamesItsType) {
    UiWorld w;
    auto* money = w.world.MakeAsset<Tollan::Modules::WalletSystem::Wallet>("MoneyWallet");
    money->walletID = "Money";
    money->startAmount = 0;
    Tollan::UI::ActionButton *addMoney = nullptr, *addDiamond = nullptr;
    w.Boot(
        [&](GameObject& canvas) {
            // Only this button gets an Image, because it is tapped through the screen; the second
            // one is clicked by a direct call.
            auto* object = GameObject::Create("AddMoney", canvas, true);
            object->AddComponent<Engine::UI::Image>();
            object->AddComponent<Engine::UI::Button>();
            addMoney = object->AddComponent<Tollan::UI::ActionButton>();
            addMoney->type = Tollan::UI::ActionButtonType::AddMoney;
            auto* other = GameObject::Create("AddDiamond", canvas, true);
            other->AddComponent<Engine::UI::Button>();
            addDiamond = other->AddComponent<Tollan::UI::ActionButton>();
            addDiamond->type = Tollan::UI::ActionButtonType::AddDiamond;
        },
        [&](GameObject& root) {
            ModuleTests::ModuleWorld::AddModule<Tollan::Modules::WalletSystem::WalletsManager>(root,
                                                                                               "Wallets")
                ->wallets = {money};
        });
    // Taken after boot, so the checks below measure only what the two taps added.
    const int before = money->CurrentAmount();
    const int clicks = w.Clicks();
    addMoney->debugMode = true;
    Engine::LogCapture lines;
    w.Tap();
    w.Tap();
    // Each click adds 10 to the wallet, so two taps make 20.
    EXPECT_EQ(money->CurrentAmount(), before + 20);
    EXPECT_EQ(w.Clicks() - clicks, 2);
    EXPECT_EQ(lines.Count("Clicked on AddMoney"), 2);

    Engine::LogCapture cap;
    addDiamond->Click(); // no "Diamond" wallet: nothing, silently
    EXPECT_EQ(cap.Count("Diamond"), 0);
    EXPECT_EQ(addMoney->GetButtonName(), "Action Button -> AddMoney");
    // The name is built from the type at the time of the call, so changing the type changes it at
    // once.
    addMoney->type = Tollan::UI::ActionButtonType::StartGame;
    EXPECT_EQ(addMoney->GetButtonName(), "Action Button -> StartGame");
}

TEST(ButtonAnimation, GrowsOnHoverPunchesAroundThatSizeAndShrinksOnLeaveOnRealTime) {
    UiWorld w;
    Engine::Transform* t = nullptr;
    w.Boot([&](GameObject& canvas) {
        auto* object = GameObject::Create("Button", canvas, true);
        object->AddComponent<Engine::UI::Image>();
        object->AddComponent<Tollan::UI::ButtonAnimation>();
        t = &object->GetTransform();
    });
    // Frozen for the whole test, so every size change below has to run on unscaled time.
    Engine::Time::SetTimeScale(0);
    auto& input = w.world.Runtime().GetInput();
    input.QueuePointerPosition(Centre);
    w.Seconds(0.1f);
    EXPECT_GT(t->LocalScale().x, 1.0f); // growing while frozen
    input.QueueMouseButton(0, true);
    w.Frames(1);
    input.QueueMouseButton(0, false);
    w.Frames(1); // the tap finishes the grow and punches
    w.Seconds(0.3f);
    // The punch ends at the hovered size of 1.1; settling at 1.0 would mean it had forgotten the
    // hover.
    EXPECT_NEAR(t->LocalScale().x, 1.1f, 1e-4f);
    input.QueuePointerPosition({10, 10});
    w.Seconds(0.3f);
    EXPECT_NEAR(t->LocalScale().x, 1.0f, 1e-4f);
    // The time scale is static and reaches beyond this test, so it is put back.
    Engine::Time::SetTimeScale(1);
}

// Held down, the button shows its pressed art and its label sinks; lifting the finger or sliding it off
// puts both back exactly, and a button switched off while held does not stay sunk.
TEST(PressedLook, ShowsThePressedArtWhileHeldAndRestoresItOnLiftSlideOffAndDisable) {
    UiWorld w;
    GameObject* button = nullptr;
    Engine::UI::Image* image = nullptr;
    Engine::RectTransform* label = nullptr;
    Engine::UI::Sprite* rest = w.world.MakeAsset<Engine::UI::Sprite>("Face");
    Engine::UI::Sprite* pressed = w.world.MakeAsset<Engine::UI::Sprite>("FacePressed");
    w.Boot([&](GameObject& canvas) {
        button = GameObject::Create("Button", canvas, true);
        button->GetRectTransform()->sizeDelta = {200, 80};
        image = button->AddComponent<Engine::UI::Image>();
        image->SetSprite(rest);
        button->AddComponent<Tollan::UI::ButtonAnimation>();
        button->AddComponent<Tollan::UI::PressedLook>()->pressedSprite = pressed;
        label = GameObject::Create("Label", *button, true)->GetRectTransform();
        // Starts at 6 and not at 0, so putting the label back has to restore its own position.
        // Sinking takes it 4 units down, to 2.
        label->SetAnchoredPosition({0, 6});
    });
    auto& input = w.world.Runtime().GetInput();
    input.QueuePointerPosition(Centre);
    w.Frames(1);
    // One way of ending the press, with a name for the failure trace.
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step releases[] = {
        {"lifted", [&] { input.QueueMouseButton(0, false); }},
        {"slid off", [&] { input.QueuePointerPosition({5, 5}); }},
        {"disabled", [&] { button->SetActive(false); }},
    };
    for (const Step& release : releases) {
        SCOPED_TRACE(release.what);
        // Every pass starts from an enabled button with the pointer on it and the mouse going
        // down, so the order of the list does not matter.
        button->SetActive(true);
        input.QueuePointerPosition(Centre);
        input.QueueMouseButton(0, true);
        w.Frames(1);
        EXPECT_EQ(image->GetSprite(), pressed);
        // Also shows that nothing adds up over the passes: the label sinks from 6 to 2 each time.
        EXPECT_NEAR(label->AnchoredPosition().y, 2.0f, 1e-4f);
        release.act();
        w.Frames(1);
        EXPECT_EQ(image->GetSprite(), rest);
        EXPECT_NEAR(label->AnchoredPosition().y, 6.0f, 1e-4f);
        // After a lift this is a second release. After sliding off or disabling it is the real
        // one, arriving when the look has already been restored, and it must not raise the label
        // above 6.
        input.QueueMouseButton(0, false);
        w.Frames(1);
        EXPECT_NEAR(label->AnchoredPosition().y, 6.0f, 1e-4f) << "a second release moves nothing";
    }
}

} // namespace
} // namespace UiTests

namespace UiTests {
namespace {

// A sliced button at the screen's centre with a label; pressing it shows the pressed picture and sinks the
// label by 4 units until the finger lifts. A button that cannot be used does not move.
TEST(PressedLook, SinksWhileHeldAndRestoresOnRelease) {
    UiWorld w;
    Engine::UI::Sprite resting, pressed;
    Engine::UI::Image* face = nullptr;
    Engine::UI::Button* button = nullptr;
    Engine::GameObject* label = nullptr;
    w.Boot([&](GameObject& canvas) {
        auto* o = GameObject::Create("Button", canvas, true);
        o->GetRectTransform()->sizeDelta = {300, 120};
        face = o->AddComponent<Engine::UI::Image>();
        face->SetSprite(&resting);
        button = o->AddComponent<Engine::UI::Button>();
        o->AddComponent<Tollan::UI::PressedLook>()->pressedSprite = &pressed;
        label = GameObject::Create("Label", *o, true);
        label->AddComponent<Engine::UI::Text>();
        label->GetRectTransform()->SetAnchoredPosition({0, 10});
    });
    // Reads the position anew on each call, so one helper serves the checks before and after a
    // touch.
    auto labelY = [&] { return label->GetRectTransform()->AnchoredPosition().y; };
    // The second pass is the counter-check: with the button not interactable the same touch must
    // leave both the picture and the label alone.
    for (bool usable : {true, false}) {
        button->SetInteractable(usable);
        w.Touch(Engine::TouchPhase::Began, Centre);
        EXPECT_EQ(face->GetSprite(), usable ? &pressed : &resting) << usable;
        // Pressed, the label goes from 10 to 10 - 4 = 6; an unusable button keeps it at 10.
        EXPECT_EQ(labelY(), usable ? 6.0f : 10.0f) << usable;
        w.Touch(Engine::TouchPhase::Ended, Centre);
        EXPECT_EQ(face->GetSprite(), &resting) << usable;
        EXPECT_EQ(labelY(), 10.0f) << usable;
    }
    // Hidden while held: it comes back resting.
    button->SetInteractable(true);
    w.Touch(Engine::TouchPhase::Began, Centre);
    // The touch never ends and no frame runs before the checks, so switching the object off and on
    // must itself restore the look.
    button->GetGameObject().SetActive(false);
    button->GetGameObject().SetActive(true);
    EXPECT_EQ(face->GetSprite(), &resting);
    EXPECT_EQ(labelY(), 10.0f);
}

} // namespace
} // namespace UiTests
