/*
 * Gives the thief a changed speed while it is inside a trigger volume: entering applies
 * modifySpeed and leaving resets it. Both events find the thief through the same lookup, which
 * passes over other colliders without a message.
 */
#include "Vennor/World/AdjustSpeedArea.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/World/Thief.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(AdjustSpeedArea)

namespace {
// The thief must sit on the same object as its volume.
Thief* ThiefOf(const Engine::Component& area, Engine::Physics::Collider& other) {
    // The tag is tested first, so only an object tagged as the thief but lacking the component is
    // logged as an error.
    if (!other.GetGameObject().CompareTag(Thief::ThiefTag)) return nullptr;
    Thief* thief = other.GetGameObject().GetComponent<Thief>();
    if (!thief)
        Engine::Log::Error(
            "{}: AdjustSpeedArea: \"{}\" is tagged \"Thief\" but has no Thief on the same object",
            area.GetGameObject().Path(), other.GetGameObject().Path());
    return thief;
}
} // namespace

void AdjustSpeedArea::OnTriggerEnter(Engine::Physics::Collider& other) {
    if (Thief* thief = ThiefOf(*this, other)) thief->SetModifySpeed(modifySpeed);
}

void AdjustSpeedArea::OnTriggerExit(Engine::Physics::Collider& other) {
    if (Thief* thief = ThiefOf(*this, other)) thief->ResetModifySpeed();
}

} // namespace Vennor::World
