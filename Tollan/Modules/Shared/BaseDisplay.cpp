/*
 * Finds the label and writes the decorated value: prefix "Best: " and suffix " pts" turn "5" into
 * "Best: 5 pts".
 */
#include "Tollan/Modules/Shared/BaseDisplay.h"

namespace Tollan::Modules::Shared {

void BaseDisplay::Awake() {
    if (!text) text = GetComponent<Engine::UI::Text>();
}

void BaseDisplay::UpdateText(const std::string& txt) {
    if (auto* label = text.Get()) label->SetText(prefix + txt + suffix);
}

} // namespace Tollan::Modules::Shared
