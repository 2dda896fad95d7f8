#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Tollan/Core/ISave.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/ColorSystem/ColorPalette.h"

#include <cstdint>
#include <vector>

namespace Tollan::Modules::ColorSystem {

// The designer's palettes in cycling order and the persisted index of the current one.
class ColorManager : public Engine::Component, public Core::ISetup, public Core::ISave {
    ENGINE_OBJECT(ColorManager)
public:
    static constexpr const char* CurrentPaletteIndexKey = "CurrentPaletteIndexKey";

    std::vector<Engine::Ref<ColorPalette>> palettes;

    static void DeclareFields(Engine::FieldList<ColorManager>& f) { f("palettes", &ColorManager::palettes); }

    static ColorManager& Instance() { return Core::ModuleInstance<ColorManager>::Get("ColorManager"); }

    // Raised by NextPalette with the new current palette.
    Engine::Event<ColorPalette&> OnPaletteChanged;

    void Setup(Core::TollanManager& tollanManager) override;
    void Save() override;

    std::int32_t CurrentPaletteIndex() const { return _currentPaletteIndex; }
    bool HasChanged() const { return _hasChanged; }

    // The palette at CurrentPaletteIndex. With no palette set (a designer error, logged once) the
    // built-in default palette stands in, so the game goes on with its default colours.
    ColorPalette& GetCurrentPalette() const;
    // Steps to the next palette (wrapping), announces it and returns it.
    ColorPalette& NextPalette();
    // Jumps to a random palette other than the current one (with fewer than 3, the same as NextPalette).
    ColorPalette& GenerateRandomPalette();

    std::vector<std::string> Validate() const override;

private:
    std::int32_t Count() const { return static_cast<std::int32_t>(palettes.size()); }
    void ReportMissing(const std::string& what) const;

    std::int32_t _currentPaletteIndex = 0;
    bool _hasChanged = false;
    mutable ColorPalette _fallbackPalette;
    mutable bool _reportedMissing = false;
};

} // namespace Tollan::Modules::ColorSystem
