#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Selectable.h"

#include <string>

namespace Tollan::UI {

// The base of the framework's buttons: binds Click to a Button widget (the object's own unless `button`
// names another), optionally writes "Clicked on <name>" and plays the sound module's click.
class SimpleButton : public Engine::Component {
public:
    // Group "References".
    Engine::Ref<Engine::UI::Button> button;
    // Group "Settings". When not empty it is written into the first label on the object or below it.
    std::string text;
    bool clickSound = true;
    bool debugMode = false;

    static void DeclareFields(Engine::FieldList<SimpleButton>& f) {
        f("button", &SimpleButton::button)("text", &SimpleButton::text)(
            "clickSound", &SimpleButton::clickSound)("debugMode", &SimpleButton::debugMode);
    }

    // Designer edits arrive as loaded fields: the label text is applied here.
    void OnFieldsLoaded() override;
    virtual std::string GetButtonName() const = 0;
    void Awake() override;
    void OnDestroy() override;

    std::vector<std::string> Validate() const override;

protected:
    virtual void Click();

private:
    void OnButtonClicked() { Click(); }
    Engine::Ref<Engine::UI::Button> _bound;
};

} // namespace Tollan::UI
