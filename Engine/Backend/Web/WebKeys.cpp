/*
 * Turns the browser's physical key codes into engine key codes: letters and digits by offset, the
 * remaining keys by a small table.
 */
#include "Engine/Backend/Web/WebKeys.h"

#include <array>
#include <utility>

namespace Engine {

KeyCode KeyFromDomCode(std::string_view code) {
    // Layout-independent codes, so the keys stay where they are on any keyboard.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
    // The exact length keeps longer codes with the same start out and makes index 5 valid.
    // "Digit7" gives Alpha0 + 7, which relies on the engine's digits being consecutive.
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
    // The array size is fixed, so it must be raised together with a new entry. A linear search is
    // enough for so few names.
    static constexpr std::array<std::pair<std::string_view, KeyCode>, 15> named{{
        {"Space", KeyCode::Space},          {"Enter", KeyCode::Return},
        {"Escape", KeyCode::Escape},        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},              {"ShiftLeft", KeyCode::LeftShift},
        {"ShiftRight", KeyCode::RightShift}, {"ControlLeft", KeyCode::LeftControl},
        {"ControlRight", KeyCode::RightControl}, {"AltLeft", KeyCode::LeftAlt},
        {"AltRight", KeyCode::RightAlt},    {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},  {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow},
    }};
    for (auto& [name, key] : named)
        if (name == code) return key;
    return KeyCode::None;
}

} // namespace Engine
