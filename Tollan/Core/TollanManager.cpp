/*
 * Boots the framework once per run, then turns engine callbacks into bus actions and saves. Awake
 * claims the single instance and ends in SetupFramework, which fills the module lists that Save
 * walks later. A second copy leaves Awake before claiming anything; its _isInstance stays false,
 * so its enable, disable, focus and quit callbacks do nothing.
 */
#include "Tollan/Core/TollanManager.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/GameActionEvent.h"
#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Core/TollanTimeManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/Storage/CurrentDatabase.h"
#include "Engine/Storage/SaveDatabase.h"

namespace Tollan::Core {

ENGINE_REGISTER_COMPONENT(TollanManager)

void TollanManager::Awake() {
    // HasInstance is asked first because Instance raises an error when there is none, as on the
    // first boot.
    if (HasInstance() && &Instance() != this) {
        // A later scene's copy: it goes away whole. Deactivating first keeps its children (the copy's
        // modules) from waking up and registering anywhere before the object is gone.
        GetGameObject().SetActive(false);
        Engine::Destroy(&GetGameObject());
        return;
    }
    // Registered before SetupFramework, so a module's Setup can already reach Instance().
    ModuleInstance<TollanManager>::Set(this);
    _isInstance = true;
    Engine::DontDestroyOnLoad(&GetGameObject());

    Engine::Application::SetTargetFrameRate(frameRate);
    // The gates are statics, so they can be read without an instance. Changing the designer fields
    // after this point no longer affects them.
    s_debugMode = debugMode;
    s_debugControl = debugControl;

    SetupFramework();
}

void TollanManager::SetupFramework() {
    // Both buses are emptied before the modules are set up; doing it afterwards would drop what
    // their Setup calls had registered.
    GameStateEvent::Reset();
    GameActionEvent::Reset();

    // A missing asset does not stop the boot: Settings() tries the load again when it is next
    // called.
    _settings = Engine::Resources::Load<TollanSettings>("Settings");
    if (!_settings) Engine::Log::Error(MissingSettingsError);

    // This must come before the search for ISetup below, or an added time manager would miss its
    // Setup call and never become the module instance.
    auto& self = GetGameObject();
    if (!self.GetComponent<TollanTimeManager>()) {
        // The time manager is a required companion: without it nothing could pause the game.
        Engine::Log::Warning("TollanManager on \"{}\" has no TollanTimeManager beside it; one was added",
                             self.Path());
        self.AddComponent<TollanTimeManager>();
    }

    // Both lists are complete before the first Setup runs, so a module that a Setup call adds is
    // neither set up nor saved from here.
    _setups.clear();
    _saves.clear();
    for (ISetup* setup : self.GetComponentsInChildren<ISetup>(true))
        _setups.emplace_back(setup);
    for (ISave* save : self.GetComponentsInChildren<ISave>(true))
        _saves.emplace_back(save);

    // An error raised by a module's setup ends the loop and propagates.
    for (auto& setup : _setups)
        if (ISetup* module = setup.Get()) module->Setup(*this);

    // A run that cannot save tells the player, not only the log.
    if (const Engine::Storage::SaveDatabase* database = Engine::Storage::CurrentDatabase())
        if (!database->NotSavingReason().empty() && Modules::NotificationSystem::NotificationManager::HasInstance())
            Modules::NotificationSystem::NotificationManager::Instance().Notify(
                database->NotSavingReason(), 6.0f, Modules::NotificationSystem::NotificationIconType::Warning);
}

// While the asset is missing, each call tries again and logs the error again. Callers have to
// handle null, as OpenPrivacyPolicy does.
TollanSettings* TollanManager::Settings() {
    if (!_settings) {
        _settings = Engine::Resources::Load<TollanSettings>("Settings");
        if (!_settings) Engine::Log::Error(MissingSettingsError);
    }
    return _settings.Get();
}

// The broadcast comes last, so its listeners run after the modules have saved. Focus loss and
// quitting both end here, so a module's Save must bear being called repeatedly.
void TollanManager::Save() {
    if (DebugMode()) Engine::Log::Info("<color=White>Save</color>");
    for (auto& save : _saves)
        if (ISave* module = save.Get()) module->Save();
    GameActionEvent::Trigger(GameAction::Save, true);
}

void TollanManager::OpenPrivacyPolicy() {
    TollanSettings* settings = Settings();
    if (!settings) return;
    // OpenURL accepts only http(s) addresses and starts the browser without a shell.
    Engine::Application::OpenURL(settings->PrivacyPolicy());
}

// OnDisable has the same guard, which keeps subscribing and unsubscribing paired.
void TollanManager::OnEnable() {
    if (!_isInstance) return;
    Engine::SceneManager::SceneLoaded().Subscribe(this, &TollanManager::OnSceneLoaded);
}

void TollanManager::OnDisable() {
    if (!_isInstance) return;
    Engine::SceneManager::SceneLoaded().Unsubscribe(this, &TollanManager::OnSceneLoaded);
}

void TollanManager::OnSceneLoaded(Engine::Scene& scene, Engine::LoadSceneMode mode) {
    if (DebugMode())
        Engine::Log::Info("On Scene Loaded <color=White>{}</color> load mode => {}", scene.Name(),
                          Engine::ToString(mode));
    // Raised for every load mode; the action carries neither the scene nor the mode.
    GameActionEvent::Trigger(GameAction::SceneLoaded, false);
}

void TollanManager::Update() {
    if (!DebugControl()) return;
    // Shift may be held, but R must go down in this frame, so keeping both pressed reloads once.
    if (Engine::Input::GetKey(Engine::KeyCode::LeftShift) && Engine::Input::GetKeyDown(Engine::KeyCode::R)) {
        Modules::SceneLoaderSystem::SceneLoader::Instance().ReloadCurrentScene();
        GameActionEvent::Trigger(GameAction::ReloadCurrentScene, true);
    }
}

void TollanManager::OnApplicationFocus(bool hasFocus) {
    if (!_isInstance) return;
    GameActionEvent::Trigger(hasFocus ? GameAction::RegainFocus : GameAction::LostFocus, false);
    // Saving follows the LostFocus broadcast, so what a listener changes in response can still be
    // saved.
    if (!hasFocus) Save();
}

void TollanManager::OnApplicationQuit() {
    if (!_isInstance) return;
    Save();
}

std::vector<std::string> TollanManager::Validate() const {
    std::vector<std::string> errors;
    if (!GetGameObject().GetComponent<TollanTimeManager>())
        errors.push_back("TollanManager needs a TollanTimeManager on the same object");
    // 60 and -1 pass; 0 and -2 are reported.
    if (frameRate == 0 || frameRate < -1)
        errors.push_back("frameRate must be positive (or -1 for as fast as possible)");
    return errors;
}

} // namespace Tollan::Core
