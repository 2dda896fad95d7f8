#include "Engine/Backend/Gl/GlFont.h"

#include "Engine/Backend/Gl/GlTextures.h"
#include "Engine/UI/AssetFiles.h"

#include <cstdint>
#include <fstream>

namespace Engine::Gl {

namespace {
constexpr int kFirst = 32;
constexpr int kCount = 224; // 32..255
constexpr int kAtlas = 1024;

} // namespace

bool Font::Load(const std::filesystem::path& file, TextureAtlas& atlas, std::string& error) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "the font " + file.string() + " cannot be read";
        return false;
    }
    // One read of the whole file (byte by byte through a stream iterator costs milliseconds at boot).
    const std::streamoff size = in.tellg();
    std::vector<unsigned char> data(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (size < 0 || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        error = "the font " + file.string() + " cannot be read";
        return false;
    }
    stbtt_fontinfo info;
    if (!UI::FontTablesInside(data)) {
        error = "the font " + file.string() + " is truncated or not a TrueType font (its tables run past the end)";
        return false;
    }
    if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "the font " + file.string() + " is not a TrueType font";
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    _ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, BakeSize);

    std::vector<unsigned char> bitmap(static_cast<size_t>(kAtlas) * kAtlas);
    _baked.resize(kCount);
    int rows = stbtt_BakeFontBitmap(data.data(), 0, BakeSize, bitmap.data(), kAtlas, kAtlas, kFirst, kCount,
                                    _baked.data());
    if (rows == 0) {
        error = "the font " + file.string() + " could not be baked";
        return false;
    }
    // Only the rows the glyphs use go to the atlas, as white with the coverage for alpha.
    if (rows < 0) rows = kAtlas;
    std::vector<unsigned char> rgba(static_cast<size_t>(kAtlas) * rows * 4);
    for (size_t i = 0; i < static_cast<size_t>(kAtlas) * rows; ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = bitmap[i];
    }
    std::optional<AtlasRegion> region = atlas.Add(rgba.data(), kAtlas, rows);
    if (!region) {
        error = "the font " + file.string() + " does not fit the texture atlas";
        return false;
    }
    _page = region->page;
    // Baked texture coordinates are fractions of the bake bitmap; map them into the region.
    float su = (region->u1 - region->u0),
          sv = (region->v1 - region->v0) * static_cast<float>(kAtlas) / static_cast<float>(rows);
    _glyphs.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetBakedQuad(_baked.data(), kAtlas, kAtlas, i, &x, &y, &q, 1);
        _glyphs[i] = {q.x0,
                      q.y0,
                      q.x1,
                      q.y1,
                      region->u0 + q.s0 * su,
                      region->v0 + q.t0 * sv,
                      region->u0 + q.s1 * su,
                      region->v0 + q.t1 * sv,
                      _baked[i].xadvance};
    }
    return true;
}

const Font::Glyph& Font::GlyphFor(unsigned codepoint) const {
    if (codepoint < kFirst || codepoint >= kFirst + kCount) codepoint = '?';
    return _glyphs[codepoint - kFirst];
}

float Font::LineWidth(const std::string& text, float fontSize) const {
    if (_glyphs.empty()) return 0;
    float width = 0;
    for (unsigned c : DecodeUtf8(text))
        width += GlyphFor(c).advance;
    return width * fontSize / BakeSize;
}

std::vector<unsigned> DecodeUtf8(const std::string& text) {
    std::vector<unsigned> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? extra + 1 : 1;
    }
    return out;
}

} // namespace Engine::Gl
