/*
 * Bakes the glyphs of a TrueType file into one single-channel texture and keeps a table of their
 * quads, measured in pixels at BakeSize. Load has to succeed before GlyphFor is called, since the
 * table is empty until then. Text goes through DecodeUtf8 to code points and from there to table
 * entries, whose sizes are scaled by fontSize / BakeSize.
 */
#include "Engine/Backend/Sdl/GlFont.h"

#include <fstream>
#include <iterator>

namespace Engine::Gl {

namespace {
constexpr int kFirst = 32;
constexpr int kCount = 224; // 32..255
constexpr int kAtlas = 1024;
} // namespace

Font::~Font() {
    if (_texture) glDeleteTextures(1, &_texture);
}

bool Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "the font " + file.string() + " cannot be read";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.size() < 12 || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "the font " + file.string() + " is not a TrueType font";
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Font units become pixels at BakeSize here, the same scale as the glyph quads.
    _ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, BakeSize);

    std::vector<unsigned char> bitmap(static_cast<size_t>(kAtlas) * kAtlas);
    _baked.resize(kCount);
    if (stbtt_BakeFontBitmap(data.data(), 0, BakeSize, bitmap.data(), kAtlas, kAtlas, kFirst, kCount, _baked.data()) == 0) {
        error = "the font " + file.string() + " could not be baked";
        return false;
    }
    _glyphs.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        // The pen restarts at zero for each glyph, so the stored corners are offsets from the pen,
        // with y growing downwards.
        stbtt_GetBakedQuad(_baked.data(), kAtlas, kAtlas, i, &x, &y, &q, 1);
        _glyphs[i] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, _baked[i].xadvance};
    }
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

const Font::Glyph& Font::GlyphFor(unsigned codepoint) const {
    // Anything outside 32..255, the replacement 0xFFFD included, shows as '?', which is entry 63 -
    // 32 = 31.
    if (codepoint < kFirst || codepoint >= kFirst + kCount) codepoint = '?';
    return _glyphs[codepoint - kFirst];
}

float Font::LineWidth(const std::string& text, float fontSize) const {
    if (_glyphs.empty()) return 0;
    float width = 0;
    for (unsigned c : DecodeUtf8(text)) width += GlyphFor(c).advance;
    return width * fontSize / BakeSize;
}

std::vector<unsigned> DecodeUtf8(const std::string& text) {
    std::vector<unsigned> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is handled like a bad lead byte.
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) |
        // 0x29 gives 0xE9.
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only one byte is skipped, so a valid character right behind it
        // is still found.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

} // namespace Engine::Gl
