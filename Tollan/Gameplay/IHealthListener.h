/*
 * Contracts around a health: one side is told of damage, death, revival and healing, the other
 * takes hits and exposes its health.
 */
#pragma once
#include "Tollan/Gameplay/DamageData.h"

namespace Tollan::Gameplay {

// Health.h includes this header, so the class can only be declared ahead here.
class Health;

class IHealthListener {
public:
    virtual ~IHealthListener() = default;
    virtual void OnDamage(const DamageData& data) = 0;
    virtual void OnDie(const DamageData& data) = 0;
    virtual void OnRevive() = 0;
    virtual void OnHeal(int healAmount) = 0;
};

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual Health* GetHealth() = 0;
    virtual void Damage(const DamageData& damageData) = 0;
};

} // namespace Tollan::Gameplay
