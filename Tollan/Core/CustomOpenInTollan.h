#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Graphic.h"

#include <string>

namespace Tollan::Core {

// A marker for designer tooling: an icon and a caption. Nothing at run time reads them.
class CustomOpenInTollan : public Engine::Component {
    ENGINE_OBJECT(CustomOpenInTollan)
public:
    Engine::Ref<Engine::UI::Sprite> sprite;
    std::string text = "Custom";

    static void DeclareFields(Engine::FieldList<CustomOpenInTollan>& f) {
        f("sprite", &CustomOpenInTollan::sprite)("text", &CustomOpenInTollan::text);
    }

    Engine::UI::Sprite* Sprite() const { return sprite.Get(); }
    const std::string& Text() const { return text; }
};

} // namespace Tollan::Core
