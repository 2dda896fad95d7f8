/*
 * Keeps an index into the palette list, restores it at setup and writes it back once it has moved.
 * Readers go through GetCurrentPalette, which falls back to a built-in palette when the list or
 * the entry is empty. Setup has to run first, because the index is range-checked there and later
 * only moved within the list.
 */
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Storage/SaveStore.h"

namespace Tollan::Modules::ColorSystem {

using Engine::Storage::SaveStore;

ENGINE_REGISTER_ASSET(ColorPalette)
ENGINE_REGISTER_COMPONENT(ColorManager)

void ColorManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<ColorManager>::Set(this);
    _currentPaletteIndex = SaveStore::LoadInt(CurrentPaletteIndexKey, 0);
    _hasChanged = false;
    // A stored index that no longer names a palette (palettes were removed, or the save is damaged)
    // starts the cycle over at the first palette; the corrected index is written at the next save.
    if (Count() > 0 && (_currentPaletteIndex < 0 || _currentPaletteIndex >= Count())) {
        // With 3 palettes a stored 5 is reported as outside 0 to 2 and becomes 0. With no palettes
        // the stored index is left as it was loaded.
        Engine::Log::Warning(
            "ColorManager: the stored palette index {} ({}) is outside 0 to {}; palette 0 is "
            "used instead",
            _currentPaletteIndex, CurrentPaletteIndexKey, Count() - 1);
        _currentPaletteIndex = 0;
        _hasChanged = true;
    }
    if (Count() == 0) ReportMissing("no palettes are set");
}

void ColorManager::Save() {
    // The flag stays set: once the index moved it is written at every save.
    if (_hasChanged) SaveStore::SaveInt(CurrentPaletteIndexKey, _currentPaletteIndex);
}

// One flag covers both messages, so only the first problem is logged however often the palette is
// read.
void ColorManager::ReportMissing(const std::string& what) const {
    if (_reportedMissing) return;
    _reportedMissing = true;
    Engine::Log::Error("ColorManager: {}; the default palette is used", what);
}

ColorPalette& ColorManager::GetCurrentPalette() const {
    if (Count() == 0) {
        ReportMissing("no palettes are set");
        return _fallbackPalette;
    }
    // There is no range check here; the index is kept valid by Setup and by the two methods that
    // move it.
    if (ColorPalette* p = palettes[static_cast<size_t>(_currentPaletteIndex)].Get()) return *p;
    ReportMissing("palettes[" + std::to_string(_currentPaletteIndex) + "] is empty");
    return _fallbackPalette;
}

// With 3 palettes index 2 goes to 3 and wraps to 0. With a single palette the index stays 0, yet
// the event is still raised and the index is marked for saving.
ColorPalette& ColorManager::NextPalette() {
    _currentPaletteIndex += 1;
    if (_currentPaletteIndex >= Count()) _currentPaletteIndex = 0;
    _hasChanged = true;
    ColorPalette& current = GetCurrentPalette();
    OnPaletteChanged.Invoke(current);
    return current;
}

// Below 3 palettes there is no real choice, and with one palette the loop below could never find a
// different index. From 3 up the palette is only returned; OnPaletteChanged is not raised.
ColorPalette& ColorManager::GenerateRandomPalette() {
    if (Count() < 3) return NextPalette();
    const std::int32_t previous = _currentPaletteIndex;
    while (_currentPaletteIndex == previous)
        _currentPaletteIndex = Engine::Random::Range(0, Count());
    _hasChanged = true;
    return GetCurrentPalette();
}

std::vector<std::string> ColorManager::Validate() const {
    std::vector<std::string> errors;
    if (palettes.empty()) errors.push_back("palettes is empty; at least one palette is needed");
    for (size_t i = 0; i < palettes.size(); ++i)
        if (!palettes[i]) errors.push_back("palettes[" + std::to_string(i) + "] is empty");
    return errors;
}

} // namespace Tollan::Modules::ColorSystem
