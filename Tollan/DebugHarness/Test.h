#pragma once
#include "Tollan/Core/IGameStateListener.h"
#include "Tollan/Gameplay/Health.h"
#include "Tollan/Gameplay/IHealthListener.h"
#include "Tollan/Gameplay/ObjectLevel.h"
#include "Tollan/Modules/AchievementSystem/Achievement.h"
#include "Tollan/Modules/ShopSystem/Shop.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Tollan::Test {

// A developer's harness: keys that damage, heal and grow a health, count jumps for two jump
// achievements and add experience to an object level. Tints its sprite with the palette's player colour.
//   Space: 20 damage, a jump on both achievements, 70 XP     H: heal 10     Z: maximum health + 20
class Test : public Engine::Component, public Core::IGameStateListener, public Gameplay::IHealthListener {
    ENGINE_OBJECT(Test)
public:
    static constexpr int SpaceDamage = 20;
    static constexpr int SpaceXp = 70;
    static constexpr int HealAmount = 10;
    static constexpr int MaxHealthStep = 20;

    // Not used by the keys; kept so the test scene can point at a shop.
    Engine::Ref<Modules::ShopSystem::Shop> shop;
    Engine::Ref<Gameplay::Health> health;
    Engine::Ref<Gameplay::ObjectLevel> objectLevel;
    Engine::Ref<Modules::AchievementSystem::JumpAchievement> jumpAchievement1;
    Engine::Ref<Modules::AchievementSystem::JumpAchievement> jumpAchievement2;

    static void DeclareFields(Engine::FieldList<Test>& f) {
        f("shop", &Test::shop)("health", &Test::health)("objectLevel", &Test::objectLevel)(
            "jumpAchievement1", &Test::jumpAchievement1)("jumpAchievement2", &Test::jumpAchievement2);
    }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnGameStateChanged(Core::GameState newState, Core::GameState oldState) override {}

    void OnDamage(const Gameplay::DamageData& data) override;
    void OnDie(const Gameplay::DamageData& data) override;
    void OnRevive() override {}
    void OnHeal(int healAmount) override {}

    std::vector<std::string> Validate() const override;

private:
    // The field when set; otherwise an error naming it, once per key press.
    template <typename T> T* Required(const Engine::Ref<T>& ref, const char* field) const;
};

} // namespace Tollan::Test
