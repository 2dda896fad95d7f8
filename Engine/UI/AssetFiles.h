#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Engine::UI {

// Checks of the font files labels name, shared by the content checker and the renderer (images are
// checked by Engine/Content/ContentFiles.h). The answer is empty when the file can be used, else what is
// wrong with it (naming the file).

// A TrueType font's table directory and every table it lists lie inside the data (a truncated file
// fails this, and the rasteriser must never see it).
bool FontTablesInside(const std::vector<unsigned char>& data);
std::string FontFileProblem(const std::filesystem::path& contentDir, const std::string& relative);

} // namespace Engine::UI
