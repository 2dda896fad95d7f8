#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/PointerEvents.h"

namespace Engine::UI {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
enum class Transition { None, ColorTint };

// Base of the controls. A control is interactable when its own flag is on and no alpha group above turns
// interaction off. Its state tints the target graphic:
//
//   interactable | pointer over | pressed | state
//   no           | any          | any     | Disabled
//   yes          | no           | no      | Normal
//   yes          | yes          | no      | Highlighted
//   yes          | any          | yes     | Pressed   (stays pressed when the finger slides off until
//   release)
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    static void DeclareFields(FieldList<Selectable>& f) {
        f("interactable", &Selectable::interactable)("targetGraphic", &Selectable::targetGraphic)(
            "transition", &Selectable::transition)("normalColor", &Selectable::normalColor)(
            "highlightedColor", &Selectable::highlightedColor)("pressedColor", &Selectable::pressedColor)(
            "disabledColor", &Selectable::disabledColor);
    }

    void Awake() override;
    void OnDisable() override;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // The own flag and every alpha group above.
    bool IsInteractable() const;
    SelectionState CurrentSelectionState() const;
    // The tint the target graphic is drawn with in the current state.
    Color CurrentTint() const;
    // The same, for a walk down the tree that already knows whether the groups above allow interaction.
    Color CurrentTint(bool groupsInteractable) const;

    void OnPointerEnter(PointerEventData& e) override { _pointerInside = true; }
    void OnPointerExit(PointerEventData& e) override { _pointerInside = false; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override { _pointerDown = false; }

protected:
    bool _pointerInside = false;
    bool _pointerDown = false;
};

// A tap on an interactable button raises OnClick.
class Button : public Selectable, public IPointerClickHandler {
    ENGINE_OBJECT(Button)
public:
    static void DeclareFields(FieldList<Button>& f) { f.Base<Selectable>(); }

    Event<>& OnClick() { return _onClick; }
    void OnPointerClick(PointerEventData& e) override;
    // Presses the button from code, as a tap would (nothing when not interactable or not active).
    void Press();

private:
    Event<> _onClick;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue. Setting the value clamps it (and rounds it with wholeNumbers);
// a change raises OnValueChanged once with the new value. Changing the range clamps the value, which
// notifies when that moves it. The pointer sets the value from its place along the slider's rectangle (or
// the handle's parent when a handle is set) at press and while dragging. The fill object's and the handle's
// anchors follow the normalised value.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
    ENGINE_OBJECT(Slider)
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<GameObject> fillRect;
    Ref<GameObject> handleRect;
    static void DeclareFields(FieldList<Slider>& f) {
        f.Base<Selectable>()("direction", &Slider::direction)("fillRect", &Slider::fillRect)(
            "handleRect", &Slider::handleRect)("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)(
            "wholeNumbers", &Slider::wholeNumbers)("value", &Slider::value);
    }

    void OnFieldsLoaded() override;
    void OnEnable() override { UpdateVisuals(); }

    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    bool WholeNumbers() const { return wholeNumbers; }
    float Value() const { return value; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at minValue, 1 at maxValue (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    Event<float>& OnValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override {}
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& e);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    Event<float> _onValueChanged;
};

} // namespace Engine::UI

ENGINE_ENUM_NAMES(Engine::UI::Transition, "None", "ColorTint")
ENGINE_ENUM_NAMES(Engine::UI::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
