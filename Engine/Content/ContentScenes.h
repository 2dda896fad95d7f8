#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class ContentDatabase;
class World;

// The scene names of the content folder's build.json, in order. A missing file is an empty list; a
// broken one is logged, naming the file and what is wrong, and yields the names read before the fault.
std::vector<std::string> ReadBuildList(const std::filesystem::path& contentDir);

// Makes the world build its scenes from the content folder's scene files.
void UseContentScenes(World& world, ContentDatabase& content);

} // namespace Engine
