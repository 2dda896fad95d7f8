/*
 * Builds the level slots from the levels module's list. Awake hides the template, then Start runs
 * Build, which clones it once per level, hands each clone to the pages group and fills it through
 * LevelSlot::Setup. A tap travels back the other way: the slot's callback passes its level to
 * OpenCustomLevel. Without the module, in endless mode, or with a required reference unset, Build
 * returns before making slots.
 */
#include "Tollan/Modules/LevelsSystem/UI/LevelsMenu.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/LevelsSystem/LevelsManager.h"

#include "Engine/Core/Log.h"

namespace Tollan::Modules::LevelsSystem::UI {

ENGINE_REGISTER_COMPONENT(LevelsMenu)

void LevelsMenu::Awake() {
    if (auto* slot = levelSlotTemplate.Get()) slot->GetGameObject().SetActive(false);
}

void LevelsMenu::Start() {
    Build();
}

void LevelsMenu::Build() {
    auto* levels = Core::ModuleInstance<LevelsManager>::TryGet();
    if (!levels) {
        Engine::Log::Error("LevelsMenu \"{}\": the LevelsManager module is not set up; no levels are shown",
                           GetGameObject().Path());
        return;
    }
    // Runs in both modes, so the object is also switched off when the game is not endless; its
    // absence is an error only in endless mode.
    if (auto* endless = endlessLevelsObject.Get())
        endless->SetActive(levels->Endless());
    else if (levels->Endless())
        Engine::Log::Error("LevelsMenu \"{}\": endless mode, but endlessLevelsObject is not set",
                           GetGameObject().Path());
    if (levels->Endless()) return;

    for (auto& slot : _slots)
        if (auto* s = slot.Get()) Engine::Destroy(&s->GetGameObject());
    _slots.clear();

    LevelSlot* slotTemplate = levelSlotTemplate.Get();
    auto* pages = pagesLayoutGroup.Get();
    if (!slotTemplate || !pages) {
        Engine::Log::Error("LevelsMenu \"{}\": {} is not set; no levels are shown", GetGameObject().Path(),
                           !slotTemplate ? "levelSlotTemplate" : "pagesLayoutGroup");
        return;
    }

    const auto& allLevels = levels->GetAllLevels();
    if (allLevels.empty()) return; // the levels module reports an empty list itself
    const std::int32_t running = levels->CurrentContinuesLevelIndex();
    // Must stay after the empty check, because GetCurrentLevel raises an error when the list is
    // empty.
    const std::shared_ptr<LevelData> current = levels->GetCurrentLevel();
    Engine::GameObject* templateParent = slotTemplate->GetGameObject().Parent();

    for (size_t i = 0; i < allLevels.size(); ++i) {
        const std::shared_ptr<LevelData>& level = allLevels[i];
        LevelSlot* slot = Engine::Instantiate(*slotTemplate, templateParent);
        Engine::GameObject& slotObject = slot->GetGameObject();
        pages->AddItem(&slotObject);
        // Index i holds level i + 1, so with running = 3 the entries 0, 1 and 2 are unlocked and
        // entry 3 is locked. Widening to 64 bits avoids comparing signed with unsigned.
        const bool unlocked = static_cast<std::int64_t>(i) <= static_cast<std::int64_t>(running) - 1;
        // The level is captured by value to keep it alive with the callback, while the module is
        // looked up at tap time because it may be gone by then.
        slot->Setup(*level, unlocked, [level] {
            Engine::Log::Info(std::string(ClickedOnSlotText) + level->LevelName());
            if (auto* manager = Core::ModuleInstance<LevelsManager>::TryGet())
                manager->OpenCustomLevel(level);
            else
                Engine::Log::Error("LevelsMenu: the LevelsManager module is gone; {} is not opened",
                                   level->LevelName());
        });
        // Compares object identity, not level numbers: the current level is marked only if it is
        // the very object in this list.
        const bool isCurrent = level == current;
        // The page that shows the marked slot, so the player sees where they are.
        if (isCurrent) pages->SetPageTo(&slotObject, false);
        slot->SetAsCurrentSelected(isCurrent);
        slotObject.SetActive(true);
        _slots.emplace_back(slot);
    }
}

// The endless object is not checked here, since only endless mode needs it and Build reports it
// then.
std::vector<std::string> LevelsMenu::Validate() const {
    std::vector<std::string> errors;
    if (!levelSlotTemplate) errors.push_back("levelSlotTemplate is not set");
    if (!pagesLayoutGroup) errors.push_back("pagesLayoutGroup is not set");
    return errors;
}

} // namespace Tollan::Modules::LevelsSystem::UI
