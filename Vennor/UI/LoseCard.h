#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Graphic.h"

#include <string>
#include <vector>

namespace Vennor::UI {

// The lose card's reason: why the chase was lost, written each time the card is shown.
class LoseCard : public Engine::Component {
    ENGINE_OBJECT(LoseCard)
public:
    Engine::Ref<Engine::UI::Text> reasonText;
    std::string escapedText = "The thief reached the goal";
    std::string crashedText = "You crashed into an obstacle";
    std::string otherText = "The chase is over";

    static void DeclareFields(Engine::FieldList<LoseCard>& f) {
        f("reasonText", &LoseCard::reasonText)("escapedText", &LoseCard::escapedText)(
            "crashedText", &LoseCard::crashedText)("otherText", &LoseCard::otherText);
    }

    void OnEnable() override;
    std::vector<std::string> Validate() const override;
};

} // namespace Vennor::UI
