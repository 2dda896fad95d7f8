#pragma once
#include "Tollan/Core/ISave.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Core/TollanSettings.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Scene.h"

#include <vector>

namespace Tollan::Core {

// The bootstrap manager: the one object that lives for the whole run. At creation it makes itself the
// single instance, survives scene loads, applies the run-wide settings, empties both buses, loads the
// settings asset and sets up every ISetup component of its object and its descendants (inactive ones
// included, hierarchy order). Afterwards it turns scene loads and focus changes into bus actions and
// saves every ISave module when the application loses focus or quits.
//
// It names no module: modules are found by their contracts only. A second bootstrap manager (in a later
// scene) destroys its own object at creation without setting anything up.
class TollanManager : public Engine::Component {
    ENGINE_OBJECT(TollanManager)
public:
    static constexpr int ExecutionOrder = -100;

    static constexpr const char* MissingSettingsError =
        "Settings Not found in resources folder!, please insure you have the Tollan settings in the "
        "resources folder";

    // Designer fields (group "Settings").
    int frameRate = 60;
    bool debugMode = true;
    bool debugControl = true;

    static void DeclareFields(Engine::FieldList<TollanManager>& f) {
        f("frameRate", &TollanManager::frameRate)("debugMode", &TollanManager::debugMode)(
            "debugControl", &TollanManager::debugControl);
    }

    // The bootstrap manager of this run; raises an error naming it when there is none.
    static TollanManager& Instance() { return ModuleInstance<TollanManager>::Get("TollanManager"); }
    static bool HasInstance() { return ModuleInstance<TollanManager>::TryGet() != nullptr; }
    // Gates the framework's debug log lines.
    static bool DebugMode() { return s_debugMode; }
    // Enables the debug keys (Left Shift + R, S, W, L).
    static bool DebugControl() { return s_debugControl; }

    // The settings asset, loaded from the resources on first use; null (with the error line written)
    // while it is missing.
    TollanSettings* Settings();
    // Saves every persisting module in hierarchy order, then broadcasts Save.
    void Save();
    // Opens the settings' privacy-policy address in the browser.
    void OpenPrivacyPolicy();

    // The modules found at creation, in setup and save order.
    const std::vector<Engine::Ref<ISetup>>& Setups() const { return _setups; }
    const std::vector<Engine::Ref<ISave>>& Saves() const { return _saves; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    std::vector<std::string> Validate() const override;

private:
    void SetupFramework();
    void OnSceneLoaded(Engine::Scene& scene, Engine::LoadSceneMode mode);

    static inline bool s_debugMode = false;
    static inline bool s_debugControl = false;

    // Weak: a module destroyed during the run is passed over instead of called through a dangling pointer.
    std::vector<Engine::Ref<ISetup>> _setups;
    std::vector<Engine::Ref<ISave>> _saves;
    Engine::Ref<TollanSettings> _settings;
    bool _isInstance = false;
};

} // namespace Tollan::Core
