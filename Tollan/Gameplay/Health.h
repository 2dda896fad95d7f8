#pragma once
#include "Tollan/Gameplay/DamageData.h"
#include "Tollan/Gameplay/IHealthListener.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <vector>

namespace Tollan::Gameplay {

// Hit points and an alive flag, with events and listener calls in a fixed order for damage, death,
// healing and revival.
class Health : public Engine::Component {
    ENGINE_OBJECT(Health)
public:
    int initHealth = 100;
    int maxHealth = 100;
    static void DeclareFields(Engine::FieldList<Health>& f) { f("initHealth", &Health::initHealth)("maxHealth", &Health::maxHealth); }

    Engine::Event<int> OnHealthChanged;
    Engine::Event<bool> OnIsAliveChanged;
    Engine::Event<const DamageData&> OnDie;
    Engine::Event<const DamageData&> OnDamage;
    Engine::Event<> OnRevive;
    Engine::Event<int> OnHeal;

    int MaxHealth() const { return maxHealth; }
    int CurrentHealth() const { return _currentHealth; }
    bool IsAlive() const { return _isAlive; }

    // True when the hit was taken and the owner is still alive.
    bool Damage(const DamageData& damageData);
    bool Heal(int healAmount);
    void Revive();
    void SetMaxHealth(int newMaxHealth) { maxHealth = newMaxHealth; }
    // Current hit points over the maximum; 0 when the maximum is not positive.
    float GetHealthRatio() const;

    void Awake() override;
    std::vector<std::string> Validate() const override;

private:
    void SetCurrentHealth(int value);
    void SetIsAlive(bool value);
    void Die(const DamageData& damageData);
    // Listeners as weak references: one may be destroyed while this health lives on.
    std::vector<Engine::Ref<IHealthListener>> _healthListeners;
    int _currentHealth = 0;
    bool _isAlive = true;
};

} // namespace Tollan::Gameplay
