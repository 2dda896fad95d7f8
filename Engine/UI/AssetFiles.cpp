/*
 * Checks a font file in steps, path first, then reading, then table bounds, and returns the
 * message of the first step that fails.
 */
#include "Engine/UI/AssetFiles.h"

#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentFiles.h"

#include <algorithm>
#include <cstdint>

namespace Engine::UI {

namespace {
// Unchecked: the caller must ensure at + bytes stays within d, with bytes at most 4.
std::uint32_t ReadBig(const std::vector<unsigned char>& d, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | d[at + static_cast<size_t>(i)];
    return v;
}

} // namespace

bool FontTablesInside(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    size_t tables = ReadBig(d, 4, 2);
    // Ten tables need 12 + 160 = 172 bytes; this keeps the record reads below in bounds.
    if (12 + 16 * tables > d.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        // 64-bit, since 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and pass.
        std::uint64_t offset = ReadBig(d, 12 + 16 * i + 8, 4), length = ReadBig(d, 12 + 16 * i + 12, 4);
        if (offset + length > d.size()) return false;
    }
    // An empty directory passes the loop untested, so it is refused here.
    return tables > 0;
}

std::string FontFileProblem(const std::filesystem::path& contentDir, const std::string& relative) {
    if (auto problem = ContentFileProblem(contentDir, relative)) return "the font file " + *problem;
    std::string bytes;
    try {
        bytes = ReadRegularFile(contentDir / relative);
    } catch (const ContentError& e) {
        return e.what();
    }
    if (!FontTablesInside(std::vector<unsigned char>(bytes.begin(), bytes.end())))
        return "the font file " + Quoted(relative) + " is truncated or not a TrueType font";
    return {};
}

} // namespace Engine::UI
