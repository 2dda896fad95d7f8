/*
 * Picks a scene when the component starts, loads it asynchronously in a coroutine and shows the
 * progress on an optional slider and text. Start needs the TollanManager to exist already; without
 * it an error is logged and no load begins.
 */
#include "Tollan/Core/SplashScreen.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/TollanManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Scene.h"

namespace Tollan::Core {

ENGINE_REGISTER_COMPONENT(SplashScreen)

namespace {
// Without a shared scene, a level's name doubles as the name of its scene, so the two must match.
std::string NextLevelSceneName() {
    auto& levels = Modules::LevelsSystem::LevelsManager::Instance();
    if (levels.UseOneScene()) return levels.MainSceneName();
    return levels.GetCurrentLevel()->LevelName();
}
} // namespace

// Rescales so that 0.9 fills the bar: 0.45 gives 0.5, and 0.95 would give about 1.06 and is
// clamped to 1.
float SplashScreen::ShownProgress(float progress) {
    return Engine::Mathf::Clamp(progress / 0.9f, 0.0f, 1.0f);
}

std::string SplashScreen::ProgressText(float progress) {
    // Whole percent, halves away from zero (0.45 of 0.9 is exactly 50).
    const int percent = Engine::Mathf::RoundToInt(ShownProgress(progress) * 100.0f);
    // A progress of 0.3 is shown as a third, which gives "33 / 100".
    return fmt::format("{} / 100", percent);
}

void SplashScreen::Start() {
    if (auto* s = slider.Get()) {
        s->SetMinValue(0.0f);
        // The range matches what ShownProgress returns, so its result goes to the slider unscaled.
        s->SetMaxValue(1.0f);
        s->GetGameObject().SetActive(useSlider);
    }
    if (!TollanManager::HasInstance()) {
        Engine::Log::Error(NoManagerError);
        return;
    }
    std::string sceneName;
    switch (behaviour) {
    case SplashScreenBehaviour::NextLevel:
        sceneName = NextLevelSceneName();
        break;
    case SplashScreenBehaviour::CustomScene:
        sceneName = customSceneName;
        break;
    // Any other behaviour loads nothing and leaves the splash screen up.
    default:
        return;
    }
    StartCoroutine(LoadSceneRoutine(std::move(sceneName)));
}

void SplashScreen::ShowProgress(float progress) {
    if (auto* s = slider.Get()) s->SetValue(ShownProgress(progress));
    if (auto* t = sliderText.Get()) t->SetText(ProgressText(progress));
}

// The name is taken by value so that it lives in the coroutine's own frame; a reference to Start's
// local would dangle after the first wait.
Engine::Routine SplashScreen::LoadSceneRoutine(std::string sceneName) {
    _operation = Engine::SceneManager::LoadSceneAsync(sceneName);
    while (!_operation->IsDone()) {
        ShowProgress(_operation->Progress());
        co_await Engine::NextFrame();
    }
}

// Collects every problem instead of stopping at the first; an empty list means none was found. An
// empty customSceneName matters only when the behaviour is CustomScene.
std::vector<std::string> SplashScreen::Validate() const {
    std::vector<std::string> errors;
    if (useSlider && !slider) errors.push_back("useSlider is on but slider is not set");
    if (behaviour == SplashScreenBehaviour::CustomScene && customSceneName.empty())
        errors.push_back("customSceneName is empty");
    return errors;
}

} // namespace Tollan::Core
