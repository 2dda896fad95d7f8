/*
 * Runs the scaling tween shared by both circle transitions and hands it back for the caller to
 * wait on. A missing layer is logged but the circle still runs; a missing circle ends the call
 * with an empty handle.
 */
#include "Tollan/Modules/SceneLoaderSystem/FadeAnimations.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Tween/Tween.h"

namespace Tollan::Modules::SceneLoaderSystem {

ENGINE_REGISTER_COMPONENT(FadeInAnimation)
ENGINE_REGISTER_COMPONENT(FadeOutAnimation)

Engine::Tween::TweenHandle CircleAnimation::Run(float from, float to) {
    if (auto* group = fadeGroup.Get())
        group->SetAlpha(1.0f);
    else
        Engine::Log::Error("{} on \"{}\" has no fadeGroup to show", Type()->name, GetGameObject().Path());
    Engine::GameObject* target = circle.Get();
    if (!target) {
        // Nothing to animate: the transition goes on without the circle rather than waiting forever.
        Engine::Log::Error("{} on \"{}\" has no circle to scale", Type()->name, GetGameObject().Path());
        return {};
    }
    // Sets the start scale before the tween exists, so the size left by an earlier run does not
    // carry over.
    target->GetTransform().SetLocalScale(Engine::Vector3(from));
    return Engine::Tween::ScaleTo(target->GetTransform(), to, duration).SetUpdate(true);
}

std::vector<std::string> CircleAnimation::Validate() const {
    std::vector<std::string> errors;
    if (!fadeGroup) errors.push_back("fadeGroup is not set");
    if (!circle) errors.push_back("circle is not set");
    // Zero is accepted; only negative durations are reported.
    if (duration < 0) errors.push_back("duration must not be negative");
    return errors;
}

} // namespace Tollan::Modules::SceneLoaderSystem
