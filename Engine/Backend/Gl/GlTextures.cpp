/*
 * Packs pictures into shared atlas pages and loads the image files that fill them. ImageCache
 * decodes a file, hands its pixels to TextureAtlas::Add and remembers the region, or the failure,
 * by path; sprites are then cut out of that region. Add only reserves a place and queues the
 * padded pixels, and the texture is created, grown and filled when Bind is called. Regions are
 * fractions of the page's full size while its texture may still be smaller, so the scale Bind
 * returns must reach the shader along with them.
 */
#include "Engine/Backend/Gl/GlTextures.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentFiles.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Graphic.h"

#include <stb_image.h>

#include <algorithm>
#include <system_error>

namespace Engine::Gl {

namespace {
int MaxTextureSize() {
    GLint size = 0;
    // A failed query leaves size at 0, which selects the fallback.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? size : 2048;
}

// Premultiplies and surrounds the picture with copies of its edge pixels.
std::vector<unsigned char> Padded(const unsigned char* rgba, int w, int h, int gutter) {
    // The border stops linear filtering from mixing in a neighbouring picture at the edges. With a
    // gutter of 1, a 10x4 picture becomes 12x6, and column 11 repeats picture column 9.
    int pw = w + 2 * gutter, ph = h + 2 * gutter;
    std::vector<unsigned char> out(static_cast<size_t>(pw) * ph * 4);
    for (int y = 0; y < ph; ++y) {
        int sy = std::clamp(y - gutter, 0, h - 1);
        for (int x = 0; x < pw; ++x) {
            int sx = std::clamp(x - gutter, 0, w - 1);
            const unsigned char* s = rgba + (static_cast<size_t>(sy) * w + sx) * 4;
            unsigned char* d = &out[(static_cast<size_t>(y) * pw + x) * 4];
            unsigned a = s[3];
            // Adding 127 rounds to nearest instead of down: colour 100 at alpha 130 is 50.98 and
            // gives 51.
            d[0] = static_cast<unsigned char>((s[0] * a + 127) / 255);
            d[1] = static_cast<unsigned char>((s[1] * a + 127) / 255);
            d[2] = static_cast<unsigned char>((s[2] * a + 127) / 255);
            d[3] = static_cast<unsigned char>(a);
        }
    }
    return out;
}

} // namespace

TextureAtlas::~TextureAtlas() {
    for (Page& p : _pages)
        if (p.texture) glDeleteTextures(1, &p.texture);
}

void TextureAtlas::EnsurePage() {
    if (_pages.empty()) NewPage(PageSize, PageSize);
}

namespace {
// An empty texture of the size; its texels are defined only where pictures are copied in, and the shaders
// never sample elsewhere (each picture carries its own gutter).
GLuint NewTexture(int width, int height) {
    // The new texture is left bound to GL_TEXTURE_2D, replacing whatever was bound there.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The smallest power-of-two multiple of `from` that reaches `need`, at most `limit`.
int Doubled(int from, int need, int limit) {
    // `from` must be above zero or the doubling never ends. From 512, a need of 900 gives 1024;
    // with a limit of 3000, a need of 2500 overshoots to 4096 and is cut to 3000.
    int size = from;
    while (size < need && size < limit) size *= 2;
    return std::min(size, limit);
}
} // namespace

int TextureAtlas::NewPage(int minWidth, int minHeight) {
    Page page;
    page.width = std::max(PageSize, minWidth);
    page.height = std::max(PageSize, minHeight);
    // Adding a page can move the others in memory, so a Page reference taken earlier must not be
    // used afterwards.
    _pages.push_back(std::move(page)); // its texture is made at its first bind
    return static_cast<int>(_pages.size()) - 1;
}

void TextureAtlas::Cover(Page& page, int right, int bottom) {
    if (page.texture && right <= page.textureWidth && bottom <= page.textureHeight) return;
    // A page made for one oversized picture gets its whole texture at once: its coordinates then need no
    // scale that is not a power of two.
    const bool standard = page.width == PageSize && page.height == PageSize;
    // Starting from the present size means a texture never shrinks, and a side that is already big
    // enough keeps its length.
    const int fromWidth = std::max(standard ? FirstTextureSize : page.width, page.textureWidth);
    const int fromHeight = std::max(standard ? FirstTextureSize : page.height, page.textureHeight);
    const int width = Doubled(fromWidth, right, page.width), height = Doubled(fromHeight, bottom, page.height);
    GLuint grown = NewTexture(width, height);
    if (!page.texture) {
        page.texture = grown;
        page.textureWidth = width;
        page.textureHeight = height;
        return;
    }
    // The old texels go to the same place in the new texture, read back through a framebuffer (no copy
    // leaves the GPU). The caller's framebuffer bindings are left as they were.
    GLint readBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page.texture, 0);
    glBindTexture(GL_TEXTURE_2D, grown);
    // Copies from the framebuffer holding the old texture into the bound new one, so the old
    // texture can be deleted only after this. Regions already handed out stay valid, because they
    // are relative to the page and not to the texture.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, page.textureWidth, page.textureHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &page.texture);
    page.texture = grown;
    page.textureWidth = width;
    page.textureHeight = height;
}

void TextureAtlas::Upload(Page& page) {
    // Finds the far corner of all queued pictures, so the texture grows at most once per upload.
    int right = 0, bottom = 0;
    for (const Waiting& w : page.waiting) {
        right = std::max(right, w.x + w.width);
        bottom = std::max(bottom, w.y + w.height);
    }
    Cover(page, right, bottom);
    // Cover returns early without binding anything when the texture is already large enough.
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // Rows are tightly packed. Under an alignment of 8 left by other code, a row of 3 texels (12
    // bytes) would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const Waiting& w : page.waiting)
        glTexSubImage2D(GL_TEXTURE_2D, 0, w.x, w.y, w.width, w.height, GL_RGBA, GL_UNSIGNED_BYTE, w.rgba.data());
    // Releases the pixel copies and keeps the next Bind from sending them again.
    page.waiting.clear();
}

// Uploads anything queued, leaves the page's texture bound and returns page size over texture
// size. For a 2048 page whose texture is 512, that is 4: u 0.1 means page texel 204.8, and 0.4 of
// 512 is the same texel. The scale changes when the texture grows, so take it afresh from each
// Bind.
Vector2 TextureAtlas::Bind(int index) {
    Page& page = _pages[static_cast<size_t>(index)];
    if (!page.texture || !page.waiting.empty()) Upload(page);
    else glBindTexture(GL_TEXTURE_2D, page.texture);
    return {static_cast<float>(page.width) / static_cast<float>(page.textureWidth),
            static_cast<float>(page.height) / static_cast<float>(page.textureHeight)};
}

// Tries the rest of the current shelf first, then a new shelf beneath it. The sizes include the
// gutter.
bool TextureAtlas::Fits(const Page& page, int w, int h) const {
    if (page.shelfX + w <= page.width && page.shelfY + h <= page.height) return true;
    return w <= page.width && page.shelfY + page.shelfHeight + h <= page.height;
}

Vector2 TextureAtlas::WhiteUv(int) const {
    // The quad fragment stage treats a negative u as plain white and skips the fetch, so no page
    // needs white texels and the page number does not matter.
    return {-1.0f, -1.0f};
}

// Works only on its arguments, with no OpenGL and no page touched. A size of zero or less gives an
// empty picture, which Add refuses.
PreparedPicture TextureAtlas::Prepare(const unsigned char* rgba, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    return {width, height, Padded(rgba, width, height, Gutter)};
}

std::optional<AtlasRegion> TextureAtlas::Add(const unsigned char* rgba, int width, int height) {
    return Add(Prepare(rgba, width, height));
}

std::optional<AtlasRegion> TextureAtlas::Add(PreparedPicture picture) {
    const int width = picture.width, height = picture.height;
    int pw = width + 2 * Gutter, ph = height + 2 * Gutter;
    int limit = MaxTextureSize();
    if (width <= 0 || height <= 0 || pw > limit || ph > limit) return std::nullopt;
    // A buffer shorter than its stated size would make the later upload read past its end.
    if (picture.rgba.size() != static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4) return std::nullopt;
    EnsurePage();
    // Only the newest page is tried; room left on earlier pages is not used again.
    int index = static_cast<int>(_pages.size()) - 1;
    if (!Fits(_pages[static_cast<size_t>(index)], pw, ph)) index = NewPage(pw, ph);
    Page& page = _pages[static_cast<size_t>(index)];
    if (page.shelfX + pw > page.width || page.shelfY + ph > page.height) {
        // Next shelf.
        page.shelfY += page.shelfHeight;
        page.shelfX = 0;
        page.shelfHeight = 0;
    }
    int x = page.shelfX, y = page.shelfY;
    page.shelfX += pw;
    // The tallest picture sets the shelf's height, and so where the next shelf starts.
    page.shelfHeight = std::max(page.shelfHeight, ph);

    page.waiting.push_back({x, y, pw, ph, std::move(picture.rgba)});

    AtlasRegion r;
    r.page = index;
    r.width = width;
    r.height = height;
    // Dividing by the page's size, not the texture's, keeps the region constant as the texture
    // grows. The gutter is left out: at x 100 with a gutter of 2 on a 1024 page, a picture 50 wide
    // spans 102/1024 to 152/1024.
    float fw = static_cast<float>(page.width), fh = static_cast<float>(page.height);
    r.u0 = static_cast<float>(x + Gutter) / fw;
    r.v0 = static_cast<float>(y + Gutter) / fh;
    r.u1 = static_cast<float>(x + Gutter + width) / fw;
    r.v1 = static_cast<float>(y + Gutter + height) / fh;
    return r;
}

std::filesystem::path ImageCache::ContentDirectory() const {
    return _contentDir.empty() ? ContentDatabase::Get().ContentDirectory() : _contentDir;
}

const AtlasRegion* ImageCache::Image(const std::string& relativePath) {
    std::filesystem::path rel(relativePath);
    std::filesystem::path full = ContentDirectory() / rel;
    // Normalising makes different spellings of one path, such as "a/../b.png" and "b.png", share
    // an entry.
    std::string key = full.lexically_normal().string();
    if (auto it = _images.find(key); it != _images.end()) return it->second ? &*it->second : nullptr;

    auto fail = [&](const std::string& why) -> const AtlasRegion* {
        Log::Error("The image file {} cannot be drawn: {}", Quoted(relativePath), why);
        // An empty entry records the failure, so later requests return null without reading the
        // file or logging again.
        _images[key] = std::nullopt;
        return nullptr;
    };
    if (auto problem = ContentFileProblem(ContentDirectory(), relativePath)) return fail(*problem);
    std::string bytes;
    try {
        bytes = ReadRegularFile(full);
    } catch (const ContentError& e) {
        return fail(e.what());
    }
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return fail("the file is too large to be an image");
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return fail(std::string("it is not a readable image (") + stbi_failure_reason() + ")");
    std::optional<AtlasRegion> region = _atlas.Add(data, w, h);
    // Add has made its own padded copy by now, so the decoded pixels can go whether or not it
    // succeeded.
    stbi_image_free(data);
    if (!region) return fail(fmt::format("{}x{} pixels is larger than the renderer can hold", w, h));
    // The returned pointer refers to the entry stored in the cache, not to the local `region`.
    return &*(_images[key] = region);
}

std::optional<ImageCache::SpriteRegion> ImageCache::ForSprite(const UI::Sprite& sprite) {
    if (sprite.texture.empty()) {
        if (_reported.insert("sprite:" + sprite.Name()).second)
            Log::Error("Sprite \"{}\" names no image file (its texture is empty)", sprite.Name());
        return std::nullopt;
    }
    const AtlasRegion* image = Image(sprite.texture);
    if (!image) return std::nullopt;
    SpriteRegion out{*image, {static_cast<float>(image->width), static_cast<float>(image->height)}};
    float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    Vector4 cut = sprite.rect;
    // A rect without a positive width and height means the whole picture.
    if (cut.z <= 0 || cut.w <= 0) return out;
    // Clamp the cut to the file; say once when it had to be.
    float x0 = std::clamp(cut.x, 0.0f, w), y0 = std::clamp(cut.y, 0.0f, h);
    // For a file 100 pixels wide, a cut at x 90 with width 20 ends at 100 and keeps 10 pixels.
    float x1 = std::clamp(cut.x + cut.z, 0.0f, w), y1 = std::clamp(cut.y + cut.w, 0.0f, h);
    if ((x0 != cut.x || y0 != cut.y || x1 != cut.x + cut.z || y1 != cut.y + cut.w) &&
        _reported.insert("rect:" + sprite.Name() + "|" + sprite.texture).second)
        Log::Error("Sprite \"{}\": its rect [{}, {}, {}, {}] reaches outside {} ({}x{} pixels)",
                   sprite.Name(), cut.x, cut.y, cut.z, cut.w, sprite.texture, image->width, image->height);
    // Nothing is drawn when less than one pixel is left in either direction.
    if (x1 - x0 < 1 || y1 - y0 < 1) return std::nullopt;
    // The cut counts rows from the file's bottom; the atlas keeps the top row first.
    AtlasRegion& r = out.region;
    float du = image->u1 - image->u0, dv = image->v1 - image->v0;
    r.u0 = image->u0 + du * x0 / w;
    r.u1 = image->u0 + du * x1 / w;
    // In a file 64 rows high, a cut of y 0 and height 16 has y1 = 16, so v0 lies 48/64 of the way
    // down and v1 at the end: the bottom quarter. r.width and r.height still describe the whole
    // file; pixelSize carries the size of the cut.
    r.v0 = image->v0 + dv * (h - y1) / h;
    r.v1 = image->v0 + dv * (h - y0) / h;
    out.pixelSize = {x1 - x0, y1 - y0};
    return out;
}

std::optional<ImageCache::SpriteRegion> ImageCache::ForName(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // A sprite asset wins over an image file of the same name.
    if (auto* sprite = ContentDatabase::Get().FindAsset<UI::Sprite>(name)) return ForSprite(*sprite);
    // The lowercase copy serves only the extension test; Image gets the name as written, since
    // file systems may tell case apart.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bool looksLikeFile = lower.ends_with(".png") || lower.ends_with(".jpg") || lower.ends_with(".jpeg") ||
                         lower.ends_with(".tga") || lower.ends_with(".bmp");
    if (!looksLikeFile) {
        // insert reports true only the first time, so each name is logged once. The "name:" prefix
        // keeps these keys apart from the "sprite:" and "rect:" ones in the same set.
        if (_reported.insert("name:" + name).second)
            Log::Error("There is no sprite asset or image file named \"{}\" to draw", name);
        return std::nullopt;
    }
    const AtlasRegion* image = Image(name);
    if (!image) return std::nullopt;
    return SpriteRegion{*image, {static_cast<float>(image->width), static_cast<float>(image->height)}};
}

} // namespace Engine::Gl
