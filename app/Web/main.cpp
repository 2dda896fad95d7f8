// The browser page's entry point: the same game as the desktop, on a canvas, with the save file on the
// browser's IndexedDB (mounted and read in by the page before main runs).
#include "../Autoplay.h"
#include "../Options.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Backend/Gl/GlRenderer.h"
#include "Engine/Backend/Web/WebBackend.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Storage/SaveDatabase.h"
#include "Tollan/Core/GameManager.h"
#include "Tollan/Core/GameState.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Spline/PathFollower.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Where the page mounted the browser's storage.
constexpr const char* SaveFolder = "/save";

// Owns what main builds, in the order it is built. Members are destroyed in reverse, so the
// backend, which is made from a reference to the runtime, goes before the runtime does.
struct Page {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::WebBackend> backend;
    std::unique_ptr<Engine::Gl::GlRenderer> renderer;
    std::unique_ptr<App::Autoplay> bot;
    std::string status;
};
// Made on first use and kept in static storage, so the frame callback and vennor_status reach the
// same objects without relying on main's locals. Until main fills them the pointers are null,
// which vennor_status checks for.
Page& P() {
    static Page page;
    return page;
}

// The script gets a pointer into the program's memory and turns it into a JavaScript string during
// the call, so text need not outlive it.
void ShowMessage(const std::string& text, bool fatal) {
    EM_ASM({ Module.vennorMessage(UTF8ToString($0), $1); }, text.c_str(), fatal ? 1 : 0);
}

// Reports a failed start both on stderr and on the page; main returns the 2 as its exit code.
int Fail(const std::string& text) {
    std::fprintf(stderr, "vennor: %s\n", text.c_str());
    ShowMessage(text, true);
    return 2;
}

// The page's storage: "" when mounted and read in, else why not.
std::string StorageProblem() {
    // The script returns a string allocated on the program's heap, or 0 when the page left an
    // empty problem. An undefined problem means the page did no mounting at all, so it counts as a
    // failure rather than as success.
    char* problem = reinterpret_cast<char*>(EM_ASM_INT({
        var p = Module.vennorStorageProblem;
        if (p === undefined) p = "the page did not mount its storage";
        return p ? stringToNewUTF8(String(p)) : 0;
    }));
    if (!problem) return {};
    std::string text(problem);
    // stringToNewUTF8 allocates with malloc, so the copy is released here, once text holds its
    // own.
    free(problem);
    return text;
}

// The page's options come from the address (?autoplay&levels=2&seed=1); the desktop's own file and window
// options have no meaning here.
std::optional<std::string> CheckWebOptions(const App::Options& o) {
    if (o.headless) return "headless is not an option of the page";
    if (o.check) return "check is not an option of the page (run vennor --check on the desktop)";
    if (!o.dataDir.empty() || !o.contentDir.empty() || !o.screenshot.empty())
        return "data-dir, content and screenshot are not options of the page";
    return std::nullopt;
}

Tollan::Modules::SaveValueSystem::SaveValueBool* Setting(const char* assetName) {
    // The exported functions can be called before main has made the runtime; null then reads the
    // same as a setting that was not found.
    if (!Engine::Runtime::HasCurrent() || !assetName) return nullptr;
    return Engine::ContentDatabase::Get().FindAsset<Tollan::Modules::SaveValueSystem::SaveValueBool>(assetName);
}

} // namespace

extern "C" {

// The game's state for the page and its tests, as JSON.
EMSCRIPTEN_KEEPALIVE const char* vennor_status() {
    Page& p = P();
    // These starting values are what the page sees while the matching object does not exist: state
    // "none", level -1, speed and distance 0.
    std::string state = "none";
    bool paused = false;
    int level = -1;
    if (Tollan::Core::GameManager::HasInstance()) {
        auto& manager = Tollan::Core::GameManager::Instance();
        state = Tollan::Core::ToString(manager.CurrentState());
        paused = manager.IsPaused();
    }
    using Levels = Tollan::Modules::LevelsSystem::LevelsManager;
    if (auto* levels = Tollan::Core::ModuleInstance<Levels>::TryGet()) level = levels->CurrentLevelIndex();
    float speed = 0;
    double distance = 0;
    if (auto* player = Engine::FindObjectOfType<Vennor::Player::PlayerController>()) {
        speed = player->CurrentSpeed();
        // The figure reported as "distance" is the path follower's Percent(), not a length in
        // world units.
        if (auto* follower = player->PathFollower()) distance = follower->Percent();
    }
    auto* levelManager = Vennor::Core::LevelManager::TryInstance();
    const bool startable = levelManager && levelManager->CanStartGame();
    // A missing setting is written as JSON null, so the page can tell it from one that is switched
    // off.
    auto* effects = Setting("SoundEffectsSetting");
    auto times = p.backend ? p.backend->MedianFrameTimes() : Engine::WebBackend::FrameTimes{};
    p.status = "{\"state\":\"" + state + "\",\"paused\":" + (paused ? "true" : "false") + ",\"level\":" +
               std::to_string(level) + ",\"startable\":" + (startable ? "true" : "false") + ",\"frames\":" + std::to_string(p.backend ? p.backend->Frames() : 0) +
               ",\"played\":" + std::to_string(p.bot ? p.bot->LevelsPlayed() : 0) +
               ",\"wins\":" + std::to_string(p.bot ? p.bot->Wins() : 0) +
               ",\"focused\":" + (Engine::Application::IsFocused() ? "true" : "false") +
               ",\"speed\":" + std::to_string(speed) + ",\"distance\":" + std::to_string(distance) +
               ",\"soundEffects\":" + (effects ? (effects->CurrentValue() ? "true" : "false") : "null") +
               ",\"simulationMs\":" + std::to_string(times.simulationMs) +
               ",\"drawingMs\":" + std::to_string(times.drawingMs) + "}";
    // The text belongs to the page object, because a local string would be gone on return. The
    // next call overwrites it, so the caller has to copy it before asking again.
    return p.status.c_str();
}

// Flips an on/off setting (a SaveValueBool asset, as the settings panel's switches do); its new value, or
// -1 when there is no such setting.
EMSCRIPTEN_KEEPALIVE int vennor_toggle_setting(const char* assetName) {
    auto* setting = Setting(assetName);
    if (!setting) {
        Engine::Log::Error("The page asked for the setting \"{}\", which the content does not have", assetName ? assetName : "");
        return -1;
    }
    setting->Toggle();
    return setting->CurrentValue() ? 1 : 0;
}

// The page tells the game how a flush of the save file to IndexedDB ended.
EMSCRIPTEN_KEEPALIVE void vennor_storage_flushed(int ok, const char* error) {
    // The last step of a save: the commit listener in main starts the flush, and the page answers
    // here. Success needs no action.
    if (ok) return;
    Engine::Log::Error("The browser refused the save data ({}); the last good save is kept and the next commit tries again",
                       error ? error : "no reason given");
}

} // extern "C"

int main(int argc, char** argv) {
    Page& page = P();
    App::Options options;
    if (auto error = App::ParseOptions(argc, argv, options)) return Fail("bad address option: " + *error);
    if (auto error = CheckWebOptions(options)) return Fail("bad address option: " + *error);

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.contentDir = "/content";
    runtimeOptions.randomSeed = options.seed;
    std::string storageProblem = StorageProblem();
    // With working storage the saves go to the mounted folder. Otherwise the game still starts, on
    // a database in memory, and the player is told through a message that is not fatal.
    if (storageProblem.empty()) runtimeOptions.dataDir = SaveFolder;
    else {
        runtimeOptions.inMemoryStorage = true;
        Engine::Log::Error("Saving is off: the browser's storage could not be opened ({})", storageProblem);
        ShowMessage("Progress will not be saved: the browser's storage could not be opened (" + storageProblem + ")", false);
    }

    Engine::Audio::AudioSettings audio;
    audio.backend = Engine::Audio::BackendChoice::Automatic;
    // Set before the first AudioSystem::Get() below, so that the audio system is made with this
    // choice.
    Engine::Audio::AudioSystem::Configure(audio);

    page.runtime = std::make_unique<Engine::Runtime>(runtimeOptions);
    // Made before the first scene loads, so that sounds the scene starts at once have a system to
    // play them.
    Engine::Audio::AudioSystem::Get();
    // A database in memory has no files to copy into IndexedDB, so it gets no listener.
    if (auto* database = page.runtime->Database(); database && !database->IsInMemory()) {
        // Each commit lands in memory first; the page then copies the folder into IndexedDB.
        database->SetCommitListener([](bool written) {
            if (written) EM_ASM({ Module.vennorFlushStorage(); });
            else ShowMessage("Progress could not be saved; the last good save is kept", false);
        });
    }
    // Checked before LoadScene below asks for the name of scene 0, which an empty list does not
    // have.
    if (Engine::SceneManager::SceneCountInBuildSettings() == 0)
        return Fail("the packed content lists no scenes in build.json");

    page.backend = std::make_unique<Engine::WebBackend>(*page.runtime);
    if (!page.backend->Open()) return Fail("The game needs WebGL2: " + page.backend->Error());
    page.renderer = std::make_unique<Engine::Gl::GlRenderer>();
    if (std::string error; !page.renderer->Initialise(error)) return Fail("The renderer could not start: " + error);
    // The backend gets a plain pointer; the page object keeps ownership, so the renderer must stay
    // there while frames are drawn.
    page.backend->SetRenderer(page.renderer.get());
    if (!Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0)))
        return Fail("the first scene could not be loaded");

    // With no levels option the count is 0 and Finished() stays false, so the bot plays on until
    // the frame limit, if there is one.
    if (options.autoplay) page.bot = std::make_unique<App::Autoplay>(options.levels);
    std::uint64_t maxFrames = options.frames;
    // The limit is captured by value and the rest is fetched through P(), so the callback holds no
    // reference to main's locals.
    page.backend->Start([maxFrames](std::uint64_t frame) {
        Page& p = P();
        if (frame == 1) EM_ASM({ Module.vennorFirstFrame(); });
        if (p.bot) p.bot->AfterFrame();
        // A limit of 0 means none. With frames=300 the quit is requested at frame 300, after the
        // bot has had its turn; >= repeats the request should another frame still come.
        if ((maxFrames > 0 && frame >= maxFrames) || (p.bot && p.bot->Finished())) p.runtime->RequestQuit();
    });
    return 0;
}
