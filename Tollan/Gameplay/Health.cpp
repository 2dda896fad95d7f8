/*
 * Keeps hit points and the alive flag and announces their changes; DamageData's longer members are
 * here too. Damage, Heal and Revive go through two setters that raise events only on a real
 * change, then tell the listeners and the matching event. Once the owner is dead, Damage and Heal
 * return false until Revive.
 */
#include "Tollan/Gameplay/Health.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"

namespace Tollan::Gameplay {

ENGINE_REGISTER_COMPONENT(Health)

DamageData::DamageData(int damageAmount, Engine::Transform* source, Engine::Vector3 damagePoint)
    : _damageAmount(damageAmount), _damagePoint(damagePoint) {
    if (source) _source = &source->GetGameObject();
}

Engine::Transform* DamageData::Source() const {
    Engine::GameObject* go = _source.Get();
    return go ? &go->GetTransform() : nullptr;
}

void Health::Awake() {
    // Listeners are collected once, from active objects; one added later is not told.
    _healthListeners.clear();
    for (IHealthListener* l : GetGameObject().GetComponentsInChildren<IHealthListener>(false)) _healthListeners.emplace_back(l);
    // Straight into the fields: creation raises no event.
    _isAlive = true;
    _currentHealth = initHealth;
}

void Health::SetCurrentHealth(int value) {
    if (value == _currentHealth) return;
    _currentHealth = value;
    OnHealthChanged.Invoke(value);
}

void Health::SetIsAlive(bool value) {
    if (value == _isAlive) return;
    _isAlive = value;
    OnIsAliveChanged.Invoke(value);
}

bool Health::Damage(const DamageData& damageData) {
    if (!_isAlive) return false;
    // With 30 left, a hit of 50 gives -20, stored as 0, and the owner dies; a hit of 20 leaves 10.
    int next = _currentHealth - damageData.DamageAmount();
    SetCurrentHealth(next < 0 ? 0 : next);
    SetIsAlive(_currentHealth > 0);
    // The flag is read again after the change events, so a handler that revives the owner there
    // turns a deadly hit into an ordinary one.
    if (_isAlive) {
        // Here the event goes before the listeners; Die, Heal and Revive tell the listeners first.
        OnDamage.Invoke(damageData);
        for (auto& l : _healthListeners)
            if (auto* p = l.Get()) p->OnDamage(damageData);
        return true;
    }
    Die(damageData);
    return false;
}

void Health::Die(const DamageData& damageData) {
    if (_isAlive) SetIsAlive(false);
    for (auto& l : _healthListeners)
        if (auto* p = l.Get()) p->OnDie(damageData);
    OnDie.Invoke(damageData);
}

bool Health::Heal(int healAmount) {
    if (!_isAlive) return false;
    // Added in 64 bits so a large amount cannot overflow: 90 + 20 gives 110, cut to a maximum of
    // 100. Listeners still receive 20, the amount asked for.
    long long next = static_cast<long long>(_currentHealth) + healAmount;
    if (next < 0) next = 0;
    if (next > maxHealth) next = maxHealth < 0 ? 0 : maxHealth;
    SetCurrentHealth(static_cast<int>(next));
    SetIsAlive(_currentHealth > 0);
    for (auto& l : _healthListeners)
        if (auto* p = l.Get()) p->OnHeal(healAmount);
    OnHeal.Invoke(healAmount);
    return true;
}

void Health::Revive() {
    // Refilled before the flag is raised, so OnIsAliveChanged handlers already see the new hit
    // points.
    SetCurrentHealth(maxHealth);
    SetIsAlive(true);
    for (auto& l : _healthListeners)
        if (auto* p = l.Get()) p->OnRevive();
    OnRevive.Invoke();
}

float Health::GetHealthRatio() const {
    return maxHealth > 0 ? static_cast<float>(_currentHealth) / static_cast<float>(maxHealth) : 0.0f;
}

std::vector<std::string> Health::Validate() const {
    std::vector<std::string> out;
    if (maxHealth <= 0) out.push_back("maxHealth must be positive (it is " + std::to_string(maxHealth) + ")");
    if (initHealth <= 0) out.push_back("initHealth must be positive, or the owner starts alive with no hit points");
    return out;
}

} // namespace Tollan::Gameplay
