#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Vennor::World {

// A trigger volume the thief drives through: its cruising speed is scaled while inside. Areas do not
// stack: the last one entered sets the factor, the first one left resets it to 1.
class AdjustSpeedArea : public Engine::Component {
    ENGINE_OBJECT(AdjustSpeedArea)
public:
    float modifySpeed = 1.2f;

    static void DeclareFields(Engine::FieldList<AdjustSpeedArea>& f) {
        f("modifySpeed", &AdjustSpeedArea::modifySpeed);
    }

    float ModifySpeed() const { return modifySpeed; }

    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    void OnTriggerExit(Engine::Physics::Collider& other) override;
};

} // namespace Vennor::World
