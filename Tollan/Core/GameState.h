#pragma once
#include <cstdint>

namespace Tollan::Core {

// The state of one game (one play of a level). Values are stable: content and saves may store them.
enum class GameState : std::int32_t { None = 0, PreGame = 1, InGame = 2, Win = 3, Lose = 4 };

// A discrete event of the run, broadcast on GameActionEvent.
enum class GameAction : std::int32_t {
    Save = 0,
    SceneLoaded = 1,
    Pause = 2,
    UnPause = 3,
    LostFocus = 4,
    RegainFocus = 5,
    StartGame = 6,
    LoseGame = 7,
    WinGame = 8,
    ReloadCurrentScene = 9,
};

// The declared names ("InGame", "Pause"); "Unknown" for a value outside the enumeration.
const char* ToString(GameState state);
const char* ToString(GameAction action);

} // namespace Tollan::Core
