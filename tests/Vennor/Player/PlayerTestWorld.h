#pragma once
// A chase world for the police vehicle's tests: the chase world on the content in
// tests/data/vennor-player (a straight 300-unit road, a standing thief 30 units ahead with two hack
// targets, the police vehicle at the start), with touches and read-outs of the level's vehicles.
//
//   PlayerTest::PlayerWorld world;
//   world.LoadGame("PlayerLevel");           // level spawned, first frame run
//   world.TouchDown(0); world.RunFor(1);     // starts the game and drives
#include "Vennor/Core/ChaseTestWorld.h"
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/Player/PlayerThiefDetector.h"
#include "Vennor/World/Thief.h"

#include <functional>
#include <string>

namespace PlayerTest {

class PlayerWorld : public ChaseTest::ChaseWorld {
public:
    PlayerWorld();

    // Boots the framework modules at level 1, then loads the game scene with the one template and runs
    // its first frame. `prepare` may change the template before it is copied; `extra` adds objects to
    // the scene.
    Vennor::Core::LevelManager& LoadGame(const std::string& templateName,
                                         std::function<void(Vennor::Core::Level&)> prepare = {},
                                         std::function<void(Engine::Scene&)> extra = {});

    Vennor::Core::LevelManager& Manager() const { return Vennor::Core::LevelManager::Instance(); }
    Vennor::Player::PlayerController& Player() const;
    Vennor::Player::PlayerThiefDetector& Detector() const;
    Vennor::World::Thief& Thief() const;

    // Puts the police vehicle and the thief at road lengths from the road's start.
    void PlaceAt(float playerDistance, float thiefDistance);

    void TouchDown(int finger, Engine::Vector2 at = {360.0f, 400.0f});
    void TouchUp(int finger, Engine::Vector2 at = {360.0f, 400.0f});
};

} // namespace PlayerTest
