#pragma once
#include "Tollan/Core/IGameActionListener.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"
#include "Engine/UI/Canvas.h"

#include <string>
#include <vector>

namespace Vennor::UI {

// The chase's readouts (distance, speed, health, hack progress) belong to the chase only: hidden on the
// start screen, faded in when the chase starts and out again once its outcome is known (after
// hideDelay, so the last hit still shows). It drives alpha groups, so the components that switch the
// readouts' parts on and off keep doing so underneath.
class ChaseReadouts : public Engine::Component, public Tollan::Core::IGameActionListener {
    ENGINE_OBJECT(ChaseReadouts)
public:
    std::vector<Engine::Ref<Engine::UI::CanvasGroup>> groups;
    float fadeInDuration = 0.25f; // real seconds
    float fadeOutDuration = 0.2f; // real seconds
    float hideDelay = 0.8f;       // real seconds from the outcome to the fade out

    static void DeclareFields(Engine::FieldList<ChaseReadouts>& f) {
        f("groups", &ChaseReadouts::groups)("fadeInDuration", &ChaseReadouts::fadeInDuration)(
            "fadeOutDuration", &ChaseReadouts::fadeOutDuration)("hideDelay", &ChaseReadouts::hideDelay);
    }

    // Whether the readouts are (or are on their way to being) shown.
    bool Shown() const { return _shown; }

    void OnGameAction(Tollan::Core::GameAction action) override;
    void OnEnable() override;
    void OnDisable() override;
    std::vector<std::string> Validate() const override;

private:
    void Show(bool shown, float duration);
    Engine::Routine HideAfterOutcome();

    bool _shown = false;
};

} // namespace Vennor::UI
