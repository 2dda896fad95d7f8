#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Core/Math.h"

namespace Tollan::Modules::ColorSystem {

// A pair of colours: one for the player, one for the background.
class ColorPalette : public Engine::Asset {
    ENGINE_OBJECT(ColorPalette)
public:
    Engine::Color playerColor{0, 1, 0, 1};
    Engine::Color backgroundColor{1, 1, 1, 1};

    static void DeclareFields(Engine::FieldList<ColorPalette>& f) {
        f("playerColor", &ColorPalette::playerColor)("backgroundColor", &ColorPalette::backgroundColor);
    }

    const Engine::Color& PlayerColor() const { return playerColor; }
    const Engine::Color& BackgroundColor() const { return backgroundColor; }
};

} // namespace Tollan::Modules::ColorSystem
