#pragma once
// A reusable test world for the framework: a runtime with in-memory storage, code-built scenes, and a
// bootstrap object (TollanManager + TollanTimeManager) with the framework's modules as children.
//
//   TollanTest::TollanWorld world;                 // content: tests/data/tollan (holds Settings)
//   world.Boot();                                  // loads "Boot": the bootstrap with the standard modules
//   world.RegisterGameScene();                     // "Game" with a GameManager
//   world.LoadNow("Game");
//   world.Press(Engine::KeyCode::S, {Engine::KeyCode::LeftShift});
#include "Tollan/Core/GameActionEvent.h"
#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Core/ISave.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/TollanManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Input/Input.h"
#include "Engine/Runtime/Runtime.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace TollanTest {

// What happened, in order: the journal modules and listeners below write into it.
std::vector<std::string>& Journal();
// The journal entries that start with a prefix (e.g. "A." or "L:").
std::vector<std::string> JournalWith(const std::string& prefix);

// A module that journals "<label>.Setup", "<label>.Save", "<label>.Awake"; with `listen` set it also
// joins both buses while enabled and journals "<label>:<Action>" and "<label>:<New><-<Old>".
class JournalModule : public Engine::Component,
                      public Tollan::Core::ISetup,
                      public Tollan::Core::ISave,
                      public Tollan::Core::IGameActionListener,
                      public Tollan::Core::IGameStateListener {
    ENGINE_OBJECT(JournalModule)
public:
    std::string label = "?";
    bool listen = false;
    static void DeclareFields(Engine::FieldList<JournalModule>& f) {
        f("label", &JournalModule::label)("listen", &JournalModule::listen);
    }

    // Makes Setup or Save raise std::runtime_error after journaling.
    bool failSetup = false;
    bool failSave = false;
    int setupCount = 0;
    Tollan::Core::TollanManager* setupBy = nullptr;

    void Setup(Tollan::Core::TollanManager& manager) override;
    void Save() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnGameAction(Tollan::Core::GameAction action) override;
    void OnGameStateChanged(Tollan::Core::GameState newState, Tollan::Core::GameState oldState) override;
};

// A plain bus listener (not an engine object) that journals like JournalModule, optionally runs a
// hook on each call (to throw, nest a broadcast or change a list).
struct JournalListener : Tollan::Core::IGameStateListener, Tollan::Core::IGameActionListener {
    explicit JournalListener(std::string label) : label(std::move(label)) {}
    std::string label;
    std::function<void()> onCall;
    void OnGameStateChanged(Tollan::Core::GameState newState, Tollan::Core::GameState oldState) override;
    void OnGameAction(Tollan::Core::GameAction action) override;
};

struct BootOptions {
    bool debugMode = true;
    bool debugControl = true;
    int frameRate = 60;
    // SceneLoader (with a cover group), SaveValueManager and the modules the game manager calls, as
    // children.
    bool standardModules = true;
    // Adds more children (or components) to the bootstrap object after the standard ones.
    std::function<void(Engine::GameObject& bootstrap)> build;
};

class TollanWorld {
public:
    explicit TollanWorld(std::filesystem::path contentDir = DefaultContentDir());
    ~TollanWorld();

    static std::filesystem::path DefaultContentDir();

    Engine::Runtime& Runtime() { return _runtime; }

    // Registers and loads (at once) the scene "Boot": a root "Tollan" with TollanManager and
    // TollanTimeManager, then the standard modules, then whatever options.build adds.
    Tollan::Core::TollanManager& Boot(BootOptions options = {});
    // The bootstrap scene's content without loading it (for a second manager in a later scene).
    static void BuildBootstrap(Engine::Scene& scene, const BootOptions& options);

    // A code-built scene; it joins the build list.
    void RegisterScene(const std::string& name, std::function<void(Engine::Scene&)> builder);
    // A game scene: an object "GameManager" with a GameManager, plus what `extra` adds.
    void RegisterGameScene(const std::string& name = "Game", std::function<void(Engine::Scene&)> extra = {});
    // Loads a scene at once (creation steps and the scene-loaded notification run inside).
    void LoadNow(const std::string& name);

    void Frames(int count, float dt = 1.0f / 60.0f);
    // Frames of `dt` until `seconds` of real time have passed.
    void RunFor(float seconds, float dt = 1.0f / 60.0f);
    // One frame in which `key` goes down while `held` are held; all are released in the next frame.
    void Press(Engine::KeyCode key, std::initializer_list<Engine::KeyCode> held = {});
    // One frame in which several keys go down together while `held` are held.
    void PressTogether(std::initializer_list<Engine::KeyCode> keys,
                       std::initializer_list<Engine::KeyCode> held);

    // Adds a child object with one component.
    template <typename T> static T* AddModule(Engine::GameObject& parent, const std::string& name) {
        return Engine::GameObject::Create(name, parent)->AddComponent<T>();
    }

private:
    Engine::Runtime _runtime;
};

} // namespace TollanTest
