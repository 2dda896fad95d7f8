/*
 * Builds the engine, drives its frames and tears it down. The constructor registers itself as the
 * one runtime, resets the clock, seeds the random numbers, opens storage, then makes the world and
 * the systems. Frame advances the time state first, then takes world, routines and systems through
 * their phases and commits storage last. Systems are owned by one list and walked through another,
 * so one made during a walk can wait until it ends.
 */
#include "Engine/Core/Runtime.h"

#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/StandardSystems.h"
#include "Engine/Core/Time.h"
#include "Engine/Storage/CurrentDatabase.h"
#include "Engine/Storage/DataDirectory.h"
#include "Engine/Storage/SaveDatabase.h"

#include <algorithm>
#include <chrono>

namespace Engine {

namespace {
Runtime* g_runtime = nullptr;
}

Runtime& Runtime::Current() {
    if (!g_runtime) throw MissingReferenceError("No engine runtime is running (create an Engine::Runtime first)");
    return *g_runtime;
}
bool Runtime::HasCurrent() { return g_runtime != nullptr; }

Runtime::Runtime(RuntimeOptions options) : _options(std::move(options)) {
    if (g_runtime) throw InvalidOperationError("Only one engine runtime may run at a time");
    g_runtime = this;
    Time::Mutable() = Time::State{};
    Application::ResetForRuntime();
    if (_options.randomSeed) Random::InitState(*_options.randomSeed);
    else Random::InitState(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    if (_options.inMemoryStorage) _database = Storage::SaveDatabase::OpenInMemory();
    else {
        auto dir = _options.dataDir.empty() ? Storage::DefaultDataDirectory("vennor") : _options.dataDir;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        _database = Storage::SaveDatabase::Open(dir / Storage::SaveFileName);
    }
    // Set before the world and the systems are made, so code they run can already reach storage.
    Storage::SetCurrentDatabase(_database.get());
    _world = std::make_unique<World>(_options.contentDir);
    InstallStandardSystems(*this);
}

Runtime::~Runtime() {
    if (!_quit) Quit();
    _routines.StopEverything();
    _world.reset();
    // Catches routines started while the world was being torn down.
    _routines.StopEverything();
    // Systems go after the world so components can still reach them while being destroyed.
    _systemsByType.clear();
    _systems.clear();
    _joiningSystems.clear();
    while (!_ownedSystems.empty()) _ownedSystems.pop_back();
    // Saves what was written during teardown, while the database is still open.
    CommitStorage();
    Storage::SetCurrentDatabase(nullptr);
    _database.reset();
    g_runtime = nullptr;
}

void Runtime::AddSystem(std::type_index type, std::unique_ptr<IRuntimeSystem> system) {
    IRuntimeSystem* raw = system.get();
    _ownedSystems.push_back(std::move(system));
    // FindSystem sees the new system from here on, even while it still waits to join the walks.
    _systemsByType[type] = raw;
    _joiningSystems.push_back(raw);
    if (_systemWalks == 0) JoinSystems();
}

void Runtime::JoinSystems() {
    for (IRuntimeSystem* s : _joiningSystems) _systems.push_back(s);
    _joiningSystems.clear();
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](IRuntimeSystem* a, IRuntimeSystem* b) { return a->Order() < b->Order(); });
}

std::uint64_t Runtime::FrameCount() const { return Time::FrameCount(); }

void Runtime::Frame(float realDelta) {
    if (_quit) return;
    auto& t = Time::Mutable();
    // The test is negated because comparisons with NaN are false, so realDelta < 0 would let NaN
    // through.
    if (!(realDelta >= 0)) realDelta = 0; // NaN or negative from a broken clock
    t.frameCount += 1;
    t.realTime += realDelta;
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    // With a maximum of 0.5 and a scale of 0.5, a stall of 3 seconds moves scaled time by 0.25 but
    // real time by 3.
    t.deltaTime = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    _input.BeginFrame();
    ForEachSystem([](IRuntimeSystem& s) { s.OnFrameStart(); });
    _world->AdvanceLoads();

    // Fixed steps on scaled time.
    _fixedAccumulator += t.deltaTime;
    int steps = 0;
    // A maximum of 0.5 and a step of 0.125 allow 4 + 1 = 5 steps in one frame.
    const int maxSteps = static_cast<int>(t.maximumDeltaTime / t.fixedDeltaTime) + 1;
    while (_fixedAccumulator >= t.fixedDeltaTime - 1e-7 && steps < maxSteps) {
        t.inFixedStep = true;
        t.fixedTime += t.fixedDeltaTime;
        _world->RunFixedUpdate();
        ForEachSystem([&](IRuntimeSystem& s) { s.OnFixedStep(t.fixedDeltaTime); });
        t.inFixedStep = false;
        _fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
    }
    // At the cap the remaining time is dropped, so a backlog does not carry over into later
    // frames.
    if (steps == maxSteps) _fixedAccumulator = 0;

    _world->RunStartAndUpdate();
    _routines.Tick(t.frameCount, t.time, t.realTime);
    ForEachSystem([](IRuntimeSystem& s) { s.OnAfterUpdate(); });
    _world->RunLateUpdate();
    ForEachSystem([](IRuntimeSystem& s) { s.OnLateUpdate(); });
    ForEachSystem([](IRuntimeSystem& s) { s.OnRender(); });
    // Runs after rendering, so objects awaiting destruction still exist during the earlier phases.
    _world->FlushDestroyed();
    ForEachSystem([](IRuntimeSystem& s) { s.OnEndOfFrame(); });
    CommitStorage();
}

void Runtime::CommitStorage() {
    if (_database) _database->Commit();
}

void Runtime::SetFocus(bool hasFocus) {
    if (_hasFocus == hasFocus) return;
    _hasFocus = hasFocus;
    _world->BroadcastFocus(hasFocus);
    ForEachSystem([&](IRuntimeSystem& s) { s.OnFocusChanged(hasFocus); });
    if (!hasFocus) CommitStorage();
}

void Runtime::Quit() {
    if (_quit) return;
    _quitRequested = true;
    _world->BroadcastQuit();
    ForEachSystem([](IRuntimeSystem& s) { s.OnQuit(); });
    // Set after the handlers, so HasQuit() still reads false while they run; the commit below then
    // includes what they wrote.
    _quit = true;
    CommitStorage();
}

} // namespace Engine
