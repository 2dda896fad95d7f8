#pragma once
#include "Engine/Input/Input.h"

namespace Engine {

// Maps an SDL key symbol to the engine's key; KeyCode::None for keys the game does not use.
KeyCode KeyFromSdl(int sdlKey);

} // namespace Engine
