/*
 * Turns a font file into a table of glyph quads in two stages. Bake reads and rasterises the file
 * and hands any failure back as text in its result, so it can run through std::async; Place then
 * moves the picture into the atlas and fills the table. GlyphFor and LineWidth read that table, so
 * they depend on an earlier successful Place. Metrics stay in bake-size pixels and are scaled per
 * label.
 */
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

BakedFont Font::Bake(const std::filesystem::path& file) {
    BakedFont out;
    out.file = file;
    // Opened at the end so that tellg gives the size; seekg rewinds before the read.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        out.error = "the font " + file.string() + " cannot be read";
        return out;
    }
    // One read of the whole file (byte by byte through a stream iterator costs milliseconds at boot).
    const std::streamoff size = in.tellg();
    std::vector<unsigned char> data(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (size < 0 || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        out.error = "the font " + file.string() + " cannot be read";
        return out;
    }
    stbtt_fontinfo info;
    // Must come before the first stb_truetype call, because that library follows the offsets in
    // the file without range checks.
    if (!UI::FontTablesInside(data)) {
        out.error = "the font " + file.string() + " is truncated or not a TrueType font (its tables run past the end)";
        return out;
    }
    if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        out.error = "the font " + file.string() + " is not a TrueType font";
        return out;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Font units to bake pixels: with ascent 1500 and descent -500 the scale is 48 / 2000, giving
    // an ascent of 36.
    out.ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, BakeSize);

    std::vector<unsigned char> bitmap(static_cast<size_t>(kAtlas) * kAtlas);
    out.baked.resize(kCount);
    // Returns the first unused row, or a negative number when only some glyphs fit. The others
    // then keep the zeros from resize: an empty quad and no advance.
    int rows = stbtt_BakeFontBitmap(data.data(), 0, BakeSize, bitmap.data(), kAtlas, kAtlas, kFirst, kCount,
                                    out.baked.data());
    if (rows == 0) {
        out.baked.clear();
        out.error = "the font " + file.string() + " could not be baked";
        return out;
    }
    // Only the rows the glyphs use go to the atlas, as white with the coverage for alpha.
    if (rows < 0) rows = kAtlas;
    out.rows = rows;
    std::vector<unsigned char> rgba(static_cast<size_t>(kAtlas) * rows * 4);
    for (size_t i = 0; i < static_cast<size_t>(kAtlas) * rows; ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = bitmap[i];
    }
    // Premultiplied and padded here, on the baking thread, so placing the glyphs is only a move.
    out.picture = TextureAtlas::Prepare(rgba.data(), kAtlas, rows);
    return out;
}

bool Font::Load(const std::filesystem::path& file, TextureAtlas& atlas, std::string& error) {
    return Place(Bake(file), atlas, error);
}

// Members change only after the atlas accepts the picture, so a failure leaves a previously placed
// font usable.
bool Font::Place(BakedFont font, TextureAtlas& atlas, std::string& error) {
    if (!font.error.empty()) {
        error = std::move(font.error);
        return false;
    }
    std::optional<AtlasRegion> region = atlas.Add(std::move(font.picture));
    if (!region) {
        error = "the font " + font.file.string() + " does not fit the texture atlas";
        return false;
    }
    _page = region->page;
    _ascent = font.ascent;
    _baked = std::move(font.baked);
    const int rows = font.rows;
    // Baked texture coordinates are fractions of the bake bitmap; map them into the region.
    float su = (region->u1 - region->u0),
          sv = (region->v1 - region->v0) * static_cast<float>(kAtlas) / static_cast<float>(rows);
    // With 512 rows, a glyph at bitmap row 256 has t = 0.25; sv doubles it to 0.5, halfway down
    // the region.
    _glyphs.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        // x and y restart at 0 for each glyph, so the quad is relative to the pen; the advance is
        // stored separately.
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
    // Control codes and everything above 255 become '?', which keeps the index within the table.
    if (codepoint < kFirst || codepoint >= kFirst + kCount) codepoint = '?';
    return _glyphs[codepoint - kFirst];
}

float Font::LineWidth(std::string_view text, float fontSize) const {
    if (_glyphs.empty()) return 0;
    float width = 0;
    ForEachCodePoint(text, [&](unsigned c) { width += GlyphFor(c).advance; });
    // Advances adding up to 96 at bake size 48 give a width of 48 at font size 24.
    return width * fontSize / BakeSize;
}

std::vector<unsigned> DecodeUtf8(std::string_view text) {
    std::vector<unsigned> out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    ForEachCodePoint(text, [&](unsigned c) { out.push_back(c); });
    return out;
}

} // namespace Engine::Gl
