#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

// The build's scene list, build.json in the content folder: {"scenes": ["Splash", "Game"]}, each a plain
// name of a file in the scenes folder. The boot and the content checker both read it here, so they cannot
// disagree. Throws ContentError naming the file and the field path; nothing is taken from a broken list.
std::vector<std::string> ReadBuildList(const std::filesystem::path& contentDir);

} // namespace Engine
