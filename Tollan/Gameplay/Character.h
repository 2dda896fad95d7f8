#pragma once
#include "Tollan/Gameplay/Health.h"

namespace Tollan::Gameplay {

// Base of a moving character: owns a Health, listens to it, and tests every frame whether it stands on
// ground. Subclasses decide how it moves and how hits reach its health.
class Character : public Engine::Component, public IHealthListener, public IDamageable {
    ENGINE_OBJECT(Character)
public:
    Engine::Ref<Health> health;
    float moveSpeed = 5;
    float rotateSpeed = 10;
    int groundLayer = 0; // a layer mask
    float feetRadius = 0.2f;
    float gravity = -20;
    static void DeclareFields(Engine::FieldList<Character>& f) {
        f("health", &Character::health)("moveSpeed", &Character::moveSpeed)("rotateSpeed", &Character::rotateSpeed)(
            "groundLayer", &Character::groundLayer)("feetRadius", &Character::feetRadius)("gravity", &Character::gravity);
    }

    bool IsGrounded() const { return _isGrounded; }

    Health* GetHealth() override { return health.Get(); }
    void Damage(const DamageData&) override {}
    void OnDamage(const DamageData&) override {}
    void OnDie(const DamageData&) override {}
    void OnRevive() override {}
    void OnHeal(int) override {}
    // Called when the character touches ground.
    virtual void Land();

    void Awake() override;
    void Update() override;
    std::vector<std::string> Validate() const override;

protected:
    void SetIsGrounded(bool value);

private:
    bool _isGrounded = false;
};

} // namespace Tollan::Gameplay
