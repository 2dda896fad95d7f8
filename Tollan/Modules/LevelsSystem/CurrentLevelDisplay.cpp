/*
 * Turns the chosen kind of level number into text when the component is enabled. The number comes
 * from LevelsManager, which must be set up before that; later changes show only after the next
 * enable.
 */
#include "Tollan/Modules/LevelsSystem/CurrentLevelDisplay.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/LevelsSystem/LevelsManager.h"

#include <optional>

namespace Tollan::Modules::LevelsSystem {

ENGINE_REGISTER_COMPONENT(CurrentLevelDisplay)

const char* ToString(CurrentLevelDisplay::CurrentLevelType type) {
    using T = CurrentLevelDisplay::CurrentLevelType;
    switch (type) {
    case T::CurrentLevel:
        return "CurrentLevel";
    case T::NextLevel:
        return "NextLevel";
    case T::CurrentContinuesLevel:
        return "CurrentContinuesLevel";
    case T::NextContinuesLevel:
        return "NextContinuesLevel";
    }
    // Reached for a value outside the enum, such as 2; GetDisplayName then shows the bare number,
    // "LevelDisplay => 2".
    return nullptr;
}

std::string CurrentLevelDisplay::GetDisplayName() const {
    const char* name = ToString(type);
    return std::string("LevelDisplay => ") + (name ? name : std::to_string(static_cast<int>(type)));
}

void CurrentLevelDisplay::OnEnable() {
    auto& levels = LevelsManager::Instance();
    // Stays empty for an unknown type, and the label then keeps its text.
    std::optional<std::int32_t> number;
    switch (type) {
    // Taken from the level object, so an opened custom level shows its own number. Outside endless
    // mode an empty level list makes this call throw.
    case CurrentLevelType::CurrentLevel:
        number = levels.GetCurrentLevel()->LevelIndex();
        break;
    case CurrentLevelType::NextLevel:
        number = levels.GetCurrentLevel()->LevelIndex() + 1;
        break;
    // The running number does not wrap: with 10 levels and a fresh save, ten wins bring the
    // current level back to 1 and this one to 11.
    case CurrentLevelType::CurrentContinuesLevel:
        number = levels.CurrentContinuesLevelIndex();
        break;
    case CurrentLevelType::NextContinuesLevel:
        number = levels.CurrentContinuesLevelIndex() + 1;
        break;
    }
    if (number) UpdateText(std::to_string(*number));
}

} // namespace Tollan::Modules::LevelsSystem
