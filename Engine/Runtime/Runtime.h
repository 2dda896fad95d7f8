#pragma once
#include "Engine/Core/SystemRegistry.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace Engine {

class ContentDatabase;
namespace Storage {
class SaveDatabase;
}

struct RuntimeOptions {
    std::filesystem::path contentDir = VENNOR_DEFAULT_CONTENT_DIR;
    // The player's data directory; empty: the XDG default. Ignored with inMemoryStorage.
    std::filesystem::path dataDir = {};
    bool inMemoryStorage = false;
    std::optional<std::uint32_t> randomSeed = std::nullopt;
};

// The running engine: the world of scenes, routines, input, time, content, storage and the frame
// systems. One exists at a time; the static facades (Time, Input, SceneManager, ...) act on it. It is the
// composition root: facilities find each other through Core's SystemRegistry and never include this.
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
    RoutineScheduler& Routines() { return _systems.Routines(); }
    InputState& GetInput() { return _systems.Get<InputState>(); }
    SystemRegistry& Systems() { return _systems; }
    const RuntimeOptions& Options() const { return _options; }
    Storage::SaveDatabase* Database() const { return _database.get(); }
    ContentDatabase& Content() { return *_content; }

    // A system of type T, made on first use.
    template <typename T> T& GetSystem() { return _systems.Get<T>(); }
    template <typename T> T* FindSystem() { return _systems.Find<T>(); }

    // Application events from the backend.
    void SetFocus(bool hasFocus);
    bool HasFocus() const { return _systems.HasFocus(); }
    void RequestQuit() { _systems.RequestQuit(); }
    bool QuitRequested() const { return _systems.QuitRequested(); }
    // Delivers the quit notifications and commits storage; the frame loop ends afterwards.
    void Quit();
    bool HasQuit() const { return _quit; }
    // Commits pending storage writes now (end of a frame, focus loss, quit).
    void CommitStorage();

private:
    RuntimeOptions _options;
    SystemRegistry _systems;
    std::unique_ptr<Storage::SaveDatabase> _database;
    std::unique_ptr<ContentDatabase> _content;
    std::unique_ptr<World> _world;
    double _fixedAccumulator = 0;
    bool _quit = false;
};

} // namespace Engine
