#pragma once
#include "Engine/Core/Math.h"

#include "Engine/Backend/Gl/GlApi.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine::UI {
class Sprite;
}

namespace Engine::Gl {

// Where a picture sits in the atlas: its page and its texture coordinates (v0 is the picture's top row).
struct AtlasRegion {
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0; // pixels
};

// A picture as the atlas keeps it: premultiplied and surrounded by its gutter (copies of its edge pixels).
struct PreparedPicture {
    int width = 0, height = 0; // the picture's own size, without the gutter
    std::vector<unsigned char> rgba;
};

// Every picture the renderer draws (the font's glyphs, the sprites' image files, generated shapes) packed
// into a few large RGBA pages with premultiplied alpha, so the interface batches break only when a page
// changes. Plain colour quads share any page's batch through a texture coordinate that means white.
//
// Texture coordinates are fractions of the page's full size, but a page's texture only covers the part
// pictures reach (from 512x512, doubling, keeping its pixels where they were): a first frame uploads
// megabytes less. The shaders multiply coordinates by the scale Bind returns; with power-of-two ratios that
// is exact, so a picture samples the same texels whatever size its page has grown to. Pictures wait in
// memory until their page is next bound, so the ones added before a frame go up in one texture of the
// right size, with no copy of a smaller one.
class TextureAtlas {
public:
    static constexpr int PageSize = 2048;
    static constexpr int FirstTextureSize = 512;
    static constexpr int Gutter = 2; // edge pixels repeated around each picture so filtering never bleeds

    TextureAtlas() = default;
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Copies straight-alpha RGBA pixels (rows top first) into a page; empty when the picture is larger than
    // the driver allows. It reaches the texture when the page is next bound.
    std::optional<AtlasRegion> Add(const unsigned char* rgba, int width, int height);
    // The same for a picture prepared beforehand, which it keeps without a copy.
    std::optional<AtlasRegion> Add(PreparedPicture picture);
    // What Add stores of straight-alpha RGBA pixels. It calls no OpenGL, so a thread that makes a picture
    // (a font's glyphs) prepares it there and the GL thread only places it.
    static PreparedPicture Prepare(const unsigned char* rgba, int width, int height);
    // Binds the page's texture to GL_TEXTURE_2D of the active unit, first uploading the pictures added
    // since (the texture may be replaced by a larger one), and returns the factor from a region's
    // coordinates to the texture's (the shaders' uAtlasScale).
    Vector2 Bind(int page);
    int PageCount() const { return static_cast<int>(_pages.size()); }
    // The size of the page's texture in pixels (at most the page's full size; 0 before its first bind).
    int TextureWidth(int page) const { return _pages[static_cast<size_t>(page)].textureWidth; }
    int TextureHeight(int page) const { return _pages[static_cast<size_t>(page)].textureHeight; }
    // The texture coordinate of flat colour (the quad shaders read a negative u as white).
    Vector2 WhiteUv(int page) const;
    // Makes the first page (the renderer samples it from the first frame).
    void EnsurePage();

private:
    struct Waiting {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<unsigned char> rgba; // premultiplied, with its gutter
    };
    struct Page {
        GLuint texture = 0;
        int width = 0, height = 0;               // the space pictures are packed into
        int textureWidth = 0, textureHeight = 0; // what the texture holds of it, from the top-left
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
        std::vector<Waiting> waiting; // added, not yet uploaded
    };
    int NewPage(int minWidth, int minHeight);
    // Makes or grows the page's texture until it holds the pixels up to (right, bottom).
    void Cover(Page& page, int right, int bottom);
    void Upload(Page& page);
    bool Fits(const Page& page, int w, int h) const;
    std::vector<Page> _pages;
};

// The image files of the content folder, decoded with stb_image and placed in the atlas once per file.
// A file that is missing, undecodable or outside the content folder logs one error naming it and stays
// unavailable: callers draw their flat colour instead.
class ImageCache {
public:
    explicit ImageCache(TextureAtlas& atlas) : _atlas(atlas) {}
    TextureAtlas& Atlas() { return _atlas; }

    // An image file by its path relative to the content folder; null when it cannot be used.
    const AtlasRegion* Image(const std::string& relativePath);

    // A sprite's picture: its file, cut to its rect (x, y, width, height in pixels from the bottom-left of
    // the file; zero size takes the whole file). A rect outside the file logs an error once and is clamped.
    struct SpriteRegion {
        AtlasRegion region;
        Vector2 pixelSize; // the cut's size in texture pixels
    };
    std::optional<SpriteRegion> ForSprite(const UI::Sprite& sprite);

    // A name as designers give it to world sprites and arrows: a sprite asset's name, else an image file
    // relative to the content folder. Empty (with one error naming it) when it is neither.
    std::optional<SpriteRegion> ForName(const std::string& name);

    // Where image files are looked up; the content database's folder unless set.
    void SetContentDirectory(std::filesystem::path dir) { _contentDir = std::move(dir); }
    std::filesystem::path ContentDirectory() const;

private:
    TextureAtlas& _atlas;
    std::filesystem::path _contentDir;
    std::unordered_map<std::string, std::optional<AtlasRegion>> _images; // empty: failed, reported
    std::unordered_set<std::string> _reported; // sprite cuts and names already logged as wrong
};

} // namespace Engine::Gl
