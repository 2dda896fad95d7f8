#pragma once
#include "Engine/Backend/Gl/GlTextures.h"
#include "Engine/Core/Math.h"

#include <stb_truetype.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Gl {

// A font's glyphs rasterised at the bake size, not yet in an atlas. Baking reads the file and calls only
// stb_truetype (no OpenGL, no engine state), so it may run on any thread.
struct BakedFont {
    std::filesystem::path file;
    std::vector<stbtt_bakedchar> baked;
    PreparedPicture picture; // white with the coverage for alpha, as the atlas keeps it
    int rows = 0;
    float ascent = 0;
    std::string error; // not empty: the font could not be baked, and why
};

// A font baked once (printable ASCII and Latin-1) into the renderer's atlas, scaled per label.
class Font {
public:
    static constexpr float BakeSize = 48.0f;

    static BakedFont Bake(const std::filesystem::path& file);
    // Places baked glyphs in the atlas; false (with the reason) when the bake failed or they do not fit.
    bool Place(BakedFont baked, TextureAtlas& atlas, std::string& error);
    // Bakes the glyphs and places them in the atlas.
    bool Load(const std::filesystem::path& file, TextureAtlas& atlas, std::string& error);
    bool Loaded() const { return !_glyphs.empty(); }
    // The atlas page holding the glyphs.
    int Page() const { return _page; }

    struct Glyph {
        float x0, y0, x1, y1; // quad in pixels at bake size, y down from the baseline
        float u0, v0, u1, v1;
        float advance;
    };
    // The glyph of a code point (a box for ones the font lacks).
    const Glyph& GlyphFor(unsigned codepoint) const;
    // The width of a line at a font size, and the line height.
    float LineWidth(std::string_view text, float fontSize) const;
    float LineHeight(float fontSize) const { return fontSize * 1.2f; }
    float Ascent(float fontSize) const { return _ascent * fontSize / BakeSize; }

private:
    int _page = 0;
    std::vector<stbtt_bakedchar> _baked;
    std::vector<Glyph> _glyphs;
    float _ascent = BakeSize * 0.8f;
};

// Calls `visit` with each code point of UTF-8 text (invalid bytes become U+FFFD), without a buffer, so
// drawing a label each frame costs no allocation.
template <class Visit>
void ForEachCodePoint(std::string_view text, Visit&& visit) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            visit(0xFFFDu);
            ++i;
            continue;
        }
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        visit(ok ? cp : 0xFFFDu);
        i += ok ? extra + 1 : 1;
    }
}

// Decodes UTF-8 into code points (invalid bytes become U+FFFD).
std::vector<unsigned> DecodeUtf8(std::string_view text);

} // namespace Engine::Gl
