#pragma once
#include "Engine/Core/Math.h"

#include <stb_truetype.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Engine::Gl {

class TextureAtlas;

// A font baked once (printable ASCII and Latin-1) into the renderer's atlas, scaled per label.
class Font {
public:
    static constexpr float BakeSize = 48.0f;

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
    float LineWidth(const std::string& text, float fontSize) const;
    float LineHeight(float fontSize) const { return fontSize * 1.2f; }
    float Ascent(float fontSize) const { return _ascent * fontSize / BakeSize; }

private:
    int _page = 0;
    std::vector<stbtt_bakedchar> _baked;
    std::vector<Glyph> _glyphs;
    float _ascent = BakeSize * 0.8f;
};

// Decodes UTF-8 into code points (invalid bytes become U+FFFD).
std::vector<unsigned> DecodeUtf8(const std::string& text);

} // namespace Engine::Gl
