/*
 * Builds a runnable game from code around one engine runtime and keeps a shared journal of the
 * calls its modules and listeners receive. Boot registers a scene whose builder is BuildBootstrap,
 * loads it and returns the manager; game scenes are registered the same way and loaded by name.
 * The journal modules and listeners append to a single list, so the order of calls between them
 * can be compared. Frames, RunFor and the key helpers all step the same runtime, so a key press
 * also moves time forward.
 */
#include "Tollan/Support/TollanFixture.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/GameManager.h"
#include "Tollan/Core/TollanTimeManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/UI/Canvas.h"

#include <stdexcept>

namespace TollanTest {

using namespace Tollan::Core;

ENGINE_REGISTER_COMPONENT(JournalModule)

std::vector<std::string>& Journal() {
    // One list for the whole process, created on first use. It outlives each world and callers get
    // a reference to it, not a copy.
    static std::vector<std::string> journal;
    return journal;
}

// Matches only at position 0, so "A." finds "A.Setup" but not "BA.Setup"; an empty prefix returns
// everything. The result is a copy and does not grow with later entries.
std::vector<std::string> JournalWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : Journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

void JournalModule::Setup(TollanManager& manager) {
    // The count, the manager and the journal entry are all recorded before the throw, so a test
    // can see that a failing setup was attempted.
    ++setupCount;
    setupBy = &manager;
    Journal().push_back(label + ".Setup");
    if (failSetup) throw std::runtime_error(label + " could not set up");
}
void JournalModule::Save() {
    Journal().push_back(label + ".Save");
    if (failSave) throw std::runtime_error(label + " could not save");
}
void JournalModule::Awake() {
    Journal().push_back(label + ".Awake");
}
void JournalModule::OnEnable() {
    // Keep listen unchanged while the component is enabled: OnDisable reads it again, and joining
    // and leaving the buses only balance when both see the same value.
    if (!listen) return;
    GameActionEvent::AddListener(this);
    GameStateEvent::AddListener(this);
}
void JournalModule::OnDisable() {
    if (!listen) return;
    GameActionEvent::RemoveListener(this);
    GameStateEvent::RemoveListener(this);
}
void JournalModule::OnGameAction(GameAction action) {
    Journal().push_back(label + ":" + ToString(action));
}
void JournalModule::OnGameStateChanged(GameState newState, GameState oldState) {
    Journal().push_back(label + ":" + ToString(newState) + "<-" + ToString(oldState));
}

void JournalListener::OnGameStateChanged(GameState newState, GameState oldState) {
    Journal().push_back(label + ":" + ToString(newState) + "<-" + ToString(oldState));
    // The hook runs after the entry is written, so a throwing hook still leaves its trace and
    // entries from a nested broadcast come after this one.
    if (onCall) onCall();
}
void JournalListener::OnGameAction(GameAction action) {
    Journal().push_back(label + ":" + ToString(action));
    if (onCall) onCall();
}

// Storage lives in memory and the random seed is fixed, so runs leave no files behind and draw the
// same random numbers.
TollanWorld::TollanWorld(std::filesystem::path contentDir)
    : _runtime(Engine::RuntimeOptions{
          .contentDir = std::move(contentDir), .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1}) {
    // Entries of an earlier world would otherwise still be in the shared list.
    Journal().clear();
}

TollanWorld::~TollanWorld() = default;

std::filesystem::path TollanWorld::DefaultContentDir() {
    return std::filesystem::path(VENNOR_TEST_DATA_DIR) / "tollan";
}

void TollanWorld::BuildBootstrap(Engine::Scene& scene, const BootOptions& options) {
    auto* root = Engine::GameObject::Create("Tollan", &scene);
    auto* manager = root->AddComponent<TollanManager>();
    manager->debugMode = options.debugMode;
    manager->debugControl = options.debugControl;
    manager->frameRate = options.frameRate;
    root->AddComponent<TollanTimeManager>();
    if (options.standardModules) {
        auto* loaderObject = Engine::GameObject::Create("SceneLoader", *root);
        auto* loader = loaderObject->AddComponent<Tollan::Modules::SceneLoaderSystem::SceneLoader>();
        auto* cover = Engine::GameObject::Create("Cover", *loaderObject, true);
        loader->fadeGroup = cover->AddComponent<Engine::UI::CanvasGroup>();
        // Assets of tests/data/tollan/assets; with another content folder they are missing and the
        // modules say so, as they would in a game.
        auto& content = Engine::ContentDatabase::Get();
        auto* ambient =
            content.FindAsset<Tollan::Modules::SaveValueSystem::SaveValueBool>("TestAmbientSetting");
        auto* effects =
            content.FindAsset<Tollan::Modules::SaveValueSystem::SaveValueBool>("TestEffectsSetting");
        auto* values =
            AddModule<Tollan::Modules::SaveValueSystem::SaveValueManager>(*root, "SaveValueManager");
        // A missing asset comes back as null and is left out of the list. The sound module further
        // down still receives the pointers as they are, null included.
        for (auto* v : {ambient, effects})
            if (v) values->saveValues.emplace_back(v);
        AddModule<Tollan::Modules::LevelsSystem::LevelsManager>(*root, "LevelsManager");
        AddModule<Tollan::Modules::ScoreSystem::ScoreManager>(*root, "ScoreManager");
        AddModule<Tollan::Modules::WalletSystem::WalletsManager>(*root, "WalletsManager");
        auto* colors = AddModule<Tollan::Modules::ColorSystem::ColorManager>(*root, "ColorManager");
        // Palettes are added in this order, A before B, and a missing one is skipped.
        for (const char* name : {"TestPaletteA", "TestPaletteB"})
            if (auto* palette = content.FindAsset<Tollan::Modules::ColorSystem::ColorPalette>(name))
                colors->palettes.emplace_back(palette);
        auto* sound = AddModule<Tollan::Modules::SoundSystem::SoundManager>(*root, "SoundManager");
        sound->ambientSettings = ambient;
        sound->sfxSoundSettings = effects;
    }
    if (options.build) options.build(*root);
}

TollanManager& TollanWorld::Boot(BootOptions options) {
    // The options are captured by value because the scene builder is stored and can run after Boot
    // has returned.
    RegisterScene("Boot", [options](Engine::Scene& scene) { BuildBootstrap(scene, options); });
    LoadNow("Boot");
    // Valid here because loading is done at once, so the manager already exists.
    return TollanManager::Instance();
}

void TollanWorld::RegisterScene(const std::string& name, std::function<void(Engine::Scene&)> builder) {
    Engine::SceneManager::RegisterScene(name, std::move(builder));
}

void TollanWorld::RegisterGameScene(const std::string& name, std::function<void(Engine::Scene&)> extra) {
    RegisterScene(name, [extra](Engine::Scene& scene) {
        // Created before extra runs, so extra can rely on the GameManager object being in the
        // scene.
        Engine::GameObject::Create("GameManager", &scene)->AddComponent<GameManager>();
        if (extra) extra(scene);
    });
}

void TollanWorld::LoadNow(const std::string& name) {
    Engine::SceneManager::LoadScene(name);
}

void TollanWorld::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i)
        _runtime.Frame(dt);
}

// Rounds to the nearest whole number of frames: half a second at 1/60 is about 30, plus 0.5, cut
// to 30, even if the division lands slightly below 30. dt must not be zero.
void TollanWorld::RunFor(float seconds, float dt) {
    // A little slack so float sums land past the target, not one frame short of it.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    Frames(frames, dt);
}

void TollanWorld::Press(Engine::KeyCode key, std::initializer_list<Engine::KeyCode> held) {
    PressTogether({key}, held);
}

// Takes two frames of 1/60 second, one with the keys down and one with them up, so tests that
// measure time have to count about 0.033 seconds per press.
void TollanWorld::PressTogether(std::initializer_list<Engine::KeyCode> keys,
                                std::initializer_list<Engine::KeyCode> held) {
    auto& input = _runtime.GetInput();
    // The held keys are queued first, so a modifier is already down when the main key arrives in
    // the same frame.
    for (auto k : held)
        input.QueueKey(k, true);
    for (auto k : keys)
        input.QueueKey(k, true);
    _runtime.Frame(1.0f / 60.0f);
    // The releases need a frame of their own; queued before the first frame, they would share it
    // with the presses.
    for (auto k : keys)
        input.QueueKey(k, false);
    for (auto k : held)
        input.QueueKey(k, false);
    _runtime.Frame(1.0f / 60.0f);
}

} // namespace TollanTest
