/*
 * Runs one engine instance: the constructor brings up storage, content and the world, Frame
 * advances them by one step, and the destructor takes them down again. Frame sets the clocks
 * first, then calls systems and world in a fixed sequence and commits storage at its end. Other
 * code reaches the runtime, database and content through global pointers, which have to be cleared
 * before their owners go. After Quit, Frame does nothing.
 */
#include "Engine/Runtime/Runtime.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentScenes.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Runtime/StandardSystems.h"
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
    // The registry, made first, refuses a second runtime.
    g_runtime = this;
    Time::Mutable() = Time::State{};
    Application::ResetForRuntime();
    if (_options.randomSeed) Random::InitState(*_options.randomSeed);
    else Random::InitState(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    try {
        if (_options.inMemoryStorage) _database = Storage::SaveDatabase::OpenInMemory();
        else {
            auto dir = _options.dataDir.empty() ? Storage::DefaultDataDirectory("vennor") : _options.dataDir;
            std::error_code ec;
            // The error code keeps a failed creation from throwing here; opening the database is
            // tried either way.
            std::filesystem::create_directories(dir, ec);
            _database = Storage::SaveDatabase::Open(dir / Storage::SaveFileName);
        }
        Storage::SetCurrentDatabase(_database.get());
        _content = std::make_unique<ContentDatabase>(_options.contentDir);
        ContentDatabase::SetCurrent(_content.get());
        _world = std::make_unique<World>();
        _systems.SetWorld(_world.get());
        UseContentScenes(*_world, *_content);
        InstallStandardSystems(*this);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the global pointers are
        // cleared here, before the members behind them are destroyed. The world goes first, while
        // content and database can still be reached.
        _world.reset();
        ContentDatabase::SetCurrent(nullptr);
        Storage::SetCurrentDatabase(nullptr);
        g_runtime = nullptr;
        throw;
    }
}

Runtime::~Runtime() {
    if (!_quit) Quit();
    _systems.Routines().StopEverything();
    _world.reset();
    _systems.SetWorld(nullptr);
    // Removes routines started while the world was being destroyed.
    _systems.Routines().StopEverything();
    // Systems go after the world so components can still reach them while being destroyed.
    _systems.Clear();
    ContentDatabase::SetCurrent(nullptr);
    _content.reset();
    // Commits what was written during the teardown above, while the database is still open.
    CommitStorage();
    Storage::SetCurrentDatabase(nullptr);
    _database.reset();
    g_runtime = nullptr;
}

std::uint64_t Runtime::FrameCount() const { return Time::FrameCount(); }

void Runtime::Frame(float realDelta) {
    if (_quit) return;
    auto& t = Time::Mutable();
    if (!(realDelta >= 0)) realDelta = 0; // NaN or negative from a broken clock
    t.frameCount += 1;
    t.realTime += realDelta;
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    t.deltaTime = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    // Input is first in the order table, so its frame begins before anyone reads it.
    _systems.ForEach([](IRuntimeSystem& s) { s.OnFrameStart(); });
    _world->AdvanceLoads();

    // Fixed steps on scaled time.
    _fixedAccumulator += t.deltaTime;
    int steps = 0;
    // With a maximum of 0.5 and a step of 0.125 the limit is 5. At time scale 2 a frame of 0.5
    // seconds asks for 8 steps; 5 run and the remainder is dropped, so slow frames do not build up
    // a growing backlog.
    const int maxSteps = static_cast<int>(t.maximumDeltaTime / t.fixedDeltaTime) + 1;
    // The small tolerance lets a sum that rounding left just short of a full step count as one.
    while (_fixedAccumulator >= t.fixedDeltaTime - 1e-7 && steps < maxSteps) {
        t.inFixedStep = true;
        t.fixedTime += t.fixedDeltaTime;
        _world->RunFixedUpdate();
        _systems.ForEach([&](IRuntimeSystem& s) { s.OnFixedStep(t.fixedDeltaTime); });
        t.inFixedStep = false;
        _fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
    }
    if (steps == maxSteps) _fixedAccumulator = 0;

    _world->RunStartAndUpdate();
    _systems.Routines().Tick(t.frameCount, t.time, t.realTime);
    _systems.ForEach([](IRuntimeSystem& s) { s.OnAfterUpdate(); });
    _world->RunLateUpdate();
    _systems.ForEach([](IRuntimeSystem& s) { s.OnLateUpdate(); });
    _systems.ForEach([](IRuntimeSystem& s) { s.OnRender(); });
    _world->FlushDestroyed();
    _systems.ForEach([](IRuntimeSystem& s) { s.OnEndOfFrame(); });
    CommitStorage();
}

void Runtime::CommitStorage() {
    if (_database) _database->Commit();
}

void Runtime::SetFocus(bool hasFocus) {
    if (_systems.HasFocus() == hasFocus) return;
    _systems.SetFocus(hasFocus);
    _world->BroadcastFocus(hasFocus);
    _systems.ForEach([&](IRuntimeSystem& s) { s.OnFocusChanged(hasFocus); });
    // Committing here means that what the focus callbacks wrote does not wait for the next frame.
    if (!hasFocus) CommitStorage();
}

void Runtime::Quit() {
    if (_quit) return;
    _systems.RequestQuit();
    _world->BroadcastQuit();
    _systems.ForEach([](IRuntimeSystem& s) { s.OnQuit(); });
    _quit = true;
    // Comes after the quit callbacks, so that what they write is stored too.
    CommitStorage();
}

} // namespace Engine
