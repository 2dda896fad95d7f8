/*
 * Checks that completing an achievement puts its description into the notification popup. The boot
 * builds a canvas with a NotificationManager and its popup, plus an AchievementManager that holds
 * one jump achievement. The AchievementsNotification added afterwards links the two: it listens to
 * the achievement manager while enabled and passes the text on to the notification manager.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/AchievementSystem/AchievementManager.h"
#include "Tollan/Modules/AchievementSystem/AchievementsNotification.h"
#include "Tollan/Modules/NotificationSystem/NotificationManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"

namespace ModuleTests {
namespace {

using namespace Tollan::Modules;
using Engine::GameObject;

TEST(AchievementsNotificationTest, ACompletionShowsTheDescriptionWhileEnabled) {
    ModuleWorld world;
    auto* jump = world.MakeAsset<AchievementSystem::JumpAchievement>("Jump");
    jump->achievementName = "Jumper";
    jump->description = "Twenty jumps!";
    jump->jumpCount = 2;
    NotificationSystem::NotificationPopup* popup = nullptr;
    world.BootWith([&](GameObject& root) {
        auto* holder = GameObject::Create("Notifications", root, true);
        holder->AddComponent<Engine::UI::Canvas>();
        auto* manager = holder->AddComponent<NotificationSystem::NotificationManager>();
        auto* popupObject = GameObject::Create("Popup", *holder, true);
        popupObject->AddComponent<Engine::UI::Image>();
        popup = popupObject->AddComponent<NotificationSystem::NotificationPopup>();
        popup->text = GameObject::Create("Text", *popupObject, true)->AddComponent<Engine::UI::Text>();
        manager->notificationPopup = popup;
        ModuleWorld::AddModule<AchievementSystem::AchievementManager>(root, "Achievements")
            ->allAchievements = {jump};
    });
    // Created after the boot, when both managers it connects are in place.
    auto* toast = GameObject::Create("Toast")->AddComponent<AchievementSystem::AchievementsNotification>();

    jump->AddJump();
    // One of two jumps done, so nothing is announced yet.
    EXPECT_FALSE(NotificationSystem::NotificationManager::Instance().IsNotifying());
    jump->AddJump();
    EXPECT_TRUE(NotificationSystem::NotificationManager::Instance().IsNotifying());
    EXPECT_EQ(popup->text->GetText(), "Twenty jumps!");

    // Disabling must drop the subscription. Nothing else in this test subscribes, so the event is
    // left with no subscribers.
    toast->SetEnabled(false);
    EXPECT_FALSE(
        AchievementSystem::AchievementManager::Instance().OnAnyAchievementCompleted.HasSubscribers());
}

} // namespace
} // namespace ModuleTests
