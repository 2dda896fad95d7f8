#pragma once
// A small chase world for tests: a runtime with in-memory storage and the content in a folder of
// tests/data (vennor unless told), a bootstrap with the modules the game manager calls, and a code-built
// game scene holding a GameManager and a LevelManager whose templates are prefabs of that content.
//
//   ChaseTest::ChaseWorld world;
//   world.Boot(2);                                   // the levels module starts at level 2
//   auto& manager = world.LoadGame({"ChaseLevel", "ChaseLevelCut"});
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"

#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Runtime.h"

#include <functional>
#include <string>
#include <vector>

namespace ChaseTest {

class ChaseWorld {
public:
    explicit ChaseWorld(const std::string& contentFolder = "vennor");
    ~ChaseWorld();

    Engine::Runtime& Runtime() { return _runtime; }

    // Stores the current level number, then loads the bootstrap scene (modules set up inside).
    void Boot(int currentLevel = 1);
    // Loads the game scene at once and runs its first frame, in which the level is spawned.
    // `extra` adds objects to the game scene before it loads; `prepare` may change each template before
    // it is copied. A template the content lacks is an error naming it.
    Vennor::Core::LevelManager& LoadGame(const std::vector<std::string>& templates,
                                         std::function<void(Engine::Scene&)> extra = {},
                                         std::function<void(Vennor::Core::Level&)> prepare = {});

    void Frames(int count, float dt = 1.0f / 60.0f);
    // Frames of `dt` until `seconds` of game time have passed.
    void RunFor(float seconds, float dt = 1.0f / 60.0f);

private:
    Engine::Runtime _runtime;
};

} // namespace ChaseTest
