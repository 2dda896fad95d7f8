#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Tween/TweenHandle.h"
#include "Engine/UI/Canvas.h"

namespace Tollan::Modules::SceneLoaderSystem {

// The circle transitions of the scene loader: a circle graphic on a full-screen layer that grows to
// cover the screen (FadeInAnimation) or shrinks to uncover it (FadeOutAnimation), on unscaled time.
// The circle is an Image showing the "Circle" sprite (content/assets/ui: a white disc, tinted by the
// image's colour), centred on the layer; at scale 50 a 100-unit circle covers any portrait screen.
class CircleAnimation : public Engine::Component {
public:
    float duration = 0.5f;
    Engine::Ref<Engine::UI::CanvasGroup> fadeGroup;
    Engine::Ref<Engine::GameObject> circle;

    static void DeclareFields(Engine::FieldList<CircleAnimation>& f) {
        f("duration", &CircleAnimation::duration)("fadeGroup", &CircleAnimation::fadeGroup)(
            "circle", &CircleAnimation::circle);
    }

    std::vector<std::string> Validate() const override;

protected:
    // Shows the layer, sets the circle's scale to `from` on all axes and tweens it to `to`.
    Engine::Tween::TweenHandle Run(float from, float to);
};

// Covers: the circle grows from 0 to 50 over `duration` seconds of real time.
class FadeInAnimation : public CircleAnimation {
    ENGINE_OBJECT(FadeInAnimation)
public:
    static void DeclareFields(Engine::FieldList<FadeInAnimation>& f) { f.Base<CircleAnimation>(); }
    // Starts the animation; the returned tween can be waited for.
    Engine::Tween::TweenHandle Animate() { return Run(0.0f, 50.0f); }
};

// Uncovers: the circle shrinks from 50 to 0; the layer's alpha stays at 1 afterwards.
class FadeOutAnimation : public CircleAnimation {
    ENGINE_OBJECT(FadeOutAnimation)
public:
    static void DeclareFields(Engine::FieldList<FadeOutAnimation>& f) { f.Base<CircleAnimation>(); }
    Engine::Tween::TweenHandle Animate() { return Run(50.0f, 0.0f); }
};

} // namespace Tollan::Modules::SceneLoaderSystem
