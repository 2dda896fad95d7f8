// Sliders, images and what the renderer is handed: ranges, fills, native size, alpha down the tree.
#include "UiTestSupport.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/DrawList.h"
#include "Engine/UI/Selectable.h"

namespace UiTests {
namespace {

using Engine::GameObject;
using Engine::Vector2;
using namespace Engine::UI;

// The callback log is the evidence here. Each step either appends one value to it or must leave it
// alone, so the single comparison near the end checks both the values and the silence between
// them.
TEST_F(UiFixture, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    auto* slider = AddImage(*canvasObject, "Slider", 0, 0, 200, 20)->GetGameObject().AddComponent<Slider>();
    std::vector<float> seen;
    slider->OnValueChanged().Subscribe([&](float v) { seen.push_back(v); });

    slider->SetValue(0.25f);
    slider->SetValue(0.25f); // unchanged: no notification
    slider->SetValue(7);     // clamped to the maximum 1
    // This moves the value from 1 to 0.5 without reaching the subscriber, so no 0.5 may appear in
    // the log. It also puts the value below the next minimum, which is what makes raising that
    // minimum clamp it.
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    slider->SetMinValue(0.6f);     // the range moves past the value: clamped and announced
    slider->SetMaxValue(10);       // value still inside: nothing
    slider->SetWholeNumbers(true); // 0.6 rounds to 1
    slider->SetValue(3.4f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f, 0.6f, 1.0f, 3.0f}));
    // The normalised value is the distance from the minimum divided by the span: 3 - 0.6 = 2.4
    // over 10 - 0.6 = 9.4, about 0.255.
    EXPECT_NEAR(slider->NormalizedValue(), (3 - 0.6f) / 9.4f, 1e-6f);
    // Minimum and maximum are now both 10, so the plain formula would divide zero by zero and give
    // NaN. The log was compared earlier, so this change is not part of it.
    slider->SetMinValue(10); // an empty range pins the value and the normalised value reads 0
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0);
}

// The track runs from x = 100 to x = 300 and the range is 0 to 10, so a pointer x maps to (x -
// 100) / 200 * 10. That gives 2.5 at 150 and 7.5 at 250, while 400 would give 15 and is held at
// 10.
TEST_F(UiFixture, SliderFollowsThePointerAlongItsTrack) {
    auto* go = &AddImage(*canvasObject, "Slider", 100, 0, 200, 40)->GetGameObject();
    auto* slider = go->AddComponent<Slider>();
    slider->SetMaxValue(10);
    auto* fill = GameObject::Create("Fill", *go, true);
    slider->fillRect = fill;
    std::vector<float> seen;
    slider->OnValueChanged().Subscribe([&](float v) { seen.push_back(v); });
    // Press at a quarter, drag to three quarters, then past the end.
    MouseGesture({{150, 20}, {250, 20}, {400, 20}});
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f, 10.0f}));
    // The slider drives the fill through its right anchor, which holds the normalised value: 10 of
    // 10 is 1.
    EXPECT_FLOAT_EQ(fill->GetRectTransform()->anchorMax.x, 1.0f);
    slider->SetInteractable(false);
    // If the disabled slider still took input, this press would pull the value back to 2.5.
    MouseGesture({{150, 20}});
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
}

TEST_F(UiFixture, ImageFillIsClampedAndNativeSizeComesFromTheSprite) {
    auto* image = AddImage(*canvasObject, "Icon", 0, 0, 10, 10);
    // NaN needs its own handling: every ordered comparison with it is false, so a plain min and
    // max clamp can let it through. Here it must become 0.
    for (auto [in, out] : {std::pair{0.3f, 0.3f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {NAN, 0.0f}}) {
        image->SetFillAmount(in);
        EXPECT_FLOAT_EQ(image->FillAmount(), out) << in;
    }
    Engine::LogCapture log;
    image->SetNativeSize(); // no sprite: a warning, nothing changes
    EXPECT_TRUE(log.ContainsSubstring("has no sprite"));
    EXPECT_EQ(image->Rect().sizeDelta, Vector2(10, 10));

    ASSERT_TRUE(image->SetSprite("Knob"));
    image->SetNativeSize();
    EXPECT_EQ(image->Rect().Size(), Vector2(64, 32));
    // A failed lookup does not keep the old sprite. The image held Knob until now, and afterwards
    // its sprite is null.
    EXPECT_FALSE(image->SetSprite("Nope"));
    EXPECT_TRUE(log.ContainsSubstring("no sprite asset named \"Nope\""));
    EXPECT_EQ(image->GetSprite(), nullptr);
}

// Inner and Own sit under the same two half-alpha groups, so their different results come only
// from their own groups: one disabled, one ignoring its parents.
TEST_F(UiFixture, DrawListIsInSiblingOrderWithAlphaMultipliedDownTheTree) {
    auto* panel = AddImage(*canvasObject, "Panel", 0, 0, 400, 400);
    auto* inner = AddImage(panel->GetGameObject(), "Inner", 0, 0, 100, 100);
    auto* own = AddImage(panel->GetGameObject(), "Own", 0, 0, 100, 100);
    inner->SetColor({1, 0, 0, 0.8f});
    canvasObject->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    panel->GetGameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* ownGroup = own->GetGameObject().AddComponent<CanvasGroup>();
    ownGroup->SetAlpha(0.4f);
    ownGroup->ignoreParentGroups = true;
    auto* offGroup = inner->GetGameObject().AddComponent<CanvasGroup>();
    offGroup->SetAlpha(0);
    // If this group counted, its alpha of 0 would bring Inner down to 0 instead of 0.2.
    offGroup->SetEnabled(false); // a disabled group counts for nothing

    auto items = CollectDrawList();
    std::vector<std::pair<std::string, float>> got;
    for (auto& i : items)
        got.emplace_back(i.graphic->GetGameObject().Name(), i.color.a);
    // The canvas object has no graphic and adds no item. This check stops the test before the
    // indexing below could run past the end.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].first, "Panel");
    EXPECT_FLOAT_EQ(got[0].second, 0.25f);
    EXPECT_EQ(got[1].first, "Inner");
    EXPECT_FLOAT_EQ(got[1].second, 0.2f); // 0.8 x 0.5 x 0.5
    EXPECT_EQ(got[2].first, "Own");
    EXPECT_FLOAT_EQ(got[2].second, 0.4f); // ignores the groups above
    EXPECT_FLOAT_EQ(inner->EffectiveColor().a, 0.2f);

    // Inner was drawn before Own. Moving it behind its sibling must show in the next collected
    // list, since the order follows the hierarchy and not creation.
    inner->GetGameObject().SetAsLastSibling();
    items = CollectDrawList();
    EXPECT_EQ(items.back().graphic, inner);
}

TEST_F(UiFixture, ButtonTintsItsTargetGraphic) {
    auto* image = AddImage(*canvasObject, "Play", 0, 0, 100, 100);
    auto* button = image->GetGameObject().AddComponent<Button>();
    EXPECT_EQ(button->targetGraphic.Get(), image); // taken from its own object
    button->SetInteractable(false);
    auto items = CollectDrawList();
    // The image's own alpha is 1, so the tinted alpha equals that of the disabled colour.
    EXPECT_FLOAT_EQ(items[0].color.a, button->disabledColor.a);
    button->SetInteractable(true);
    items = CollectDrawList();
    EXPECT_FLOAT_EQ(items[0].color.a, 1.0f);
}

TEST(UiContentTest, MenuFromAContentFile) {
    Engine::Runtime rt{TestOptions()};
    ASSERT_TRUE(Engine::SceneManager::LoadScene("Menu"));
    rt.Frame(1.0f / 60);
    auto* canvas = Engine::FindObjectOfType<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortOrder, 2);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f); // 720 wide screen over a 360 wide reference
    auto* panel = canvas->GetGameObject().Child("Panel");
    auto* image = panel->GetComponent<Image>();
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f); // 3 in the file, clamped
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_EQ(image->GetSprite()->texture, "textures/knob.png");
    auto* play = panel->Child("Play");
    EXPECT_EQ(play->GetComponent<Button>()->targetGraphic.Get(), play->GetComponent<Image>());
    EXPECT_FLOAT_EQ(play->GetComponent<Image>()->EffectiveColor().a, 0.25f);
    EXPECT_FLOAT_EQ(panel->Child("Volume")->GetComponent<Slider>()->Value(), 10.0f); // 42 clamped to 0..10

    // Play sits in the middle of a 360 x 640 canvas: screen (360, 640) at factor 2.
    int clicks = 0;
    play->GetComponent<Button>()->OnClick().Subscribe([&] { ++clicks; });
    // Press and release go into separate frames at the same point, so the button sees a whole
    // press before the release that makes it a click.
    rt.GetInput().QueueTouch(0, Engine::TouchPhase::Began, {360, 640});
    rt.Frame(1.0f / 60);
    rt.GetInput().QueueTouch(0, Engine::TouchPhase::Ended, {360, 640});
    rt.Frame(1.0f / 60);
    EXPECT_EQ(clicks, 1);
}

TEST(UiContentTest, SpriteDesignerErrors) {
    Sprite s;
    EXPECT_EQ(s.Validate().size(), 2u); // no texture, no size
    s.texture = "a.png";
    s.rect = {0, 0, 16, 8};
    // Loading fills the missing size from the rectangle, 16 by 8. With the texture set as well,
    // both earlier errors are gone.
    s.OnLoaded();
    EXPECT_EQ(s.size, Vector2(16, 8));
    EXPECT_TRUE(s.Validate().empty());
}

} // namespace
} // namespace UiTests
