#pragma once
#include <filesystem>
#include <string_view>

namespace Engine::Storage {

// The name of the save database inside the data directory.
inline constexpr std::string_view SaveFileName = "save.db";

// Where the player's data lives: $XDG_DATA_HOME/<appName>, or ~/.local/share/<appName> when that is unset
// or not absolute. The directory is created; a failure is logged and the path returned anyway (opening the
// database there then falls back to memory with its own error).
std::filesystem::path DefaultDataDirectory(std::string_view appName);

// DefaultDataDirectory(appName) / SaveFileName.
std::filesystem::path DefaultSaveFile(std::string_view appName);

} // namespace Engine::Storage
