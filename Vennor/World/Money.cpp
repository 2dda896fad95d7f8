/*
 * Takes a pick-up out of the scene and plays its sound if one is named and a SoundManager exists.
 */
#include "Vennor/World/Money.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include "Engine/Core/GameObject.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(Money)

void Money::Collect() {
    Engine::GameObject& object = GetGameObject();
    // The active state doubles as the "taken" mark, so no separate flag is kept.
    if (!object.ActiveInHierarchy()) return;
    object.SetActive(false);
    if (pickupSound.empty()) return;
    if (auto* sound = Tollan::Modules::SoundSystem::SoundManager::TryInstance()) sound->TryPlay(pickupSound);
}

} // namespace Vennor::World
