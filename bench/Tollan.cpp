// The framework's costs, each with its peer in the same run: a state broadcast (against a plain loop of
// std::function and boost.signals2), a save of every dirty module (against a durable JSON file), and
// booting to the first PreGame.
#include "AllocationCounter.h"
#include "HeadlessBenchmarkMain.h"
#include "Support/CountingListeners.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Storage/CurrentDatabase.h"
#include "Engine/Storage/DataDirectory.h"
#include "Engine/Storage/SaveDatabase.h"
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
#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/signal_type.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

using namespace Tollan::Core;

namespace {

// A broadcast takes nanoseconds, so the machine's slow spells are long against it: the bus rows and their
// peers run as many short repetitions, shuffled together, so that such a spell falls on both alike.
void AsBusRow(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(8)->Arg(100)->MinTime(0.03)->Repetitions(30);
}

// Our bus, to listeners whose handler is compiled elsewhere (as components' are): one virtual call each.
void BM_StateBroadcast(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    GameStateEvent::Reset();
    std::vector<CountingStateListener> listeners(static_cast<size_t>(state.range(0)));
    for (auto& l : listeners)
        GameStateEvent::AddListener(&l);
    AllocationCounter::Scope allocations;
    int i = 0;
    for (auto _ : state) {
        GameStateEvent::Trigger((i++ & 1) ? GameState::InGame : GameState::PreGame, false);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/broadcast"] =
        benchmark::Counter(static_cast<double>(allocations.Read()) / state.iterations());
    if (listeners.front().calls != i) state.SkipWithError("a listener missed a broadcast");
    GameStateEvent::Reset();
}
BENCHMARK(BM_StateBroadcast)->Apply(AsBusRow);

// The floor a broadcast is compared against: a plain vector of std::function called in a loop, each
// counting as a listener does, so one indirect call per listener as on our bus, and no checks at all.
void BM_StateBroadcastFloor(benchmark::State& state) {
    std::vector<int> counts(static_cast<size_t>(state.range(0)));
    std::vector<std::function<void(GameState, GameState)>> calls;
    for (int& c : counts)
        calls.emplace_back([&c](GameState, GameState) { ++c; });
    int i = 0;
    for (auto _ : state) {
        GameState s = (i++ & 1) ? GameState::InGame : GameState::PreGame;
        for (auto& c : calls)
            c(s, GameState::None);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StateBroadcastFloor)->Apply(AsBusRow);

// The same broadcast on a boost.signals2 signal of the given type.
template <typename Signal> void BroadcastOnSignals2(benchmark::State& state) {
    std::vector<int> counts(static_cast<size_t>(state.range(0)));
    Signal signal;
    for (int& c : counts)
        signal.connect([&c](GameState, GameState) { ++c; });
    signal(GameState::PreGame, GameState::None); // its first call sets up caches
    AllocationCounter::Scope allocations;
    int i = 0;
    for (auto _ : state) {
        signal((i++ & 1) ? GameState::InGame : GameState::PreGame, GameState::None);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/broadcast"] =
        benchmark::Counter(static_cast<double>(allocations.Read()) / state.iterations());
}

// The common library signal as it comes (thread-safe, with tracked slots).
void BM_StateBroadcastSignals2(benchmark::State& state) {
    BroadcastOnSignals2<boost::signals2::signal<void(GameState, GameState)>>(state);
}
BENCHMARK(BM_StateBroadcastSignals2)->Apply(AsBusRow);

// boost.signals2 without its lock (dummy_mutex): our bus takes none either, so this is the like-for-like
// library peer; tracked slots and the connection list's bookkeeping remain.
void BM_StateBroadcastSignals2NoLock(benchmark::State& state) {
    using Signal = boost::signals2::signal_type<void(GameState, GameState),
                                                boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;
    BroadcastOnSignals2<Signal>(state);
}
BENCHMARK(BM_StateBroadcastSignals2NoLock)->Apply(AsBusRow);

// Scratch folders under the build folder (build/<preset>/bench-scratch), so every save benchmark writes
// to the same disk as the build, not to a RAM-backed /tmp.
std::filesystem::path FreshDataDir(const char* name) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto base =
        ec ? std::filesystem::temp_directory_path() : self.parent_path().parent_path() / "bench-scratch";
    auto dir = base / (std::string("vennor-bench-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The game booted on the shipped content with a save file in `dir`, and one change to every persisting
// module's data.
class SaveWorld {
public:
    explicit SaveWorld(const std::filesystem::path& dir) : _runtime({.dataDir = dir, .randomSeed = 1}) {
        Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0));
        _runtime.Frame(1.0f / 60);
        _flags =
            Engine::ContentDatabase::Get().AssetsOfType<Tollan::Modules::SaveValueSystem::SaveValueBool>();
    }
    void DirtyEveryModule() {
        Tollan::Modules::WalletSystem::WalletsManager::Instance().Money().Add(1);
        Tollan::Modules::ScoreSystem::ScoreManager::Instance().MainScore().Add(1);
        Tollan::Modules::ColorSystem::ColorManager::Instance().NextPalette();
        for (auto* f : _flags)
            f->Toggle();
    }
    Engine::Runtime& Runtime() { return _runtime; }

private:
    Engine::Runtime _runtime;
    std::vector<Tollan::Modules::SaveValueSystem::SaveValueBool*> _flags;
};

// Every persisting module changed, then TollanManager::Save and the durable commit of the frame: one
// SQLite transaction in WAL mode with synchronous=FULL.
void BM_SaveEveryModuleDirty(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    auto dir = FreshDataDir("save");
    {
        SaveWorld world(dir);
        for (auto _ : state) {
            world.DirtyEveryModule();
            TollanManager::Instance().Save();
            world.Runtime().CommitStorage();
        }
    }
    std::filesystem::remove_all(dir);
}
// The disk is shared and its flush times swing by ten times and more over seconds: many short repetitions,
// run in random order by bench/run, let both saves see the same spells.
BENCHMARK(BM_SaveEveryModuleDirty)->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(15);

// The keys of every saved value and preference in a committed save file.
struct SavedKeys {
    std::vector<std::string> values, preferences;
};
bool ReadSavedKeys(const std::filesystem::path& file, SavedKeys& keys, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    auto read = [&](const char* sql, std::vector<std::string>& out) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            error = std::string(sql) + ": " + sqlite3_errmsg(db);
            return false;
        }
        while (sqlite3_step(statement) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return true;
    };
    const bool ok = read("SELECT key FROM save_values ORDER BY key", keys.values) &&
                    read("SELECT key FROM preferences ORDER BY key", keys.preferences);
    sqlite3_close(db);
    return ok;
}

// Replaces `file` as careful games do: the whole text to a temporary beside it, fsync, rename over the
// old file, fsync of the folder so the rename itself is on the disk. Empty on success, else the failure.
std::string WriteFileDurably(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "open " + temp.string() + ": " + std::strerror(errno);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return "write " + temp.string() + ": " + why;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return "fsync " + temp.string() + ": " + why;
    }
    ::close(fd);
    if (::rename(temp.c_str(), file.c_str()) != 0)
        return "rename to " + file.string() + ": " + std::strerror(errno);
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return "open " + file.parent_path().string() + ": " + std::strerror(errno);
    const int synced = ::fsync(folder);
    ::close(folder);
    return synced == 0 ? std::string() : "fsync " + file.parent_path().string() + ": " + std::strerror(errno);
}

// The peer of BM_SaveEveryModuleDirty: the same changes and TollanManager::Save, then every key and value
// of the save (the same set the database holds) written as one JSON file, durably.
void BM_SaveEveryModuleDirtyJsonFile(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    auto dir = FreshDataDir("save-json");
    {
        SaveWorld world(dir);
        world.DirtyEveryModule();
        TollanManager::Instance().Save();
        world.Runtime().CommitStorage();
        SavedKeys keys;
        std::string error;
        if (!ReadSavedKeys(dir / Engine::Storage::SaveFileName, keys, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        Engine::Storage::SaveDatabase& db = Engine::Storage::ActiveDatabase();
        const auto file = dir / "save.json";
        std::size_t bytes = 0;
        for (auto _ : state) {
            world.DirtyEveryModule();
            TollanManager::Instance().Save();
            nlohmann::json values = nlohmann::json::object(), preferences = nlohmann::json::object();
            for (const std::string& key : keys.values)
                if (const Engine::Storage::StoredValue* v = db.FindValue(key))
                    std::visit([&](const auto& x) { values[key] = x; }, *v);
            for (const std::string& key : keys.preferences)
                if (auto p = db.FindPreference(key)) preferences[key] = *p;
            const std::string text = nlohmann::json{{"values", values}, {"preferences", preferences}}.dump();
            bytes = text.size();
            if (error = WriteFileDurably(file, text); !error.empty()) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
        state.counters["keys"] = static_cast<double>(keys.values.size() + keys.preferences.size());
        state.counters["bytes"] = static_cast<double>(bytes);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveEveryModuleDirtyJsonFile)->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(15);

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
            while (!(GameManager::HasInstance() &&
                     GameManager::Instance().CurrentState() == GameState::PreGame) &&
                   frames < 600) {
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
