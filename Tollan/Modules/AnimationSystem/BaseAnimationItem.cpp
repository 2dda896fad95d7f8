/*
 * Holds what the animation items share: playing on enable, the common tween settings, target
 * lookup with error messages, and the basic checks. The transform items look their target up here,
 * create a tween on it and return it through Configure. A null from either lookup means the error
 * is already logged, so the caller just returns an empty handle.
 */
#include "Tollan/Modules/AnimationSystem/BaseAnimationItem.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/TypeInfo.h"

#include <cmath>

namespace Tollan::Modules::AnimationSystem {

void BaseAnimationItem::OnEnable() {
    if (playAtStart) Animate();
}

Engine::Tween::TweenHandle BaseAnimationItem::Configure(Engine::Tween::TweenHandle tween) const {
    return tween.SetDelay(delay).SetEase(ease).SetUpdate(true);
}

Engine::Transform* BaseAnimationItem::TargetTransform() const {
    Engine::GameObject* go = target.Get();
    if (!go) {
        Engine::Log::Error("{} has no target to animate", Describe());
        return nullptr;
    }
    return &go->GetTransform();
}

Engine::RectTransform* BaseAnimationItem::TargetRect() const {
    Engine::GameObject* go = target.Get();
    if (!go) {
        Engine::Log::Error("{} has no target to animate", Describe());
        return nullptr;
    }
    Engine::RectTransform* rect = go->GetRectTransform();
    if (!rect) Engine::Log::Error("{}: target \"{}\" is not an interface object", Describe(), go->Path());
    return rect;
}

std::string BaseAnimationItem::Describe() const {
    const char* type = Type() ? Type()->name.c_str() : "animation item";
    return std::string(type) + " on \"" + GetGameObject().Path() + "\"";
}

std::vector<std::string> BaseAnimationItem::Validate() const {
    std::vector<std::string> errors;
    // The isfinite test is needed because NaN < 0 is false and positive infinity is not negative;
    // zero is allowed.
    if (!std::isfinite(duration) || duration < 0) errors.push_back("duration must be zero or more seconds");
    if (!std::isfinite(delay) || delay < 0) errors.push_back("delay must be zero or more seconds");
    return errors;
}

} // namespace Tollan::Modules::AnimationSystem
