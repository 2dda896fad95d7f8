/*
 * Passes a hack on to the first IThiefHackDie found on the object or below it, which Awake looks
 * up once and Hacked then calls.
 */
#include "Vennor/World/ThiefHackTarget.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(ThiefHackTarget)

void ThiefHackTarget::Awake() {
    // Kept as the interface, so a target can drive any part that implements Die.
    _thiefHackDie = GetGameObject().GetComponentInChildren<IThiefHackDie>();
}

void ThiefHackTarget::Hacked() {
    if (IThiefHackDie* die = _thiefHackDie.Get())
        die->Die();
    else
        Engine::Log::Error(
            "{}: ThiefHackTarget: nothing on this object or below it can be hacked (no IThiefHackDie)",
            GetGameObject().Path());
}

std::vector<std::string> ThiefHackTarget::Validate() const {
    std::vector<std::string> issues;
    if (!GetGameObject().GetComponentInChildren<IThiefHackDie>(true))
        issues.push_back("no ThiefCarWheel (IThiefHackDie) on this object or below");
    if (!hackPoint) issues.push_back("hackPoint is empty");
    return issues;
}

} // namespace Vennor::World
