#include "Engine/UI/AssetFiles.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace Engine::UI {

namespace {
std::uint32_t ReadBig(const std::vector<unsigned char>& d, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | d[at + static_cast<size_t>(i)];
    return v;
}

bool ReadAll(const std::filesystem::path& file, std::vector<unsigned char>& data) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

bool StaysInside(const std::filesystem::path& relative) {
    return !relative.empty() && !relative.is_absolute() &&
           std::none_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
}

std::string ImageFileProblem(const std::filesystem::path& contentDir, const std::string& relative) {
    if (!StaysInside(relative))
        return "the image file \"" + relative + "\" must be a path inside the content folder";
    std::vector<unsigned char> data;
    if (!ReadAll(contentDir / relative, data))
        return "the image file \"" + relative + "\" does not exist in " + contentDir.string();
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &channels, 4);
    if (!pixels) return "the image file \"" + relative + "\" is not a readable image (" + stbi_failure_reason() + ")";
    stbi_image_free(pixels);
    return {};
}

bool FontTablesInside(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    size_t tables = ReadBig(d, 4, 2);
    if (12 + 16 * tables > d.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        std::uint64_t offset = ReadBig(d, 12 + 16 * i + 8, 4), length = ReadBig(d, 12 + 16 * i + 12, 4);
        if (offset + length > d.size()) return false;
    }
    return tables > 0;
}

std::string FontFileProblem(const std::filesystem::path& contentDir, const std::string& relative) {
    if (!StaysInside(relative))
        return "the font file \"" + relative + "\" must be a path inside the content folder";
    std::vector<unsigned char> data;
    if (!ReadAll(contentDir / relative, data))
        return "the font file \"" + relative + "\" does not exist in " + contentDir.string();
    if (!FontTablesInside(data)) return "the font file \"" + relative + "\" is truncated or not a TrueType font";
    return {};
}

} // namespace Engine::UI
