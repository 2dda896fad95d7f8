#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Engine::UI {

// Checks of the files pictures and labels name, shared by the content checker and the renderer. Each
// answer is empty when the file can be used, else what is wrong with it (naming the file).

// A path relative to the content folder that stays inside it.
bool StaysInside(const std::filesystem::path& relative);

// An image file: inside the content folder, present, and decodable as a whole.
std::string ImageFileProblem(const std::filesystem::path& contentDir, const std::string& relative);

// A TrueType font's table directory and every table it lists lie inside the data (a truncated file
// fails this, and the rasteriser must never see it).
bool FontTablesInside(const std::vector<unsigned char>& data);
std::string FontFileProblem(const std::filesystem::path& contentDir, const std::string& relative);

} // namespace Engine::UI
