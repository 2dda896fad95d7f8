/*
 * Builds the health row and spends it hit by hit. Start reads the maximum from the current level,
 * copies the template that many times and only then subscribes to the thief's health event, so the
 * slots exist before an event needs one. Each event is then turned into a slot index and that slot
 * is killed. The level has to be spawned before Start runs, or no row is built.
 */
#include "Vennor/UI/GameUI.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/World/Thief.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

#include <fmt/format.h>

namespace Vennor::UI {

ENGINE_REGISTER_COMPONENT(GameUI)

void GameUI::Start() {
    ThiefUISlot* slot = slotTemplate.Get();
    if (!slot) {
        Engine::Log::Error("{}: GameUI: slotTemplate is empty", GetGameObject().Path());
        return;
    }
    // Hidden before the level is looked up, so the template stays out of sight even when no row
    // can be built.
    slot->GetGameObject().SetActive(false);

    Core::LevelManager* manager = Core::LevelManager::TryInstance();
    Core::Level* level = manager ? manager->CurrentLevel() : nullptr;
    if (!level) {
        Engine::Log::Error(
            "{}: GameUI: there is no spawned level (LevelManager.CurrentLevel) to show the thief's health of",
            GetGameObject().Path());
        return;
    }
    _maxHealth = level->ThiefHealth();
    Engine::GameObject* parent = slot->GetGameObject().Parent();
    for (int i = 0; i < _maxHealth; ++i) {
        ThiefUISlot* copy = Engine::Instantiate(*slot, parent);
        copy->GetGameObject().SetActive(true);
        copy->Setup();
        _slots.emplace_back(copy);
    }
    _thief = level->Thief();
    if (auto* thief = _thief.Get())
        thief->OnHealthChanged.Subscribe(this, &GameUI::OnHealthChanged);
    else
        Engine::Log::Error("{}: GameUI: the level has no thief", GetGameObject().Path());
}

void GameUI::OnDestroy() {
    // The thief may already be gone by now, hence the check on the reference.
    if (auto* thief = _thief.Get()) thief->OnHealthChanged.Unsubscribe(this, &GameUI::OnHealthChanged);
}

void GameUI::OnHealthChanged(int health) {
    // Slots are spent from the front: with a maximum of 3, health 2 gives index 0 and health 0
    // gives index 2. Health still at 3 gives -1, which the check below turns away.
    const int index = _maxHealth - health - 1;
    Engine::Log::Info(fmt::format("{}", index));
    // The thief loses exactly one point per event; anything else would point outside the row.
    if (index < 0 || index >= static_cast<int>(_slots.size())) {
        Engine::Log::Warning("{}: GameUI: health {} has no slot (the row holds {})", GetGameObject().Path(),
                             health, _slots.size());
        return;
    }
    if (auto* slot = _slots[index].Get()) slot->Kill();
}

std::vector<std::string> GameUI::Validate() const {
    if (!slotTemplate) return {GetGameObject().Path() + ": GameUI: slotTemplate is empty"};
    return {};
}

} // namespace Vennor::UI
