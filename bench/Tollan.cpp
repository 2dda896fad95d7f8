// The framework's costs: a state broadcast, a save of every dirty module, and booting to the first PreGame.
#include "AllocationCounter.h"
#include "HeadlessBenchmarkMain.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Tollan/Core/GameManager.h"
#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Core/IGameStateListener.h"
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueManager.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace Tollan::Core;

namespace {

struct CountingListener : IGameStateListener {
    int calls = 0;
    void OnGameStateChanged(GameState, GameState) override { ++calls; }
};

void BM_StateBroadcast(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    GameStateEvent::Reset();
    std::vector<CountingListener> listeners(static_cast<size_t>(state.range(0)));
    for (auto& l : listeners) GameStateEvent::AddListener(&l);
    AllocationCounter::Scope allocations;
    int i = 0;
    for (auto _ : state) GameStateEvent::Trigger((i++ & 1) ? GameState::InGame : GameState::PreGame, false);
    state.counters["allocs/broadcast"] = benchmark::Counter(static_cast<double>(allocations.Read()) / state.iterations());
    GameStateEvent::Reset();
}
BENCHMARK(BM_StateBroadcast)->Arg(1)->Arg(8)->Arg(100);

// The floor a broadcast is compared against: a plain vector of std::function called in a loop.
void BM_StateBroadcastFloor(benchmark::State& state) {
    std::vector<CountingListener> listeners(static_cast<size_t>(state.range(0)));
    std::vector<std::function<void(GameState, GameState)>> calls;
    for (auto& l : listeners) calls.emplace_back([&l](GameState n, GameState o) { l.OnGameStateChanged(n, o); });
    int i = 0;
    for (auto _ : state) {
        GameState s = (i++ & 1) ? GameState::InGame : GameState::PreGame;
        for (auto& c : calls) c(s, GameState::None);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StateBroadcastFloor)->Arg(1)->Arg(8)->Arg(100);

std::filesystem::path FreshDataDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("vennor-bench-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// Every persisting module changed, then TollanManager::Save and the durable commit of the frame.
void BM_SaveEveryModuleDirty(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    auto dir = FreshDataDir("save");
    {
        Engine::Runtime runtime({.dataDir = dir, .randomSeed = 1});
        Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0));
        runtime.Frame(1.0f / 60);
        auto& values = Engine::ContentDatabase::Get();
        std::vector<Tollan::Modules::SaveValueSystem::SaveValueBool*> flags =
            values.AssetsOfType<Tollan::Modules::SaveValueSystem::SaveValueBool>();
        for (auto _ : state) {
            Tollan::Modules::WalletSystem::WalletsManager::Instance().Money().Add(1);
            Tollan::Modules::ScoreSystem::ScoreManager::Instance().MainScore().Add(1);
            Tollan::Modules::ColorSystem::ColorManager::Instance().NextPalette();
            for (auto* f : flags) f->Toggle();
            TollanManager::Instance().Save();
            runtime.CommitStorage();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveEveryModuleDirty)->Unit(benchmark::kMicrosecond);

// From making the runtime to the game manager's first PreGame, headless, on the shipped content.
void BM_BootToPreGame(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        auto dir = FreshDataDir("boot");
        auto start = std::chrono::steady_clock::now();
        {
            Engine::Runtime runtime({.dataDir = dir, .randomSeed = 1});
            Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0));
            int frames = 0;
            while (!(GameManager::HasInstance() && GameManager::Instance().CurrentState() == GameState::PreGame) && frames < 600) {
                runtime.Frame(1.0f / 60);
                ++frames;
            }
            auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(elapsed);
            state.counters["frames"] = frames;
            state.PauseTiming();
        }
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BootToPreGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

VENNOR_HEADLESS_BENCHMARK_MAIN()
