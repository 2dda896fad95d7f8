#pragma once
// A chase world for the police vehicle's tests: in-memory storage, the content in tests/data/vennor-player
// (a straight 300-unit road, a standing thief 30 units ahead with two hack targets, the police vehicle
// at the start), the modules the game manager calls, and a code-built game scene.
//
//   PlayerTest::PlayerWorld world;
//   world.LoadGame("PlayerLevel");           // level spawned, first frame run
//   world.TouchDown(0); world.RunFor(1);     // starts the game and drives
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/Player/PlayerThiefDetector.h"
#include "Vennor/World/Thief.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"

#include <functional>
#include <string>

namespace PlayerTest {

class PlayerWorld {
public:
    PlayerWorld();

    Engine::Runtime& Runtime() { return _runtime; }

    // Boots the framework modules, then loads the game scene with the one template and runs its first
    // frame. `prepare` may change the template before it is copied; `extra` adds objects to the scene.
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

    void Frames(int count, float dt = 1.0f / 60.0f);
    void RunFor(float seconds, float dt = 1.0f / 60.0f);

private:
    Engine::Runtime _runtime;
};

} // namespace PlayerTest
