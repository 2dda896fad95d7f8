#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Physics/Collider.h"

namespace Vennor::Player {

class PlayerController;

// Turns the police vehicle's contact with the thief into hits. It does not look at the vehicle's own
// state: a ram counts whenever the thief is alive.
class PlayerInteraction : public Engine::Component {
    ENGINE_OBJECT(PlayerInteraction)
public:
    Engine::Ref<PlayerController> playerController;

    static void DeclareFields(Engine::FieldList<PlayerInteraction>& f);

    void Awake() override;
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
};

} // namespace Vennor::Player
