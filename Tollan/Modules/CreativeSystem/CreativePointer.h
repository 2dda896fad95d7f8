#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"

#include <cstdint>
#include <vector>

namespace Tollan::Modules::CreativeSystem {

// A visible marker for the player's pointer, for screen captures: it follows the mouse or finger with a
// lag, fades in while pressed, and every press starts a click mark that grows and changes colour. The
// marker lives in screen units, so it belongs on an interface layer drawn over everything.
class CreativePointer : public Engine::Component {
    ENGINE_OBJECT(CreativePointer)
public:
    bool showOnlyWhenHold = true;
    float fadeSpeed = 20.0f;
    float moveSpeed = 20.0f;
    Engine::Ref<Engine::UI::CanvasGroup> pointer;
    // Group "Clicks".
    bool showClicks = true;
    std::vector<Engine::Ref<Engine::UI::Image>> clicks;
    Engine::Color fadeOutColor = Engine::Color::White();
    float clickMaxScale = 5.0f;
    // Group "Settings": the marker's target is pointer * axis + offset, per axis.
    Engine::Vector2 axis{1.0f, 1.0f};
    Engine::Vector2 offset{0.0f, 0.0f};

    static void DeclareFields(Engine::FieldList<CreativePointer>& f) {
        f("showOnlyWhenHold", &CreativePointer::showOnlyWhenHold)("fadeSpeed", &CreativePointer::fadeSpeed)(
            "moveSpeed", &CreativePointer::moveSpeed)("pointer", &CreativePointer::pointer)(
            "showClicks", &CreativePointer::showClicks)("clicks", &CreativePointer::clicks)(
            "fadeOutColor", &CreativePointer::fadeOutColor)("clickMaxScale", &CreativePointer::clickMaxScale)(
            "axis", &CreativePointer::axis)("offset", &CreativePointer::offset);
    }

    void Update() override;
    void OnDisable() override;

    std::int32_t ClickIndex() const { return _clickIndex; }

    std::vector<std::string> Validate() const override;

private:
    void SpawnClick(const Engine::Vector2& at);

    std::int32_t _clickIndex = 0;
    bool _reportedNoClicks = false;
};

} // namespace Tollan::Modules::CreativeSystem
