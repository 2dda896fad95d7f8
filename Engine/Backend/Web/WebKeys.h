#pragma once
#include "Engine/Input/Input.h"

#include <string_view>

namespace Engine {

// The engine's key for a DOM KeyboardEvent.code ("KeyA", "Digit1", "ArrowUp"); None for other keys.
KeyCode KeyFromDomCode(std::string_view code);

} // namespace Engine
