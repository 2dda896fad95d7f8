#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace Vennor::Player {
class PlayerController;
}

namespace Vennor::World {

// A trigger volume the police vehicle drives through: scales its top speed for a while. Not used up:
// driving through again restarts it.
class SpeedBooster : public Engine::Component {
    ENGINE_OBJECT(SpeedBooster)
public:
    // The end callback; the flag is always false (kept for the callers' signature).
    using DoneCallback = std::function<void(bool)>;

    float speedFactor = 1.2f; // designer range -1 to 2
    float boostDuration = 0.5f;

    static void DeclareFields(Engine::FieldList<SpeedBooster>& f) {
        f("speedFactor", &SpeedBooster::speedFactor)("boostDuration", &SpeedBooster::boostDuration);
    }

    float SpeedFactor() const { return speedFactor; }
    float BoostDuration() const { return boostDuration; }
    bool IsActive() const { return _isActive; }
    // Seconds since the start over the duration (0 at the start, 1 at the end).
    float GetTimeRatio() const { return boostDuration > 0.0f ? _timer / boostDuration : 1.0f; }

    // true: (re)starts the timer and keeps `onDone` as the end callback. false: stops it and calls the
    // stored callback (not the argument) with false.
    void SetActive(bool value, DoneCallback onDone = {});
    // true: (re)starts the timer and tells `driver` when it ends (what a boost driven through does,
    // without a callback to allocate).
    void StartFor(Player::PlayerController& driver);

    void Update() override;
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    std::vector<std::string> Validate() const override;

private:
    void CallDone();

    bool _isActive = false;
    DoneCallback _onDone;
    Engine::Ref<Player::PlayerController> _driver;
    float _timer = 0.0f;
};

} // namespace Vennor::World
