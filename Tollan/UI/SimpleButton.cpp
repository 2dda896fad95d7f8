/*
 * Connects a component to the click of a Button widget, either the one set in `button` or the one
 * on its own object. OnFieldsLoaded fills in the widget and the label text, Awake subscribes and
 * OnDestroy unsubscribes. Click is the overridable action; here it does the optional logging and
 * sound.
 */
#include "Tollan/UI/SimpleButton.h"

#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Graphic.h"

namespace Tollan::UI {

void SimpleButton::OnFieldsLoaded() {
    if (!button.Get()) button = GetGameObject().GetComponent<Engine::UI::Button>();
    // An empty text leaves the label as it was.
    if (text.empty()) return;
    if (auto* label = GetGameObject().GetComponentInChildren<Engine::UI::Text>(true)) label->SetText(text);
}

void SimpleButton::Awake() {
    // Repeats the lookup, so binding still works if no widget was found earlier.
    if (!button.Get()) button = GetGameObject().GetComponent<Engine::UI::Button>();
    Engine::UI::Button* widget = button.Get();
    if (!widget) {
        Engine::Log::Error("{} on \"{}\": no Button widget is set or on the object; it will never be clicked",
                           GetButtonName(), GetGameObject().Path());
        return;
    }
    widget->OnClick().Subscribe(this, &SimpleButton::OnButtonClicked);
    // Kept apart from `button`, which may be reassigned before OnDestroy.
    _bound = widget;
}

void SimpleButton::OnDestroy() {
    // The widget may sit on another object that outlives this one.
    if (auto* widget = _bound.Get()) widget->OnClick().Unsubscribe(this, &SimpleButton::OnButtonClicked);
    _bound = nullptr;
}

void SimpleButton::Click() {
    if (debugMode) Engine::Log::Info("Clicked on {}", GetGameObject().Name());
    // The sound manager is asked for only when the sound is on.
    if (clickSound) Modules::SoundSystem::SoundManager::Instance().Click();
}

std::vector<std::string> SimpleButton::Validate() const {
    if (!button.Get() && !GetGameObject().GetComponent<Engine::UI::Button>())
        return {"no Button widget: set `button` or add a Button to the object"};
    return {};
}

} // namespace Tollan::UI
