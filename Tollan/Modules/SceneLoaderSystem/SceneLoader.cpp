/*
 * Runs each scene change as one coroutine: block input, cover, start the load, uncover, unblock,
 * call back. The public load calls only build a target and pass it to Begin, which stops a running
 * transition first. Setup must run earlier, as it publishes the instance and finds the optional
 * circle animations.
 */
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/SceneLoaderSystem/FadeAnimations.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Tween/Tween.h"

namespace Tollan::Modules::SceneLoaderSystem {

ENGINE_REGISTER_COMPONENT(SceneLoader)

void SceneLoader::Setup(Core::TollanManager&) {
    Core::ModuleInstance<SceneLoader>::Set(this);
    // Starts uncovered and open to input, whatever the layer was authored with.
    if (auto* group = fadeGroup.Get()) group->SetAlpha(0.0f);
    SetBlocking(false);
    // Either component may be absent; its half of the transition then falls back to the alpha
    // fade.
    _fadeInAnimation = GetComponent<FadeInAnimation>();
    _fadeOutAnimation = GetComponent<FadeOutAnimation>();
}

void SceneLoader::LoadScene(const std::string& sceneName, Callback callback) {
    Begin(Target{sceneName, -1, false}, std::move(callback));
}

void SceneLoader::LoadScene(int sceneIndex, Callback callback) {
    Begin(Target{{}, sceneIndex, true}, std::move(callback));
}

void SceneLoader::ReloadCurrentScene(Callback callback) {
    // The index is read at the time of the call, before any load begins.
    Begin(Target{{}, Engine::SceneManager::GetActiveScene().BuildIndex(), true}, std::move(callback));
}

void SceneLoader::Begin(Target target, Callback callback) {
    // The loader's only routines are transitions; a new request replaces the running one.
    StopAllCoroutines();
    // A stopped routine never reaches its own reset, so the flag is cleared here before the new
    // one sets it.
    _transitioning = false;
    StartCoroutine(Transition(std::move(target), std::move(callback)));
}

void SceneLoader::SetBlocking(bool blocking) {
    if (auto* group = fadeGroup.Get()) {
        group->interactable = blocking;
        // Lets the layer catch pointer input meant for the UI beneath it during a transition.
        group->blocksRaycasts = blocking;
    }
}

Engine::Routine SceneLoader::Transition(Target target, Callback callback) {
    _transitioning = true;
    SetBlocking(true);

    // Cover.
    Engine::Tween::TweenHandle cover;
    if (useCustomFadeAnimation && _fadeInAnimation)
        cover = _fadeInAnimation->Animate();
    else if (auto* group = fadeGroup.Get())
        cover = Engine::Tween::FadeTo(*group, 1.0f, fadeInDuration).SetUpdate(true);
    // The load must not start before the cover is complete, or the scene swap could be seen. With
    // no animation and no fadeGroup the handle stays empty.
    co_await Engine::Tween::WaitForTween(cover);

    // The new scene replaces the old one whenever it is ready; this object survives and goes on.
    if (target.byIndex)
        Engine::SceneManager::LoadSceneAsync(target.index);
    else
        Engine::SceneManager::LoadSceneAsync(target.name);

    // Uncover. The circle is used whenever present: its choice does not follow useCustomFadeAnimation.
    Engine::Tween::TweenHandle uncover;
    if (_fadeOutAnimation)
        uncover = _fadeOutAnimation->Animate();
    else if (auto* group = fadeGroup.Get())
        uncover = Engine::Tween::FadeTo(*group, 0.0f, fadeOutDuration).SetUpdate(true);
    // Waits for the uncover tween only, not for the scene load.
    co_await Engine::Tween::WaitForTween(uncover);

    SetBlocking(false);
    _transitioning = false;
    // Runs last, so the callback finds IsTransitioning() false and the layer no longer blocking.
    if (callback) callback();
}

std::vector<std::string> SceneLoader::Validate() const {
    std::vector<std::string> errors;
    if (!fadeGroup) errors.push_back("fadeGroup is not set: transitions would show no cover");
    if (fadeInDuration < 0 || fadeInDuration > 1) errors.push_back("fadeInDuration must be between 0 and 1");
    if (fadeOutDuration < 0 || fadeOutDuration > 1)
        errors.push_back("fadeOutDuration must be between 0 and 1");
    return errors;
}

} // namespace Tollan::Modules::SceneLoaderSystem
