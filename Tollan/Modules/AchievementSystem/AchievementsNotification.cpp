/*
 * Turns completed achievements into notifications. While enabled it listens to the manager's
 * OnAnyAchievementCompleted, and each event passes the achievement's description to the
 * NotificationManager. OnDisable removes the same object and method pair that OnEnable subscribed.
 */
#include "Tollan/Modules/AchievementSystem/AchievementsNotification.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/AchievementSystem/AchievementManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"

namespace Tollan::Modules::AchievementSystem {

ENGINE_REGISTER_COMPONENT(AchievementsNotification)

void AchievementsNotification::OnEnable() {
    // AchievementManager::Setup registers the instance fetched here, so it has to run before this
    // component is enabled.
    AchievementManager::Instance().OnAnyAchievementCompleted.Subscribe(
        this, &AchievementsNotification::OnAchievementCompleted);
}

void AchievementsNotification::OnDisable() {
    // The manager may already be gone when the run ends.
    if (auto* manager = Core::ModuleInstance<AchievementManager>::TryGet())
        manager->OnAnyAchievementCompleted.Unsubscribe(this,
                                                       &AchievementsNotification::OnAchievementCompleted);
}

void AchievementsNotification::OnAchievementCompleted(Achievement& achievement) {
    NotificationSystem::NotificationManager::Instance().Notify(
        achievement.Description(), 2.0f, NotificationSystem::NotificationIconType::Idle, true);
}

} // namespace Tollan::Modules::AchievementSystem
