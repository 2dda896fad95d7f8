/*
 * Turns pointer events into control state, button clicks and slider values. Selectable keeps the
 * hover and press flags, from which the selection state and tint are worked out on demand. Slider
 * input runs from a pointer position to a fraction of the track, then to a value that Set clamps,
 * stores, shows and announces. Loading takes a shorter path that clamps and shows the value
 * without raising the event.
 */
#include "Engine/UI/Selectable.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/Projection.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(Button)
ENGINE_REGISTER_COMPONENT(Slider)

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// ExecuteOn skips disabled components, so the exit or release may never arrive; without this reset
// the control could come back still highlighted or pressed.
void Selectable::OnDisable() {
    _pointerInside = false;
    _pointerDown = false;
}

bool Selectable::IsInteractable() const {
    return interactable && EffectiveGroupState(GetGameObject()).interactable;
}

SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
    if (transition != Transition::ColorTint) return Color::White();
    return CurrentTint(EffectiveGroupState(GetGameObject()).interactable);
}

Color Selectable::CurrentTint(bool groupsInteractable) const {
    if (transition != Transition::ColorTint) return Color::White();
    // The order decides: Disabled beats Pressed, which beats Highlighted. Keep it in step with
    // CurrentSelectionState, which applies the same order.
    const SelectionState state = !(interactable && groupsInteractable) ? SelectionState::Disabled
                                 : _pointerDown                        ? SelectionState::Pressed
                                 : _pointerInside                      ? SelectionState::Highlighted
                                                                       : SelectionState::Normal;
    switch (state) {
    case SelectionState::Normal:
        return normalColor;
    case SelectionState::Highlighted:
        return highlightedColor;
    case SelectionState::Pressed:
        return pressedColor;
    case SelectionState::Disabled:
        return disabledColor;
    }
    return normalColor;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (IsInteractable()) _pointerDown = true;
}

void Button::OnPointerClick(PointerEventData& e) {
    Press();
}

void Button::Press() {
    // Calls from code reach this without the event system's checks, so the active state is tested
    // here too.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    _onClick.Invoke();
}

float Slider::ClampValue(float v) const {
    // NaN never equals itself, so if it got through, the equality test in Set would see a change
    // every time.
    if (std::isnan(v)) v = minValue;
    // A reversed range (minValue above maxValue) still bounds the value on both sides; clamping to the
    // minimum first and the maximum second would move a value at one end to the other on every load.
    v = Mathf::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void Slider::OnFieldsLoaded() {
    value = ClampValue(value);
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    // Compared after clamping, so dragging on past the end of the track raises no further events.
    if (v == value) return;
    value = v;
    // The value and visuals are updated before the event, so listeners see the new state.
    UpdateVisuals();
    if (notify) _onValueChanged.Invoke(value);
}

void Slider::SetMinValue(float v) {
    if (v == minValue) return;
    minValue = v;
    Set(value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == maxValue) return;
    maxValue = v;
    Set(value, true);
    // Set returns early when the value still fits, yet its fraction has changed: value 5 in 0 to
    // 10 sits at 0.5, but at 0.25 once the maximum is 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == wholeNumbers) return;
    wholeNumbers = v;
    Set(value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float t) {
    // Also works for a reversed range: from 10 to 0, a fraction of 0.25 gives 7.5.
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t)));
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (GameObject* fill = fillRect.Get()) {
        RectTransform& r = fill->EnsureRectTransform();
        // The fill grows from the starting end: at t = 0.3 it spans 0 to 0.3, or 0.7 to 1 when
        // reversed. Anchors on the other axis are left alone.
        r.anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        r.anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (GameObject* handle = handleRect.Get()) {
        RectTransform& r = handle->EnsureRectTransform();
        // Equal anchors make the handle a point on this axis, so it moves without stretching.
        r.anchorMin[axis] = r.anchorMax[axis] = reversed ? 1.0f - t : t;
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    // The track is the area the handle (or the fill) moves in.
    GameObject* track = &GetGameObject();
    // The parent is measured because the handle's and fill's own rectangles move with the value.
    // The handle's parent wins when both are set.
    if (GameObject* h = handleRect.Get(); h && h->Parent())
        track = h->Parent();
    else if (GameObject* f = fillRect.Get(); f && f->Parent())
        track = f->Parent();
    auto* canvas = GetGameObject().GetComponentInParent<Canvas>();
    RectTransform* rect = track->GetRectTransform();
    if (!canvas || !rect) return;
    Engine::Rect area = rect->CanvasRect();
    Vector2 p = ScreenToCanvasPoint(*canvas, e.position);
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float length = vertical ? area.height : area.width;
    if (length <= 0) return;
    float t = vertical ? (p.y - area.y) / length : (p.x - area.x) / length;
    // With the area starting at x 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 when
    // reversed. Points beyond the ends are clamped by SetNormalizedValue.
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    // Tested on every move, so switching the slider off during a drag freezes its value.
    if (IsInteractable()) SetFromPointer(e);
}

} // namespace Engine::UI
