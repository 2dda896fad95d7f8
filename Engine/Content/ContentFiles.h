#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The one rule for every file the game reads from its content folder: a relative name with no ".", ".."
// or empty step and no control characters, whose real path (every link followed) lies inside the folder,
// and which is a regular file (a pipe or a device would block the reader, or never end).

// What keeps `relativeName` from being read, or nullopt when it may be.
std::optional<std::string> ContentFileProblem(const std::filesystem::path& contentDir, std::string_view relativeName);
// The same for a file found under the folder (by listing or by a name already joined to it).
// `shownAs` names it in the message (the full path when empty).
std::optional<std::string> ContentPathProblem(const std::filesystem::path& contentDir, const std::filesystem::path& file,
                                              std::string_view shownAs = {});

// Reads a whole file, refusing anything but a regular file without ever blocking on it. Throws
// ContentError naming the file.
std::string ReadRegularFile(const std::filesystem::path& file);

// What keeps `relativeName` from being shown as an image: the rule above, then a PNG or JPEG header with a
// sensible size. nullopt when it may be drawn.
std::optional<std::string> ImageFileProblem(const std::filesystem::path& contentDir, std::string_view relativeName);

// A designer value inside a message: quoted, and cut with its length when long (a 10 MB name stays a line).
std::string Quoted(std::string_view value);

} // namespace Engine
