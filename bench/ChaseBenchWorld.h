#pragma once
// The chase world the frame and scaling benchmarks drive: a long road with track objects, the police
// vehicle under a held finger, and the frame it runs.
#include "AllocationCounter.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/AutoRotate.h"
#include "Engine/Render/TextAndSprites.h"
#include "Engine/Runtime/Runtime.h"
#include "Support/BootScene.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Screen.h"
#include "Tollan/Core/GameManager.h"
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/AdjustSpeedArea.h"
#include "Vennor/World/Money.h"
#include "Vennor/World/Obstacle.h"
#include "Vennor/World/ObstacleGate.h"
#include "Vennor/World/SpeedBooster.h"
#include "Vennor/World/Thief.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tollan::Core::GameManager;
using Tollan::Core::GameState;

constexpr float FrameTime = 1.0f / 60.0f;

std::filesystem::path BenchContent() {
    // From the build, not __FILE__: a compiler cache may make __FILE__ relative to the build folder.
    return VENNOR_BENCH_CONTENT_DIR;
}

// The road of prefabs/BenchLevel: x = 4 sin(z / 200), z from 0 to 4000.
float RoadX(float z) {
    return 4.0f * std::sin(z / 200.0f);
}

Engine::Physics::BoxCollider* Trigger(Engine::GameObject& go, Engine::Vector3 size) {
    auto* box = go.AddComponent<Engine::Physics::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return box;
}

// `count` track objects, one every `spacing` metres from z = 30, cycling money, booster, speed area and a
// gate with its obstacle (the obstacle stands off the road so the police never crashes into it).
void AddTrackObjects(Engine::Scene& scene, int count, float spacing) {
    auto* track = Engine::GameObject::Create("Track", &scene);
    for (int i = 0; i < count; ++i) {
        const float z = 30.0f + spacing * static_cast<float>(i);
        const Engine::Vector3 at{RoadX(z), 0.0f, z};
        const std::string name = "Item" + std::to_string(i);
        switch (i % 4) {
        case 0: {
            auto* money = Engine::GameObject::Create(name, *track);
            money->AddComponent<Vennor::World::Money>();
            auto* coin = Engine::GameObject::Create("Coin", *money);
            coin->SetTag(Vennor::World::Money::MoneyTag);
            coin->GetTransform().SetPosition(at);
            Trigger(*coin, {1, 1, 1});
            break;
        }
        case 1: {
            auto* go = Engine::GameObject::Create(name, *track);
            go->GetTransform().SetPosition(at);
            Trigger(*go, {8, 4, 1});
            go->AddComponent<Vennor::World::SpeedBooster>();
            break;
        }
        case 2: {
            auto* go = Engine::GameObject::Create(name, *track);
            go->GetTransform().SetPosition(at);
            Trigger(*go, {8, 4, 4});
            go->AddComponent<Vennor::World::AdjustSpeedArea>()->modifySpeed = 1.1f;
            break;
        }
        default: {
            auto* group = Engine::GameObject::Create(name, *track);
            auto* obstacle = Engine::GameObject::Create("Obstacle", *group);
            obstacle->GetTransform().SetPosition({at.x + 20.0f, 0.0f, z});
            obstacle->AddComponent<Engine::Render::AutoRotate>();
            obstacle->AddComponent<Vennor::World::Obstacle>();
            auto* gateObject = Engine::GameObject::Create("Gate", *group);
            gateObject->SetTag(Vennor::World::ObstacleGate::GateTag);
            gateObject->GetTransform().SetPosition(at);
            Trigger(*gateObject, {8, 6, 1});
            auto* label =
                Engine::GameObject::Create("Label", *gateObject)->AddComponent<Engine::Render::WorldText>();
            auto* gate = gateObject->AddComponent<Vennor::World::ObstacleGate>();
            gate->activeType = (i / 4) % 2 ? Vennor::World::ObstacleGate::ObstacleActiveType::OnExit
                                           : Vennor::World::ObstacleGate::ObstacleActiveType::OnEnter;
            gate->text = label;
            break;
        }
        }
    }
}

// The bootstrap with the modules the game manager calls, then a game scene with the level template and
// the track objects; the finger goes down on the first chase frame and stays down.
class Chase {
public:
    Chase(int trackObjects, float spacing)
        : _runtime(Engine::RuntimeOptions{
              .contentDir = BenchContent(), .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1}) {
        ChaseSupport::LoadBootScene(1);
        Engine::SceneManager::RegisterScene("Game", [trackObjects, spacing](Engine::Scene& scene) {
            Engine::GameObject::Create("GameManager", &scene)->AddComponent<GameManager>();
            auto* levelManager = Engine::GameObject::Create("LevelManager", &scene)
                                     ->AddComponent<Vennor::Core::LevelManager>();
            auto& content = Engine::ContentDatabase::Get();
            Engine::GameObject* prefab = content.FindPrefab("BenchLevel");
            if (!prefab) throw std::runtime_error("tests/data/bench has no prefab BenchLevel");
            levelManager->level.emplace_back(prefab->GetComponent<Vennor::Core::Level>());
            levelManager->roadMaterial = content.FindAsset<Engine::Render::Material>("Road");
            levelManager->roadLineMaterial = content.FindAsset<Engine::Render::Material>("RoadLine");
            AddTrackObjects(scene, trackObjects, spacing);
        });
        Engine::SceneManager::LoadScene("Game");
        _runtime.Frame(FrameTime);
        auto* manager = Vennor::Core::LevelManager::TryInstance();
        if (!manager || !manager->PlayerController() || !manager->Thief())
            throw std::runtime_error("the bench level did not spawn its police vehicle and thief");
        _police = manager->PlayerController();
        _thief = manager->Thief();
        // A finger held in the middle of the screen starts the chase and drives.
        auto& input = _runtime.GetInput();
        input.QueuePointerPosition({360.0f, 640.0f});
        input.QueueMouseButton(0, true);
        _runtime.Frame(FrameTime);
        if (!InChase()) throw std::runtime_error("the held finger did not start the chase");
    }

    bool InChase() const {
        return GameManager::Instance().CurrentState() == GameState::InGame && _police->IsMouseDown() &&
               _police->IsAlive() && _thief->IsAlive();
    }
    Engine::Runtime& Runtime() { return _runtime; }
    float PoliceZ() const { return _police->GetTransform().Position().z; }
    float ThiefZ() const { return _thief->GetTransform().Position().z; }

private:
    Engine::Runtime _runtime;
    Vennor::Player::PlayerController* _police = nullptr;
    Vennor::World::Thief* _thief = nullptr;
};

// The value below which a share p of the samples lies, interpolated between neighbours.
inline double Percentile(std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    const double rank = p * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<size_t>(rank);
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (rank - static_cast<double>(lo));
}

// Times each benchmark iteration as one chase frame on its own: the frame times in microseconds, the
// frames spent outside the chase, and the heap allocations made by all of them.
struct TimedChaseFrames {
    std::vector<double> micros;
    int framesOutOfChase = 0;
    std::uint64_t allocations = 0;
};
inline TimedChaseFrames TimeChaseFrames(benchmark::State& state, Chase& chase) {
    TimedChaseFrames result;
    result.micros.reserve(static_cast<size_t>(state.max_iterations));
    AllocationCounter::Scope allocations;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            AllocationCounter::TraceScope trace;
            chase.Runtime().Frame(FrameTime);
        }
        result.micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!chase.InChase()) ++result.framesOutOfChase;
    }
    result.allocations = allocations.Read();
    return result;
}

} // namespace
