#pragma once
// The shipped game on one level template, booted headless and its chase started by a held finger, for the
// benchmarks that measure its frames (simulated, or drawn in a window).
#include "Engine/Runtime/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Screen.h"
#include "Tollan/Core/GameManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Thief.h"

#include <stdexcept>
#include <string>

namespace ShippedChaseBench {

using Tollan::Core::GameManager;
using Tollan::Core::GameState;

// The shipped game: boot scene, then the game scene on the largest level, started and driven by a held
// finger on a point of the playfield no interface covers.
class ShippedChase {
public:
    explicit ShippedChase(int levelNumber)
        : _runtime(Engine::RuntimeOptions{.contentDir = VENNOR_DEFAULT_CONTENT_DIR,
                                          .dataDir = {},
                                          .inMemoryStorage = true,
                                          .randomSeed = 1}) {
        Engine::Storage::SaveStore::SaveInt(Tollan::Modules::LevelsSystem::LevelsManager::CurrentLevelKey,
                                            levelNumber);
        Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0));
        StartChase();
    }

    // Waits for PreGame and the spawned level, then holds a finger until the chase runs (a level with an
    // opening cut scene starts only once it has played).
    void StartChase() {
        Release();
        for (int i = 0; i < 1200; ++i) {
            _runtime.Frame(1.0f / 60.0f);
            if (!GameManager::HasInstance()) continue;
            const GameState state = GameManager::Instance().CurrentState();
            auto* manager = Vennor::Core::LevelManager::TryInstance();
            if (state == GameState::InGame && _down && manager && manager->PlayerController() &&
                manager->PlayerController()->IsMouseDown()) {
                _police = manager->PlayerController();
                _thief = manager->Thief();
                return;
            }
            if (state == GameState::PreGame && manager && manager->PlayerController() && i % 40 == 39) {
                if (_down)
                    Release();
                else
                    Press();
            }
        }
        throw std::runtime_error("the shipped game's chase did not start within 1200 frames");
    }

    bool InChase() const {
        return GameManager::Instance().CurrentState() == GameState::InGame && _police &&
               _police->IsMouseDown();
    }
    void Restart() {
        Release();
        GameManager::Instance().RestartGame();
        _police = nullptr;
        StartChase();
    }
    // Lifts the finger: the police vehicle slows to a stop and the thief drives on to the goal.
    void Lift() { Release(); }
    Engine::Runtime& Runtime() { return _runtime; }
    std::string LevelName() const {
        auto* manager = Vennor::Core::LevelManager::TryInstance();
        return manager && manager->CurrentLevel() ? manager->CurrentLevel()->GetGameObject().Name() : "?";
    }

private:
    void Press() {
        const float w = static_cast<float>(Engine::UI::Screen::Width()),
                    h = static_cast<float>(Engine::UI::Screen::Height());
        const Engine::Vector2 candidates[] = {
            {w * 0.5f, h * 0.45f}, {w * 0.5f, h * 0.6f}, {w * 0.3f, h * 0.35f}, {w * 0.7f, h * 0.7f}};
        Engine::Vector2 at = candidates[0];
        for (auto& p : candidates)
            if (!Engine::UI::EventSystem::Current().IsPointOverInterface(p)) {
                at = p;
                break;
            }
        _runtime.GetInput().QueuePointerPosition(at);
        _runtime.GetInput().QueueMouseButton(0, true);
        _down = true;
    }
    void Release() {
        if (_down) _runtime.GetInput().QueueMouseButton(0, false);
        _down = false;
    }

    Engine::Runtime _runtime;
    Vennor::Player::PlayerController* _police = nullptr;
    Vennor::World::Thief* _thief = nullptr;
    bool _down = false;
};

} // namespace ShippedChaseBench
