#pragma once
#include "Tollan/Modules/Shared/BaseDisplay.h"

#include <cstdint>

namespace Tollan::Modules::LevelsSystem {

// Shows a level number (current, next, running or next running) each time it is enabled.
class CurrentLevelDisplay : public Shared::BaseDisplay {
    ENGINE_OBJECT(CurrentLevelDisplay)
public:
    // There is no value 2.
    enum class CurrentLevelType : std::int32_t {
        CurrentLevel = 0,
        NextLevel = 1,
        CurrentContinuesLevel = 3,
        NextContinuesLevel = 4
    };

    CurrentLevelType type = CurrentLevelType::CurrentLevel;

    static void DeclareFields(Engine::FieldList<CurrentLevelDisplay>& f) {
        f.Base<Shared::BaseDisplay>()("type", &CurrentLevelDisplay::type);
    }

    std::string GetDisplayName() const override;
    void OnEnable() override;
};

const char* ToString(CurrentLevelDisplay::CurrentLevelType type);

} // namespace Tollan::Modules::LevelsSystem

// Names by value; "Unused" stands for the missing value 2.
ENGINE_ENUM_NAMES(Tollan::Modules::LevelsSystem::CurrentLevelDisplay::CurrentLevelType, "CurrentLevel",
                  "NextLevel", "Unused", "CurrentContinuesLevel", "NextContinuesLevel")
