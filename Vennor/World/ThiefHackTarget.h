#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Graphic.h"

#include <string>
#include <vector>

namespace Vennor::World {

// What happens to a hack target's part when it is hacked.
class IThiefHackDie {
public:
    virtual ~IThiefHackDie() = default;
    virtual void Die() = 0;
};

// One of the thief vehicle's hack targets, worked through by the police detector in order.
class ThiefHackTarget : public Engine::Component {
    ENGINE_OBJECT(ThiefHackTarget)
public:
    Engine::Ref<Engine::UI::Sprite> hackSprite; // not read by the logic
    Engine::Ref<Engine::GameObject> hackPoint;  // where the beam and the screen marker aim

    static void DeclareFields(Engine::FieldList<ThiefHackTarget>& f) {
        f("hackSprite", &ThiefHackTarget::hackSprite)("hackPoint", &ThiefHackTarget::hackPoint);
    }

    Engine::UI::Sprite* HackSprite() const { return hackSprite.Get(); }
    Engine::GameObject* HackPoint() const { return hackPoint.Get(); }

    void Hacked();
    void SetAsTarget(bool value) {}

    void Awake() override;
    std::vector<std::string> Validate() const override;

private:
    Engine::Ref<IThiefHackDie> _thiefHackDie;
};

} // namespace Vennor::World
