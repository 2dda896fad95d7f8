#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

#include <memory>
#include <string>

namespace Tollan::Core {

// The first scene's loader: on its first frame it picks the first game scene (the current level's, or a
// fixed one) and loads it asynchronously, showing the progress on a slider and a label ("50 / 100").
// It does not go through the scene loader and shows no cover.
class SplashScreen : public Engine::Component {
    ENGINE_OBJECT(SplashScreen)
public:
    enum class SplashScreenBehaviour : std::int32_t { CustomScene = 0, NextLevel = 1 };

    static constexpr const char* NoManagerError =
        "No TollanManager in the scene, please insure you have an instance of tollan in the splashScreen";

    SplashScreenBehaviour behaviour = SplashScreenBehaviour::NextLevel;
    std::string customSceneName = "Game";
    // Group "UI Slider".
    bool useSlider = true;
    Engine::Ref<Engine::UI::Slider> slider;
    Engine::Ref<Engine::UI::Text> sliderText;

    static void DeclareFields(Engine::FieldList<SplashScreen>& f) {
        f("behaviour", &SplashScreen::behaviour)("customSceneName", &SplashScreen::customSceneName)(
            "useSlider", &SplashScreen::useSlider)("slider", &SplashScreen::slider)(
            "sliderText", &SplashScreen::sliderText);
    }

    // The label for a load progress (0 to 0.9 while loading): "50 / 100" at 0.45, "100 / 100" from 0.9.
    static std::string ProgressText(float progress);
    // The progress shown for a load progress: progress / 0.9, clamped to 0..1.
    static float ShownProgress(float progress);

    void Start() override;
    std::vector<std::string> Validate() const override;

private:
    Engine::Routine LoadSceneRoutine(std::string sceneName);
    void ShowProgress(float progress);
    std::shared_ptr<Engine::AsyncOperation> _operation;
};

} // namespace Tollan::Core

ENGINE_ENUM_NAMES(Tollan::Core::SplashScreen::SplashScreenBehaviour, "CustomScene", "NextLevel")
