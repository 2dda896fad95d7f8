/*
 * Narrows the general chase world to a single level template and gives tests direct access to its
 * vehicles. The accessors go through the current level manager on each call, so they work only
 * after LoadGame, and a missing vehicle or thief throws instead of returning null.
 */
#include "Vennor/Player/PlayerTestWorld.h"

#include <stdexcept>

namespace PlayerTest {

PlayerWorld::PlayerWorld() : ChaseWorld("vennor-player") {}

// Boots first because the scene needs the framework modules; the base class takes the two
// callbacks in the opposite order.
Vennor::Core::LevelManager& PlayerWorld::LoadGame(const std::string& templateName,
                                                  std::function<void(Vennor::Core::Level&)> prepare,
                                                  std::function<void(Engine::Scene&)> extra) {
    Boot(1);
    return ChaseWorld::LoadGame({templateName}, std::move(extra), std::move(prepare));
}

Vennor::Player::PlayerController& PlayerWorld::Player() const {
    auto* p = Manager().PlayerController();
    if (!p) throw std::logic_error("the level has no police vehicle");
    return *p;
}
Vennor::Player::PlayerThiefDetector& PlayerWorld::Detector() const {
    return *Player().GetComponent<Vennor::Player::PlayerThiefDetector>();
}
Vennor::World::Thief& PlayerWorld::Thief() const {
    auto* t = Manager().Thief();
    if (!t) throw std::logic_error("the level has no thief");
    return *t;
}

// The followers take a fraction of the road, so 150 on a road of 300 becomes 0.5.
void PlayerWorld::PlaceAt(float playerDistance, float thiefDistance) {
    auto* curve = Player().RoadCurve();
    const double length = curve->Length();
    Player().PathFollower()->SetPercent(playerDistance / length);
    Thief().PathFollower()->SetPercent(thiefDistance / length);
}

// Runs a frame so that the touch has been handled on return; timed tests must count it.
void PlayerWorld::TouchDown(int finger, Engine::Vector2 at) {
    Runtime().GetInput().QueueTouch(finger, Engine::TouchPhase::Began, at);
    Frames(1);
}
void PlayerWorld::TouchUp(int finger, Engine::Vector2 at) {
    Runtime().GetInput().QueueTouch(finger, Engine::TouchPhase::Ended, at);
    Frames(1);
}

} // namespace PlayerTest
