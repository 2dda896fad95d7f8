/*
 * Picks the reason text from the level manager's outcome on every enable, so the outcome has to be
 * settled before the card is switched on.
 */
#include "Vennor/UI/LoseCard.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/LevelManager.h"

namespace Vennor::UI {

ENGINE_REGISTER_COMPONENT(LoseCard)

void LoseCard::OnEnable() {
    auto* text = reasonText.Get();
    if (!text) return;
    const Core::LevelManager* manager = Core::LevelManager::TryInstance();
    // A missing manager counts as None and ends in otherText, like an outcome without its own
    // case.
    switch (manager ? manager->Outcome() : Core::ChaseOutcome::None) {
    case Core::ChaseOutcome::Escaped: text->SetText(escapedText); break;
    case Core::ChaseOutcome::Crashed: text->SetText(crashedText); break;
    default: text->SetText(otherText); break;
    }
}

std::vector<std::string> LoseCard::Validate() const {
    if (!reasonText) return {"reasonText is empty"};
    return {};
}

} // namespace Vennor::UI
