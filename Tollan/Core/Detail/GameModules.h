#pragma once
#include <string_view>

// The calls the game manager makes into other framework modules, kept in one place. Each reaches the
// module through its Instance, so a missing module is an error that names it.
namespace Tollan::Core::Detail::GameModules {

void ResetAllScores();
void ResetCurrentGameAmount();
void StartCurrentLevel();
void WinCurrentLevel(int stars);
void LoseCurrentLevel();
void EndCurrentLevel();
void TryPlaySound(std::string_view soundName);
void NextPalette();

} // namespace Tollan::Core::Detail::GameModules
