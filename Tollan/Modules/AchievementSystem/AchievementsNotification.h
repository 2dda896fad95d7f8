#pragma once
#include "Engine/Core/Component.h"
#include "Tollan/Modules/AchievementSystem/Achievement.h"

namespace Tollan::Modules::AchievementSystem {

// Shows each completed achievement's description as a two-second toast while enabled.
class AchievementsNotification : public Engine::Component {
    ENGINE_OBJECT(AchievementsNotification)
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAchievementCompleted(Achievement& achievement);
};

} // namespace Tollan::Modules::AchievementSystem
