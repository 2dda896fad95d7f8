/*
 * Turns a trigger contact into a level event: a collider tagged as the thief is resolved to its
 * Thief component and handed, with this goal, to the LevelManager.
 */
#include "Vennor/World/Goal.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/LevelManager.h"
#include "Vennor/World/Thief.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(Goal)

void Goal::OnTriggerEnter(Engine::Physics::Collider& other) {
    // Other colliders leave silently here; past the tag test a missing Thief is a set-up mistake,
    // so it is logged.
    if (!other.GetGameObject().CompareTag(Thief::ThiefTag)) return;
    Thief* thief = other.GetGameObject().GetComponentInParent<Thief>();
    if (!thief) {
        Engine::Log::Error("{}: Goal: \"{}\" is tagged \"Thief\" but neither it nor a parent has a Thief",
                           GetGameObject().Path(), other.GetGameObject().Path());
        return;
    }
    // Alive or not: a wreck that slides in still counts.
    Core::LevelManager::Instance().OnThiefReachedGoal(*thief, *this);
}

} // namespace Vennor::World
