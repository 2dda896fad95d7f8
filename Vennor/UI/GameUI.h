#pragma once
#include "Vennor/UI/ThiefUISlot.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <string>
#include <vector>

namespace Vennor::World {
class Thief;
}

namespace Vennor::UI {

// The thief's remaining health as a row of slots copied from a template; each hit spends the next one.
class GameUI : public Engine::Component {
    ENGINE_OBJECT(GameUI)
public:
    Engine::Ref<ThiefUISlot> slotTemplate;

    static void DeclareFields(Engine::FieldList<GameUI>& f) { f("slotTemplate", &GameUI::slotTemplate); }

    int MaxHealth() const { return _maxHealth; }
    const std::vector<Engine::Ref<ThiefUISlot>>& Slots() const { return _slots; }

    void Start() override;
    void OnDestroy() override;
    std::vector<std::string> Validate() const override;

private:
    void OnHealthChanged(int health);

    int _maxHealth = 0;
    std::vector<Engine::Ref<ThiefUISlot>> _slots;
    Engine::Ref<World::Thief> _thief;
};

} // namespace Vennor::UI
