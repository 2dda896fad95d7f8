#pragma once
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Canvas.h"

#include <functional>
#include <string>

namespace Tollan::Modules::SceneLoaderSystem {

class FadeInAnimation;
class FadeOutAnimation;

// Moves the player from scene to scene behind a cover: covers the screen (an alpha fade of fadeGroup, or
// the growing circle of a FadeInAnimation), starts loading the scene, uncovers (the alpha fade back, or
// the shrinking circle of a FadeOutAnimation) and then calls back. Everything runs on unscaled time, so
// transitions work while the game is paused. A module on the bootstrap object.
//
// Only one transition runs at a time: a new request stops the running one (its callback is then never
// called; tweens and loads it already started go on) and starts over.
class SceneLoader : public Engine::Component, public Core::ISetup {
    ENGINE_OBJECT(SceneLoader)
public:
    using Callback = std::function<void()>;

    Engine::Ref<Engine::UI::CanvasGroup> fadeGroup;
    bool useCustomFadeAnimation = true;
    float fadeInDuration = 0.5f;  // seconds, 0 to 1
    float fadeOutDuration = 0.5f; // seconds, 0 to 1

    static void DeclareFields(Engine::FieldList<SceneLoader>& f) {
        f("fadeGroup", &SceneLoader::fadeGroup)("useCustomFadeAnimation",
                                                &SceneLoader::useCustomFadeAnimation)(
            "fadeInDuration", &SceneLoader::fadeInDuration)("fadeOutDuration", &SceneLoader::fadeOutDuration);
    }

    // The module set up at boot; raises an error naming it when there is none.
    static SceneLoader& Instance() { return Core::ModuleInstance<SceneLoader>::Get("SceneLoader"); }
    static bool HasInstance() { return Core::ModuleInstance<SceneLoader>::TryGet() != nullptr; }

    void Setup(Core::TollanManager& tollanManager) override;

    // Transitions to the named scene of the build list.
    void LoadScene(const std::string& sceneName, Callback callback = {});
    // Transitions to the scene at this index of the build list.
    void LoadScene(int sceneIndex, Callback callback = {});
    // Transitions to the active scene again (by its build index).
    void ReloadCurrentScene(Callback callback = {});

    // True from the start of a transition until its uncover has finished.
    bool IsTransitioning() const { return _transitioning; }

    std::vector<std::string> Validate() const override;

private:
    // A scene by name, or by build index (any index, even a bad one, goes to the engine as given).
    struct Target {
        std::string name;
        int index = -1;
        bool byIndex = false;
    };
    void Begin(Target target, Callback callback);
    Engine::Routine Transition(Target target, Callback callback);
    void SetBlocking(bool blocking);

    Engine::Ref<FadeInAnimation> _fadeInAnimation;
    Engine::Ref<FadeOutAnimation> _fadeOutAnimation;
    bool _transitioning = false;
};

} // namespace Tollan::Modules::SceneLoaderSystem
