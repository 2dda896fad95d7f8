#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Tollan/Core/IGameStateListener.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Modules/LevelsSystem/LevelData.h"

#include <memory>

namespace Tollan::Modules::AnalyticsSystem {

// Marks the start, win and loss of every played level (the framework's hook for progression analytics;
// here the report is a log line). Win and loss name the level remembered at the start.
class AnalyticsManager : public Engine::Component, public Core::ISetup, public Core::IGameStateListener {
    ENGINE_OBJECT(AnalyticsManager)
public:
    // This module's own switch for its lines, independent of the framework's debug mode.
    bool debugMode = true;

    static void DeclareFields(Engine::FieldList<AnalyticsManager>& f) {
        f("debugMode", &AnalyticsManager::debugMode);
    }

    void Setup(Core::TollanManager& tollanManager) override {}
    void OnGameStateChanged(Core::GameState newState, Core::GameState oldState) override;

    void OnEnable() override;
    void OnDisable() override;

    const std::shared_ptr<LevelsSystem::LevelData>& CurrentLevel() const { return _currentLevel; }

private:
    std::shared_ptr<LevelsSystem::LevelData> _currentLevel;
};

} // namespace Tollan::Modules::AnalyticsSystem
