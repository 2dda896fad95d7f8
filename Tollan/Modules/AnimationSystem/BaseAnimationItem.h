#pragma once
#include "Tollan/Modules/AnimationSystem/IAnimate.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/TweenHandle.h"

#include <string>
#include <vector>

namespace Tollan::Modules::AnimationSystem {

// One property of an interface element animated between two designer values. Animate() jumps to `from`
// and tweens to `to`; AnimateReverse() the other way. Both first stop the tweens that run by themselves on
// the item's tween target (a tween already joined into a sequence belongs to that sequence). Items run
// on real time, so menus and popups still move while the game is frozen; inside a sequence the
// sequence's clock drives them instead.
class BaseAnimationItem : public Engine::Component, public IAnimate {
public:
    // Group "Settings".
    Engine::Ref<Engine::GameObject> target; // an interface object (RectTransform)
    float duration = 0.5f;
    float delay = 0.0f;
    Engine::Tween::Ease ease = Engine::Tween::Ease::InOutSine;

    static void DeclareFields(Engine::FieldList<BaseAnimationItem>& f) {
        f("target", &BaseAnimationItem::target)("duration", &BaseAnimationItem::duration)(
            "delay", &BaseAnimationItem::delay)("ease", &BaseAnimationItem::ease)(
            "playAtStart", &BaseAnimationItem::playAtStart);
    }

    bool PlayAtStart() const { return playAtStart; }
    void SetPlayAtStart(bool value) { playAtStart = value; }

    // Stops, without completing, every standalone tween on the item's tween target.
    virtual void ClearAnimation() = 0;
    Engine::Tween::TweenHandle Animate() override = 0;
    Engine::Tween::TweenHandle AnimateReverse() override = 0;
    // Plays forward each time the item is enabled, when playAtStart is on.
    void OnEnable() override;

    std::vector<std::string> Validate() const override;

protected:
    // Delay, easing and real time, the same for every kind of item.
    Engine::Tween::TweenHandle Configure(Engine::Tween::TweenHandle tween) const;
    // The target's transform; null (with an error naming the item) when the target is unset or gone.
    Engine::Transform* TargetTransform() const;
    Engine::RectTransform* TargetRect() const;
    // "FadeAnimationItem on \"Popup/Panel\"" for messages.
    std::string Describe() const;

private:
    bool playAtStart = true;
};

} // namespace Tollan::Modules::AnimationSystem
