#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/TweenHandle.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/PointerEvents.h"

namespace Tollan::UI {

// An on/off switch: a handle that slides inside its container and turns onColor or offColor. A tap
// toggles it (with the click sound); a horizontal drag further than half the container's width sets it
// by direction (right on, left off), silently. Each enabling shows initValue at once.
class Switcher : public Engine::Component,
                 public Engine::UI::IPointerClickHandler,
                 public Engine::UI::IDragHandler {
    ENGINE_OBJECT(Switcher)
public:
    // Group "Animation".
    float colorFadeDuration = 0.3f;
    float moveDuration = 0.3f;
    Engine::Tween::Ease moveEase = Engine::Tween::Ease::OutBack;
    float posOffSet = 20.0f;
    Engine::Color onColor{0.0f, 1.0f, 0.0f, 1.0f};
    Engine::Color offColor{1.0f, 0.0f, 0.0f, 1.0f};
    // Group "References".
    Engine::Ref<Engine::UI::Image> container;
    Engine::Ref<Engine::UI::Image> handle;
    // Group "Settings".
    bool initValue = true;
    bool clickSound = true;

    static void DeclareFields(Engine::FieldList<Switcher>& f) {
        f("colorFadeDuration", &Switcher::colorFadeDuration)("moveDuration", &Switcher::moveDuration)(
            "moveEase", &Switcher::moveEase)("posOffSet", &Switcher::posOffSet)("onColor",
                                                                                &Switcher::onColor)(
            "offColor", &Switcher::offColor)("container", &Switcher::container)("handle", &Switcher::handle)(
            "initValue", &Switcher::initValue)("clickSound", &Switcher::clickSound);
    }

    // Raised with the new value whenever the value changes.
    Engine::Event<bool> OnValueChanged;

    bool IsOn() const { return _isOn; }
    // Stores and announces a new value without moving the handle.
    void SetIsOn(bool value);

    void Awake() override;
    void OnEnable() override;

    virtual void Setup(bool value);
    virtual void Toggle();
    // force: apply the handle's colour and place at once, even when the value is unchanged.
    virtual void SetValue(bool newValue, bool force);

    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    void OnDrag(Engine::UI::PointerEventData& eventData) override;

    // The handle's x when on (-HandlePosition() when off).
    float HandlePosition() const { return _handlePos; }

    std::vector<std::string> Validate() const override;

protected:
    // Moves the handle to the current value: at once when forced, else with the two tweens on scaled time.
    void UpdateUI(bool force);

    bool _isOn = false;
    float _containerWidth = 0.0f;
    float _handleWidth = 0.0f;
    float _handlePos = 0.0f;

private:
    Engine::Tween::TweenHandle _colorTween;
    Engine::Tween::TweenHandle _moveTween;
};

} // namespace Tollan::UI
