#pragma once
#include "Engine/Content/FieldList.h"

#include <filesystem>
#include <string>

namespace Engine {

class GameObject;
class Scene;

// Builds the objects of a scene file into a scene (no lifecycle steps run here). Throws ContentError
// naming the file, the line where known, and the object/component/field path.
void LoadSceneFile(const std::filesystem::path& file, Scene& scene);
// The same from text already read (tests, the fuzzer); `fileLabel` names it in messages.
void LoadSceneText(const std::string& text, const std::string& fileLabel, Scene& scene);

// Reads a content file: JSON with comments allowed. Syntax errors name the file, line and column.
Json ParseContentFile(const std::filesystem::path& file);
Json ParseContentText(const std::string& text, const std::string& fileLabel);

// A readable dump of an object subtree with every designer field (debugging, round-trip checks).
Json DumpObject(const GameObject& object);

} // namespace Engine
