#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Tollan/Core/ISave.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/AchievementSystem/Achievement.h"

#include <vector>

namespace Tollan::Modules::AchievementSystem {

// Sets every achievement up at boot, saves them at each framework save, and announces completions.
class AchievementManager : public Engine::Component, public Core::ISetup, public Core::ISave {
    ENGINE_OBJECT(AchievementManager)
public:
    std::vector<Engine::Ref<Achievement>> allAchievements;

    static void DeclareFields(Engine::FieldList<AchievementManager>& f) {
        f("allAchievements", &AchievementManager::allAchievements);
    }

    static AchievementManager& Instance() {
        return Core::ModuleInstance<AchievementManager>::Get("AchievementManager");
    }

    Engine::Event<Achievement&> OnAnyAchievementCompleted;

    void Setup(Core::TollanManager& tollanManager) override;
    void Save() override;
    // Called by Achievement::Complete: writes "Complete " + the name (always), then raises the event.
    void OnAchievementCompleted(Achievement& achievement);

    std::vector<std::string> Validate() const override;
};

} // namespace Tollan::Modules::AchievementSystem
