#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace Engine::Storage {

// Moves a damaged database and its companion files (-wal, -shm, -journal) aside to
// "<name>.damaged-<UTC time>" (with a number added when that name is taken), keeping every byte.
// Returns the new path of the main file, or nullopt (with `error` set) when it could not be moved; then
// nothing was moved.
std::optional<std::filesystem::path> MoveDamagedFileAside(const std::filesystem::path& file,
                                                          std::string& error);

} // namespace Engine::Storage
