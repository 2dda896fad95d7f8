#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class ContentDatabase;
class World;

// Makes the world build its scenes from the content folder's scene files, in the order of its build.json
// (read by ReadBuildList, BuildList.h). A missing list is empty; a broken one is logged, naming the file
// and what is wrong, and taken as empty as a whole.
void UseContentScenes(World& world, ContentDatabase& content);

} // namespace Engine
