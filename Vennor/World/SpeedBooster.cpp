/*
 * Runs a timed boost and reports its end to whoever started it. Contact with the player's vehicle
 * just hands the booster to the PlayerController; the timer runs once SetActive(true) or StartFor
 * is called. Each of these clears the other's receiver, so the end goes either to a callback or to
 * a driver.
 */
#include "Vennor/World/SpeedBooster.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Player/PlayerController.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"

#include <fmt/format.h>

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(SpeedBooster)

void SpeedBooster::SetActive(bool value, DoneCallback onDone) {
    _isActive = value;
    _timer = 0.0f;
    if (value) {
        _onDone = std::move(onDone);
        _driver = nullptr;
    } else {
        // Switching off reports at once, even if no boost was running, to the receiver stored
        // earlier; an onDone passed along with false is ignored.
        CallDone();
    }
}

// Calling this during a boost starts the full duration again and does not add to the time left.
void SpeedBooster::StartFor(Player::PlayerController& driver) {
    _isActive = true;
    _timer = 0.0f;
    _onDone = nullptr;
    _driver = &driver;
}

void SpeedBooster::Update() {
    if (!_isActive) return;
    _timer += Engine::Time::DeltaTime();
    if (_timer >= boostDuration) {
        // State is reset before the report, because the receiver may start a new boost and a later
        // reset would cancel it.
        _isActive = false;
        _timer = 0.0f;
        CallDone();
    }
}

void SpeedBooster::CallDone() {
    // Copies: the callback may start this booster again and replace the stored one.
    if (Engine::Ref<Player::PlayerController> driver = _driver) {
        // A driver that no longer resolves gets no report.
        if (Player::PlayerController* controller = driver.Get()) controller->OnBoostDone(this);
        return;
    }
    if (DoneCallback done = _onDone) done(false);
}

void SpeedBooster::OnTriggerEnter(Engine::Physics::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player")) return;
    auto* player = other.GetGameObject().GetComponentInParent<Player::PlayerController>();
    if (!player) {
        Engine::Log::Error("{}: SpeedBooster: \"{}\" is tagged \"Player\" but neither it nor a parent has a "
                           "PlayerController",
                           GetGameObject().Path(), other.GetGameObject().Path());
        return;
    }
    player->AddSpeedBooster(*this);
}

std::vector<std::string> SpeedBooster::Validate() const {
    std::vector<std::string> issues;
    if (speedFactor < -1.0f || speedFactor > 2.0f)
        issues.push_back(fmt::format("speedFactor {} is outside -1 to 2", speedFactor));
    // With zero or less the first Update would already end the boost.
    if (boostDuration <= 0.0f)
        issues.push_back(fmt::format("boostDuration must be above 0 (it is {})", boostDuration));
    return issues;
}

} // namespace Vennor::World
