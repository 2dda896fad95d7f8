#pragma once
#include "Engine/Core/RoutineScheduler.h"
#include "Engine/Core/RuntimeSystem.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

namespace Storage {
class SaveDatabase;
}

struct RuntimeOptions {
    std::filesystem::path contentDir = VENNOR_DEFAULT_CONTENT_DIR;
    // The player's data directory; empty: the XDG default. Ignored with inMemoryStorage.
    std::filesystem::path dataDir;
    bool inMemoryStorage = false;
    std::optional<std::uint32_t> randomSeed;
};

// The running engine: the world of scenes, routines, input, time, storage and the frame systems.
// One exists at a time; the static facades (Time, Input, SceneManager, ...) act on it.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // One frame of `realDelta` seconds: input, fixed steps, per-frame steps, routines, tweens, late
    // steps, rendering, deferred destruction, storage commit.
    void Frame(float realDelta);
    std::uint64_t FrameCount() const;

    World& GetWorld() { return *_world; }
    RoutineScheduler& Routines() { return _routines; }
    InputState& GetInput() { return _input; }
    const RuntimeOptions& Options() const { return _options; }
    Storage::SaveDatabase* Database() const { return _database.get(); }

    // A system of type T, made on first use.
    template <typename T> T& GetSystem() {
        auto it = _systemsByType.find(typeid(T));
        if (it != _systemsByType.end()) return static_cast<T&>(*it->second);
        auto system = std::make_unique<T>();
        T& ref = *system;
        AddSystem(typeid(T), std::move(system));
        return ref;
    }
    template <typename T> T* FindSystem() {
        auto it = _systemsByType.find(typeid(T));
        return it == _systemsByType.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Application events from the backend.
    void SetFocus(bool hasFocus);
    bool HasFocus() const { return _hasFocus; }
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    // Delivers the quit notifications and commits storage; the frame loop ends afterwards.
    void Quit();
    bool HasQuit() const { return _quit; }
    // Commits pending storage writes now (end of a frame, focus loss, quit).
    void CommitStorage();

private:
    void AddSystem(std::type_index type, std::unique_ptr<IRuntimeSystem> system);
    // Systems made during a walk join after it, so no hook runs twice or is skipped.
    template <typename F> void ForEachSystem(F&& fn) {
        ++_systemWalks;
        for (size_t i = 0; i < _systems.size(); ++i) fn(*_systems[i]);
        if (--_systemWalks == 0 && !_joiningSystems.empty()) JoinSystems();
    }
    void JoinSystems();

    RuntimeOptions _options;
    std::unique_ptr<Storage::SaveDatabase> _database;
    std::unique_ptr<World> _world;
    RoutineScheduler _routines;
    InputState _input;
    std::vector<std::unique_ptr<IRuntimeSystem>> _ownedSystems;
    std::vector<IRuntimeSystem*> _systems;
    std::unordered_map<std::type_index, IRuntimeSystem*> _systemsByType;
    std::vector<IRuntimeSystem*> _joiningSystems;
    int _systemWalks = 0;
    double _fixedAccumulator = 0;
    bool _hasFocus = true;
    bool _quitRequested = false;
    bool _quit = false;
};

} // namespace Engine
