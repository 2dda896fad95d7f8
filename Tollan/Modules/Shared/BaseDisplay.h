#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Graphic.h"

#include <string>

namespace Tollan::Modules::Shared {

// Shows a value in a text label as prefix + value + suffix. Without a label set, the one on the same
// object is used; without any label nothing is shown.
class BaseDisplay : public Engine::Component {
public:
    std::string prefix;
    std::string suffix;
    Engine::Ref<Engine::UI::Text> text;

    static void DeclareFields(Engine::FieldList<BaseDisplay>& f) {
        f("prefix", &BaseDisplay::prefix)("suffix", &BaseDisplay::suffix)("text", &BaseDisplay::text);
    }

    void Awake() override;
    // A descriptive label of the display (debug dumps, the checker).
    virtual std::string GetDisplayName() const = 0;
    virtual void UpdateText(const std::string& txt);
};

} // namespace Tollan::Modules::Shared
