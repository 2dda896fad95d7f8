/*
 * Implements the items that fade, move, rotate or scale an interface element. Animate and
 * AnimateReverse call Play with the two ends in either order; Play clears the running tweens, then
 * creates a new one. For the transform kinds StartTween picks the property. Each new tween passes
 * through Configure for delay, easing and clock, and a missing target yields an empty handle.
 */
#include "Tollan/Modules/AnimationSystem/AnimationItems.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"
#include "Engine/Tween/Tween.h"

namespace Tollan::Modules::AnimationSystem {

namespace Tw = Engine::Tween;

ENGINE_REGISTER_COMPONENT(FadeAnimationItem)
ENGINE_REGISTER_COMPONENT(MoveAnimationItem)
ENGINE_REGISTER_COMPONENT(RotateAnimationItem)
ENGINE_REGISTER_COMPONENT(ScaleAnimationItem)

namespace {
// A designer target that must be an interface object.
void RequireRect(const Engine::Ref<Engine::GameObject>& target, std::vector<std::string>& errors) {
    if (!target)
        errors.push_back("target is not set");
    else if (!target->GetRectTransform())
        errors.push_back("target \"" + target->Path() + "\" is not an interface object");
}
} // namespace

// Fade ----------------------------------------------------------------------------------------------

void FadeAnimationItem::Awake() {
    // A group set by the designer wins over the object's own. Play reads only this field and does
    // no lookup itself.
    if (!fadeGroup) fadeGroup = GetComponent<Engine::UI::CanvasGroup>();
    if (!fadeGroup)
        Engine::Log::Error("{} has no fadeGroup and its object carries no CanvasGroup", Describe());
}

void FadeAnimationItem::ClearAnimation() {
    if (auto* group = fadeGroup.Get()) Tw::KillAll(static_cast<const Engine::Object&>(*group));
}

Tw::TweenHandle FadeAnimationItem::Play(float start, float end) {
    ClearAnimation();
    Engine::UI::CanvasGroup* group = fadeGroup.Get();
    if (!group) {
        Engine::Log::Error("{} has no fadeGroup to fade", Describe());
        return {};
    }
    // With from 0 and to 1, Animate arrives here as (0, 1) and AnimateReverse as (1, 0). From
    // makes the fade begin at start and not at the current alpha.
    return Configure(Tw::FadeTo(*group, end, duration).From(start));
}

std::vector<std::string> FadeAnimationItem::Validate() const {
    auto errors = BaseAnimationItem::Validate();
    // Repeats the fallback of Awake, so an unset fadeGroup is no error when the object carries a
    // group.
    if (!fadeGroup && !GetComponent<Engine::UI::CanvasGroup>())
        errors.push_back("fadeGroup is not set and the object carries no CanvasGroup");
    return errors;
}

// Move, rotate, scale --------------------------------------------------------------------------------

void TransformAnimationItem::ClearAnimation() {
    // Stops tweens by target, not by kind: a scale item started on an object also ends a
    // standalone rotation running there.
    if (Engine::GameObject* go = target.Get()) Tw::KillAll(go->GetTransform());
}

Tw::TweenHandle TransformAnimationItem::Play(const Engine::Vector3& start, const Engine::Vector3& end) {
    ClearAnimation();
    return StartTween(start, end);
}

std::vector<std::string> TransformAnimationItem::Validate() const {
    auto errors = BaseAnimationItem::Validate();
    RequireRect(target, errors);
    return errors;
}

Tw::TweenHandle MoveAnimationItem::StartTween(const Engine::Vector3& start, const Engine::Vector3& end) {
    Engine::RectTransform* rect = TargetRect();
    if (!rect) return {};
    return Configure(Tw::AnchorPos3DTo(*rect, end, duration).From(start));
}

Tw::TweenHandle RotateAnimationItem::StartTween(const Engine::Vector3& start, const Engine::Vector3& end) {
    Engine::Transform* t = TargetTransform();
    if (!t) return {};
    return Configure(Tw::RotateTo(*t, end, duration).From(start));
}

Tw::TweenHandle ScaleAnimationItem::StartTween(const Engine::Vector3& start, const Engine::Vector3& end) {
    Engine::Transform* t = TargetTransform();
    if (!t) return {};
    return Configure(Tw::ScaleTo(*t, end, duration).From(start));
}

} // namespace Tollan::Modules::AnimationSystem
