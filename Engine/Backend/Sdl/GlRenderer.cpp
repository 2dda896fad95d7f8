/*
 * Draws a frame in layers: sky, world, target arrows, then the interface, each painted over the
 * one before. Meshes and line ribbons are drawn directly from buffers that Upload fills, while
 * flat and textured quads are collected in two batches, _quads in screen pixels and _world in
 * world space. A batch holds vertices for one atlas page, so it is drawn when the page changes and
 * again when its stage ends. Both flushes switch to premultiplied blending and then put
 * straight-alpha blending back for the meshes. Initialise has to succeed before Render, and the GL
 * context must be current for both and for the destructor.
 */
#include "Engine/Backend/Sdl/GlRenderer.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/TargetIndicator.h"
#include "Engine/Render/TextAndSprites.h"
#include "Engine/UI/DrawList.h"
#include "Engine/UI/Graphic.h"

#include <algorithm>
#include <cmath>

namespace Engine::Gl {

namespace {
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Color Mix(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}
} // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (_font.Loaded()) UI::Text::SetMeasurer({}); // the measurer reads this renderer's font
    for (auto& [mesh, gpu] : _meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    // The scratch mesh is not an entry of _meshes, so it is released separately; it has no buffers
    // until the first dynamic upload.
    if (_scratch.vao) {
        glDeleteVertexArrays(1, &_scratch.vao);
        glDeleteBuffers(1, &_scratch.vbo);
        glDeleteBuffers(1, &_scratch.ibo);
    }
    if (_quadVao) glDeleteVertexArrays(1, &_quadVao);
    if (_quadVbo) glDeleteBuffers(1, &_quadVbo);
    if (_worldVao) glDeleteVertexArrays(1, &_worldVao);
    if (_worldVbo) glDeleteBuffers(1, &_worldVbo);
}

bool GlRenderer::Initialise(std::string& error) {
    if (!_lit.Build(kLitVertex, kLitFragment, error)) return false;
    if (!_quad.Build(kQuadVertex, kQuadFragment, error)) return false;
    if (!_sprite.Build(kSpriteVertex, kQuadFragment, error)) return false;
    // Made before the font loads, so page 0 exists even when that fails: DrawSky uses it in every
    // frame without checking.
    _atlas.EnsurePage();
    std::string fontError;
    // A font that fails to load is not fatal. PushText returns early while no font is loaded, and
    // the text measurer is left as it was.
    if (!_font.Load(kDefaultFont, _atlas, fontError))
        Log::Warning("Text is drawn without a font: {}", fontError);
    // Text layouts measure with the real glyph widths.
    if (_font.Loaded())
        UI::Text::SetMeasurer([this](const UI::Text& t) {
            // The measurer captures this renderer, which therefore has to stay at the same address
            // until the destructor clears it.
            float size = static_cast<float>(t.fontSize);
            return Vector2(_font.LineWidth(t.GetText(), size), _font.LineHeight(size));
        });
    glGenVertexArrays(1, &_quadVao);
    glGenBuffers(1, &_quadVbo);
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glEnableVertexAttribArray(0);
    // The offsets are bytes into QuadVertex: two position floats at 0, two texture coordinates at
    // 8, four colour floats at 16. Reordering the struct means changing these with it.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(16));
    glGenVertexArrays(1, &_worldVao);
    glGenBuffers(1, &_worldVbo);
    glBindVertexArray(_worldVao);
    glBindBuffer(GL_ARRAY_BUFFER, _worldVbo);
    glEnableVertexAttribArray(0);
    // The same layout with a third position float, which moves the texture coordinates to byte 12
    // and the colour to byte 20.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(20));
    glBindVertexArray(0);
    return true;
}

// Puts a mesh into GPU buffers and returns them. A static mesh keeps its own buffers, found by the
// mesh's address; all dynamic ones share _scratch, so a result for a dynamic mesh has to be drawn
// before the next dynamic call overwrites it.
const GlRenderer::GpuMesh& GlRenderer::Upload(const Render::Mesh& mesh, bool dynamic) {
    GpuMesh* gpu = &_scratch;
    if (!dynamic) {
        auto it = _meshes.find(&mesh);
        // An address alone does not show that the contents are unchanged, so the serial and the
        // vertex count must match too. A change to the indices alone is noticed only through a new
        // serial.
        if (it != _meshes.end() && it->second.serial == mesh.serial.Value() &&
            it->second.vertexCount == mesh.positions.size())
            return it->second;
        gpu = &_meshes[&mesh];
        gpu->serial = mesh.serial.Value();
    }
    // The GL objects are made once; a later upload refills them under the same names.
    if (!gpu->vao) {
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ibo);
    }
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 6);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3& p = mesh.positions[i];
        // Vertices without a normal of their own get one pointing up, so a mesh with a short or
        // empty normal list can still be uploaded.
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this has to happen while gpu->vao is
    // bound. The draw calls rely on it and bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    gpu->indexCount = static_cast<GLsizei>(mesh.indices.size());
    gpu->vertexCount = mesh.positions.size();
    return *gpu;
}

void GlRenderer::Render(int width, int height) {
    _stats = {};
    // Kept because UsePage may have to flush in the middle of a stage, where no size is passed to
    // it.
    _width = width;
    _height = height;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSky(width, height);
    DrawWorld(width, height);
    DrawArrows(width, height);
    DrawInterface(width, height);
}

void GlRenderer::DrawSky(int width, int height) {
    // The sky material's colour at the top fading to a lighter horizon; else the camera's background.
    Render::Camera* camera = Render::Camera::Main();
    Color top = camera ? camera->backgroundColor : Color(0.19f, 0.3f, 0.47f, 1);
    if (Render::Material* sky = Render::RenderSettings::Skybox()) top = sky->GetColor();
    Color bottom = Mix(top, Color::White(), 0.55f);
    // The colours may come with any alpha; the sky is made opaque.
    top.a = bottom.a = 1;
    float w = static_cast<float>(width), h = static_cast<float>(height);
    UsePage(0);
    Vector2 white = _atlas.WhiteUv(0);
    // Two triangles cover the screen with y = 0 at the bottom edge. All corners share the white
    // coordinate, so only the vertex colours vary.
    PushVertex(0, 0, white.x, white.y, bottom);
    PushVertex(w, 0, white.x, white.y, bottom);
    PushVertex(w, h, white.x, white.y, top);
    PushVertex(0, 0, white.x, white.y, bottom);
    PushVertex(w, h, white.x, white.y, top);
    PushVertex(0, h, white.x, white.y, top);
    // The sky cannot wait in the batch: meshes are drawn at once, and a later flush would paint it
    // over them.
    FlushQuads(width, height);
}

// Draws what the main camera sees, and nothing without one. Meshes and ribbons come first and
// write depth, then particles and sprites test against that depth without writing it, and labels
// go on top with the depth test off.
void GlRenderer::DrawWorld(int width, int height) {
    Render::Camera* camera = Render::Camera::Main();
    if (!camera) return;
    // Applied right to left: world to camera space first, then the projection.
    Matrix4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(_lit.Id());
    glUniformMatrix4fv(_lit.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    Vector3 light = glm::normalize(Vector3(-0.4f, -1.0f, 0.5f));
    glUniform3f(_lit.Uniform("uLightDirection"), light.x, light.y, light.z);
    Color ambient = Render::RenderSettings::AmbientColor();
    // The added 0.15 is a floor: a black ambient setting still sends 0.15 in each channel.
    glUniform3f(_lit.Uniform("uAmbient"), ambient.r + 0.15f, ambient.g + 0.15f, ambient.b + 0.15f);
    // These locations belong to _lit and glUniform acts on the current program, so no other
    // program may be selected until the last ribbon is drawn. That is one reason why the sprite
    // batch comes later.
    GLint modelLoc = _lit.Uniform("uModel");
    GLint colorLoc = _lit.Uniform("uColor");

    for (Render::MeshRenderer* renderer : FindObjectsOfType<Render::MeshRenderer>()) {
        if (!renderer->IsActiveAndEnabled()) continue;
        auto* filter = renderer->GetGameObject().GetComponent<Render::MeshFilter>();
        if (!filter) continue;
        const Render::Mesh& mesh = filter->GetMesh();
        if (mesh.Empty()) continue;
        // Generated meshes take the scratch buffers and are uploaded again every frame; other
        // kinds are uploaded only when they change.
        const GpuMesh& gpu = Upload(mesh, filter->kind == Render::MeshKind::Generated);
        Matrix4 model = renderer->GetTransform().LocalToWorldMatrix();
        const Render::Material* material = renderer->RenderMaterial();
        Color c = material ? material->GetColor() : Color(0.8f, 0.8f, 0.8f, 1);
        glUniformMatrix4fv(modelLoc, 1, GL_FALSE, &model[0][0]);
        glUniform4f(colorLoc, c.r, c.g, c.b, c.a);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
        ++_stats.meshes;
    }

    // Lines and particles as camera-facing ribbons and squares, one generated mesh per kind.
    Vector3 toCamera = -camera->GetTransform().Forward();
    Matrix4 identity(1.0f);
    // Ribbon points are already in world space, so the matrix left by the last mesh has to be
    // replaced.
    glUniformMatrix4fv(modelLoc, 1, GL_FALSE, &identity[0][0]);
    for (Render::LineRenderer* line : FindObjectsOfType<Render::LineRenderer>()) {
        if (!line->IsActiveAndEnabled() || line->PositionCount() < 2) continue;
        Render::Mesh ribbon;
        auto points = line->WorldPositions();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            Vector3 dir = points[i + 1] - points[i];
            // A segment this short has no usable direction, and normalising it would give invalid
            // numbers.
            if (glm::length(dir) < 1e-6f) continue;
            // The cross product is perpendicular to both the segment and the view direction, which
            // turns the strip's flat side to the camera. Each side gets half the width: 0.2 puts
            // the edges 0.1 from the line.
            Vector3 side = glm::normalize(glm::cross(dir, toCamera)) * (line->width * 0.5f);
            ribbon.AddQuad(points[i] - side, points[i] + side, points[i + 1] + side, points[i + 1] - side,
                           toCamera);
        }
        if (ribbon.Empty()) continue;
        Color c = line->color;
        // The material's colour multiplies the line's. Its texture offset then swings the alpha
        // factor between 0.5 and 1: an offset of 0.25 gives a sine near 1 and the full alpha, 0.75
        // gives a sine near -1 and half of it.
        if (line->material)
            c = Color(c.r * line->material->GetColor().r, c.g * line->material->GetColor().g,
                      c.b * line->material->GetColor().b, c.a * line->material->GetColor().a);
        // Scrolling beams flicker with the material's texture offset.
        if (line->material) c.a *= 0.75f + 0.25f * std::sin(line->material->MainTextureOffset().x * 6.2831f);
        const GpuMesh& gpu = Upload(ribbon, true);
        glUniform4f(colorLoc, c.r, c.g, c.b, c.a);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
    }
    // Particles and world sprites: unlit pictures in one batch per atlas page, depth-tested but not
    // hiding each other.
    glDepthMask(GL_FALSE);
    _worldPage = 0;
    // Kept for PushWorldQuad, which flushes by itself when a picture lies on another page.
    _worldViewProjection = viewProjection;
    Vector3 up = camera->GetTransform().Up(), right = camera->GetTransform().Right();
    // Flat colour joins whichever page the batch is on.
    auto flat = [&] {
        // Read anew at each call, because a sprite may have moved the batch to another page. Both
        // corners of the region are the same point, so the whole quad samples white.
        Vector2 uv = _atlas.WhiteUv(_worldPage);
        return AtlasRegion{_worldPage, uv.x, uv.y, uv.x, uv.y, 1, 1};
    };
    for (Render::ParticleEffect* effect : FindObjectsOfType<Render::ParticleEffect>()) {
        if (!effect->IsAlive()) continue;
        for (const auto& p : effect->Particles()) {
            // This is half the square's side, and it shrinks to half its value over the particle's
            // life. With size 1 and progress 0.5 it is 0.75, so the square is 1.5 wide, and the
            // alpha below is halved.
            float s = p.size * (1.0f - 0.5f * p.Progress());
            Vector3 corners[4] = {p.position - right * s - up * s, p.position + right * s - up * s,
                                  p.position + right * s + up * s, p.position - right * s + up * s};
            Color c = p.color;
            c.a *= 1.0f - p.Progress();
            PushWorldQuad(corners, flat(), c, false, false);
        }
    }
    for (Render::SpriteRenderer* sprite : FindObjectsOfType<Render::SpriteRenderer>()) {
        if (!sprite->IsActiveAndEnabled()) continue;
        // A flat picture in the object's XY plane, centred on it.
        const Matrix4 model = sprite->GetTransform().LocalToWorldMatrix();
        float hx = sprite->size.x * 0.5f, hy = sprite->size.y * 0.5f;
        Vector3 corners[4] = {Vector3(model * Vector4(-hx, -hy, 0, 1)),
                              Vector3(model * Vector4(hx, -hy, 0, 1)), Vector3(model * Vector4(hx, hy, 0, 1)),
                              Vector3(model * Vector4(-hx, hy, 0, 1))};
        auto picture = _images.ForName(sprite->Sprite());
        // A sprite whose picture cannot be used becomes a flat quad in its own colour, on the
        // current page and so without a flush.
        AtlasRegion region = picture ? picture->region : flat();
        PushWorldQuad(corners, region, sprite->GetColor(), sprite->flipX, sprite->flipY);
    }
    // The batch must be drawn before the depth state below changes, or its quads would ignore the
    // meshes in front of them.
    FlushWorld(viewProjection);
    // glClear obeys the depth mask, so leaving it off would stop the next frame's depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);

    // World-space labels, projected and drawn with the interface's font.
    for (Render::WorldText* label : FindObjectsOfType<Render::WorldText>()) {
        if (!label->IsActiveAndEnabled() || label->Text().empty()) continue;
        Vector3 screen = camera->WorldToScreenPoint(label->GetTransform().Position());
        // Labels at or behind the near plane are dropped, which also keeps zero and negative
        // distances out of the division below for a near plane that is not negative.
        if (screen.z <= camera->nearClipPlane) continue;
        // The label's world height seen at its distance, in pixels.
        float pixelsPerUnit = static_cast<float>(height) /
                              (2.0f * screen.z * std::tan(camera->fieldOfView * Mathf::Deg2Rad * 0.5f));
        // With a height of 1080, a 60 degree field of view and a distance of 10, one unit spans
        // 1080 / 11.55, about 93.5 pixels, so a fontSize of 0.5 gives about 47. Far labels stop
        // shrinking at 8 pixels.
        float size = std::max(8.0f, label->fontSize * pixelsPerUnit);
        float scaleX = static_cast<float>(width) / std::max(1.0f, static_cast<float>(width));
        // Anchor 4 means middle row and centre column. The box serves only to centre the text on
        // the point; text wider than 1000 pixels is not clipped and sticks out equally on both
        // sides.
        PushText(label->Text(), screen.x * scaleX - 500, screen.y - size, 1000, size * 2, size, 4,
                 label->GetColor());
    }
    FlushQuads(width, height);
}

// Selects the page for the vertices pushed next, and has to be called before them. Quads already
// waiting for another page are drawn first, since one draw call samples one page; this also keeps
// the painting order.
void GlRenderer::UsePage(int page) {
    if (page != _quadPage && !_quads.empty()) FlushQuads(_width, _height);
    _quadPage = page;
}

// The result is tied to the page selected now, so it has to be fetched again after UsePage moves
// to another one.
AtlasRegion GlRenderer::White() const {
    Vector2 uv = _atlas.WhiteUv(_quadPage);
    return {_quadPage, uv.x, uv.y, uv.x, uv.y, 1, 1};
}

// Queues two triangles on the current page. Screen y grows upwards while v0 is the picture's top
// row, so the lower edge y0 takes v1 and the upper edge y1 takes v0.
void GlRenderer::PushQuad(float x0, float y0, float x1, float y1, const Color& c, float u0, float v0,
                          float u1, float v1) {
    _quads.push_back({x0, y0, u0, v1, c.r, c.g, c.b, c.a});
    _quads.push_back({x1, y0, u1, v1, c.r, c.g, c.b, c.a});
    _quads.push_back({x1, y1, u1, v0, c.r, c.g, c.b, c.a});
    _quads.push_back({x0, y0, u0, v1, c.r, c.g, c.b, c.a});
    _quads.push_back({x1, y1, u1, v0, c.r, c.g, c.b, c.a});
    _quads.push_back({x0, y1, u0, v0, c.r, c.g, c.b, c.a});
    ++_stats.quads;
}

// Lays text out in a box whose bottom-left corner is (x, y) and queues one quad per visible glyph.
// Lines are neither wrapped nor clipped to the box.
void GlRenderer::PushText(const std::string& text, float x, float y, float width, float height,
                          float fontSize, int anchor, const Color& color) {
    if (!_font.Loaded() || text.empty()) return;
    UsePage(_font.Page());
    // Lines split at '\n'; anchor is the TextAnchor order: rows upper/middle/lower, columns
    // left/centre/right.
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison includes the end of the text, so a trailing newline yields a last empty line:
    // "a\n" becomes "a" and "", and the block is two lines high.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float lineHeight = _font.LineHeight(fontSize);
    float block = lineHeight * static_cast<float>(lines.size());
    // For example, anchor 5 gives row 1 and column 2, which is middle right.
    int row = anchor / 3, column = anchor % 3;
    // The upper edge of the whole block. A block of 40 in a box of 100 starts at y + 70 in the
    // middle row, leaving 30 above and below.
    float top = row == 0 ? y + height : row == 1 ? y + (height + block) * 0.5f : y + block;
    float scale = fontSize / Font::BakeSize;
    for (size_t i = 0; i < lines.size(); ++i) {
        float lineWidth = _font.LineWidth(lines[i], fontSize);
        float pen = column == 0 ? x : column == 1 ? x + (width - lineWidth) * 0.5f : x + width - lineWidth;
        // From the line's top, go down by half the spare line height and then by the ascent. With
        // a line height of 24 and a font size of 20, the spare part is 2 pixels.
        float baseline = top - static_cast<float>(i) * lineHeight - _font.Ascent(fontSize) -
                         (lineHeight - fontSize) * 0.5f;
        for (unsigned cp : DecodeUtf8(lines[i])) {
            const Font::Glyph& g = _font.GlyphFor(cp);
            // A glyph without width draws nothing but still moves the pen. Glyph offsets grow
            // downwards from the baseline, so they are subtracted: y1 becomes the quad's lower
            // edge and y0 its upper one.
            if (g.x1 > g.x0)
                PushQuad(pen + g.x0 * scale, baseline - g.y1 * scale, pen + g.x1 * scale,
                         baseline - g.y0 * scale, color, g.u0, g.v0, g.u1, g.v1);
            pen += g.advance * scale;
        }
    }
}

void GlRenderer::FlushQuads(int width, int height) {
    if (_quads.empty()) return;
    glUseProgram(_quad.Id());
    // Atlas pages hold premultiplied colour, so the source is added as it is; multiplying by alpha
    // again would darken soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform2f(_quad.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_quad.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlas.PageTexture(_quadPage));
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_quads.size() * sizeof(QuadVertex)), _quads.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_quads.size()));
    glBindVertexArray(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ++_stats.drawCalls;
    _quads.clear();
}

// Queues a quad whose corners run bottom-left, bottom-right, top-right, top-left. A region on
// another page first draws the batch so far, so a caller only has to finish with FlushWorld.
void GlRenderer::PushWorldQuad(const Vector3 corners[4], const AtlasRegion& r, const Color& c, bool flipX,
                               bool flipY) {
    if (r.page != _worldPage && !_world.empty()) {
        FlushWorld(_worldViewProjection); // the batch so far was on another page
    }
    _worldPage = r.page;
    // Flipping swaps the texture coordinates and leaves the corners alone, so the quad keeps its
    // place and its winding.
    float u0 = flipX ? r.u1 : r.u0, u1 = flipX ? r.u0 : r.u1;
    float vBottom = flipY ? r.v0 : r.v1, vTop = flipY ? r.v1 : r.v0;
    auto v = [&](const Vector3& p, float u, float vv) {
        _world.push_back({p.x, p.y, p.z, u, vv, c.r, c.g, c.b, c.a});
    };
    v(corners[0], u0, vBottom);
    v(corners[1], u1, vBottom);
    v(corners[2], u1, vTop);
    v(corners[0], u0, vBottom);
    v(corners[2], u1, vTop);
    v(corners[3], u0, vTop);
}

// Draws and empties the world batch, leaving _sprite as the current program. Depth testing and the
// depth mask are the caller's to set.
void GlRenderer::FlushWorld(const Matrix4& viewProjection) {
    if (_world.empty()) return;
    glUseProgram(_sprite.Id());
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniformMatrix4fv(_sprite.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1i(_sprite.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlas.PageTexture(_worldPage));
    glBindVertexArray(_worldVao);
    glBindBuffer(GL_ARRAY_BUFFER, _worldVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_world.size() * sizeof(WorldVertex)), _world.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_world.size()));
    glBindVertexArray(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ++_stats.drawCalls;
    _world.clear();
}

namespace {
// The filled part of the unit square for a radial fill, as triangles (three points each) in square
// coordinates. The sweep turns about a corner (Radial90: origin 0 bottom-left, 1 top-left, 2 top-right,
// 3 bottom-right), an edge's middle (Radial180: 0 bottom, 1 left, 2 top, 3 right) or the centre (Radial360:
// starting towards 0 bottom, 1 right, 2 top, 3 left), clockwise or not, over the amount's share of its angle.
std::vector<Vector2> RadialFan(UI::FillMethod method, int origin, bool clockwise, float amount) {
    static const Vector2 corners90[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Angles are in degrees, anticlockwise from the right, and each is where a clockwise sweep
    // begins. At the bottom-left corner that is 90, straight up, turning down to 0.
    static const float start90[4] = {90, 0, -90, 180};
    static const Vector2 edges180[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float start180[4] = {180, 90, 0, -90};
    static const float start360[4] = {-90, 0, 90, 180};
    // Wraps any origin into 0..3, negative ones included: -1 becomes 3 and 5 becomes 1.
    int o = ((origin % 4) + 4) % 4;
    Vector2 c(0.5f, 0.5f);
    float start = start360[o], sweep = 360;
    if (method == UI::FillMethod::Radial90)
        c = corners90[o], start = start90[o], sweep = 90;
    else if (method == UI::FillMethod::Radial180)
        c = edges180[o], start = start180[o], sweep = 180;
    // Clockwise turns towards smaller angles from the start; the other way begins at the far end.
    float lo = clockwise ? start - sweep * amount : start - sweep;
    // From the bottom-left corner with an amount of 0.5, clockwise covers 45 to 90 degrees, and
    // the other way covers 0 to 45.
    float hi = clockwise ? start : start - sweep + sweep * amount;

    auto edgePoint = [&](float degrees) {
        Vector2 d(std::cos(degrees * Mathf::Deg2Rad), std::sin(degrees * Mathf::Deg2Rad));
        // The ray's length is the distance to the nearest side it meets. The starting 2 exceeds
        // the square's diagonal of about 1.41, so it only seeds the minimum. From the centre at 45
        // degrees, 0.5 / 0.707 gives 0.707 and the ray ends at (1, 1).
        float t = 2.0f;
        // The thresholds ignore components that are only rounding noise. From a corner at 90
        // degrees the cosine may come out slightly negative, and the side at distance 0 would then
        // pull the point back onto the pivot.
        if (d.x > 1e-5f) t = std::min(t, (1 - c.x) / d.x);
        if (d.x < -1e-5f) t = std::min(t, -c.x / d.x);
        if (d.y > 1e-5f) t = std::min(t, (1 - c.y) / d.y);
        if (d.y < -1e-5f) t = std::min(t, -c.y / d.y);
        return c + d * t;
    };
    struct Point {
        float angle;
        Vector2 p;
    };
    // The rim needs the square's corners that lie between both ends; joining the ends alone would
    // cut them off.
    std::vector<Point> rim{{lo, edgePoint(lo)}};
    for (const Vector2& corner : corners90) {
        Vector2 d = corner - c;
        // For Radial90 the pivot is itself a corner and has no direction from itself.
        if (glm::length(d) < 1e-5f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // atan2 returns -180 to 180, but the sweep may reach further. For the lower bound -270,
        // the top-left corner at 135 becomes -225 and can be compared with the range.
        while (a < lo)
            a += 360;
        while (a >= lo + 360)
            a -= 360;
        // Corners that fall on either end are left out, since they would only add triangles
        // without area.
        if (a > lo + 1e-3f && a < hi - 1e-3f) rim.push_back({a, corner});
    }
    rim.push_back({hi, edgePoint(hi)});
    // corners90 is not in angle order, so the corners are sorted; the two ends already stand in
    // their places.
    std::sort(rim.begin() + 1, rim.end() - 1,
              [](const Point& a, const Point& b) { return a.angle < b.angle; });
    std::vector<Vector2> out;
    for (size_t i = 0; i + 1 < rim.size(); ++i)
        out.insert(out.end(), {c, rim[i].p, rim[i + 1].p});
    return out;
}
} // namespace

void GlRenderer::DrawArrows(int width, int height) {
    std::vector<Render::TargetIndicator*> markers = Render::IndicatorSystem::Visible();
    if (markers.empty()) return;
    // 7% of the shorter side, at least 24 pixels: about 76 on a 1920x1080 screen.
    float size = std::max(24.0f, 0.07f * static_cast<float>(std::min(width, height)));
    for (Render::TargetIndicator* marker : markers) {
        Vector2 p = marker->ArrowPosition();
        float angle = marker->ArrowAngle() * Mathf::Deg2Rad;
        // d points along the arrow, and n is d turned a quarter anticlockwise.
        Vector2 d(std::cos(angle), std::sin(angle)), n(-d.y, d.x);
        if (!marker->arrowSprite.empty()) {
            if (auto picture = _images.ForName(marker->arrowSprite)) {
                // The picture points right; its longer side spans the arrow's size.
                UsePage(picture->region.page);
                const AtlasRegion& r = picture->region;
                // The longer side is scaled to size and the other follows: at a size of 76, a
                // 64x32 picture becomes 76x38. The inner 1 prevents a division by zero.
                float k = size / std::max(1.0f, std::max(picture->pixelSize.x, picture->pixelSize.y));
                Vector2 hx = d * (picture->pixelSize.x * k * 0.5f),
                        hy = n * (picture->pixelSize.y * k * 0.5f);
                Vector2 bl = p - hx - hy, br = p + hx - hy, tr = p + hx + hy, tl = p - hx + hy;
                PushVertex(bl.x, bl.y, r.u0, r.v1, marker->color);
                PushVertex(br.x, br.y, r.u1, r.v1, marker->color);
                PushVertex(tr.x, tr.y, r.u1, r.v0, marker->color);
                PushVertex(bl.x, bl.y, r.u0, r.v1, marker->color);
                PushVertex(tr.x, tr.y, r.u1, r.v0, marker->color);
                PushVertex(tl.x, tl.y, r.u0, r.v0, marker->color);
                continue;
            }
        }
        // A triangle pointing at the target over a darker rim, so it reads on any background.
        AtlasRegion white = White();
        // The tip lies 0.55 s ahead of the position and the base 0.45 s behind it, so the triangle
        // is s long and s wide.
        auto triangle = [&](float s, const Color& c) {
            Vector2 tip = p + d * (0.55f * s), back = p - d * (0.45f * s);
            Vector2 left = back + n * (0.5f * s), right = back - n * (0.5f * s);
            PushVertex(tip.x, tip.y, white.u0, white.v0, c);
            PushVertex(left.x, left.y, white.u0, white.v0, c);
            PushVertex(right.x, right.y, white.u0, white.v0, c);
        };
        // The larger dark triangle must be queued first, because triangles in a batch are painted
        // in order.
        triangle(size * 1.3f, Color(0, 0, 0, 0.55f * marker->color.a));
        triangle(size, marker->color);
    }
    FlushQuads(width, height);
}

void GlRenderer::DrawImage(const UI::DrawItem& item, const UI::Image* image) {
    const Rect& r = item.screenRect;
    AtlasRegion region = White();
    // Stays zero unless a picture is found, which switches off the aspect, sliced and tiled
    // branches below and leaves flat colour.
    Vector2 pixels(0.0f);
    const UI::Sprite* sprite = image ? image->GetSprite() : nullptr;
    if (sprite)
        if (auto picture = _images.ForSprite(*sprite)) {
            UsePage(picture->region.page);
            region = picture->region;
            pixels = picture->pixelSize;
        }
    if (!image) {
        PushQuad(r.x, r.y, r.x + r.width, r.y + r.height, item.color, region);
        return;
    }
    float x0 = r.x, y0 = r.y, w = r.width, h = r.height;
    bool fits = image->type == UI::ImageType::Simple || image->type == UI::ImageType::Filled;
    if (image->preserveAspect && fits && pixels.x > 0 && pixels.y > 0 && w > 0 && h > 0) {
        // Fit the picture's shape inside the rectangle, centred.
        float aspect = pixels.x / pixels.y;
        // A square picture in a 200x100 rectangle has aspect 1, below the rectangle's 2: the width
        // becomes 100 and x0 moves right by 50.
        if (w / h > aspect) {
            x0 += (w - h * aspect) * 0.5f;
            w = h * aspect;
        } else {
            y0 += (h - w / aspect) * 0.5f;
            h = w / aspect;
        }
    }
    // A point of the rectangle in unit coordinates (from its bottom-left) and its place in the picture.
    auto vertex = [&](Vector2 s) {
        // v runs from v1 at the bottom to v0 at the top, because the unit coordinates start at the
        // bottom-left.
        PushVertex(x0 + s.x * w, y0 + s.y * h, region.u0 + s.x * (region.u1 - region.u0),
                   region.v1 + s.y * (region.v0 - region.v1), item.color);
    };
    // Position and texture are cut by the same unit range, so a partial fill uncovers the picture
    // instead of squeezing it.
    auto part = [&](float s0, float t0, float s1, float t1) {
        for (Vector2 s : {Vector2(s0, t0), Vector2(s1, t0), Vector2(s1, t1), Vector2(s0, t0), Vector2(s1, t1),
                          Vector2(s0, t1)})
            vertex(s);
        ++_stats.quads;
    };

    if (image->type == UI::ImageType::Sliced && sprite && pixels.x > 0 && pixels.y > 0 &&
        (sprite->border.x > 0 || sprite->border.y > 0 || sprite->border.z > 0 || sprite->border.w > 0)) {
        // Nine parts: the corners keep their pixel size (times the canvas scale), the edges and the middle
        // stretch. A rectangle smaller than its borders shrinks them alike.
        float scale = item.rect.width > 0 ? r.width / item.rect.width : 1.0f;
        Vector4 b = sprite->border;
        float left = b.x * scale, bottom = b.y * scale, right = b.z * scale, top = b.w * scale;
        // Borders of 30 and 30 in a width of 40 are multiplied by 2/3 and become 20 each; the
        // middle column is then empty and skipped.
        if (left + right > w && left + right > 0) {
            float k = w / (left + right);
            left *= k;
            right *= k;
        }
        if (bottom + top > h && bottom + top > 0) {
            float k = h / (bottom + top);
            bottom *= k;
            top *= k;
        }
        float xs[4] = {x0, x0 + left, x0 + w - right, x0 + w};
        float ys[4] = {y0, y0 + bottom, y0 + h - top, y0 + h};
        float du = region.u1 - region.u0, dv = region.v1 - region.v0;
        // Texture cuts use the unscaled border, as they count picture pixels: a border of 16 in a
        // picture 64 wide takes a quarter of the region. Screen size and shrinking do not affect
        // them.
        float us[4] = {region.u0, region.u0 + du * b.x / pixels.x, region.u1 - du * b.z / pixels.x,
                       region.u1};
        // Listed from bottom to top like ys, so the values go from v1 towards v0.
        float vs[4] = {region.v1, region.v1 - dv * b.y / pixels.y, region.v0 + dv * b.w / pixels.y,
                       region.v0};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                PushQuad(xs[i], ys[j], xs[i + 1], ys[j + 1], item.color, us[i], vs[j + 1], us[i + 1], vs[j]);
            }
        return;
    }

    if (image->type == UI::ImageType::Tiled && sprite && pixels.x > 0 && pixels.y > 0) {
        // The picture repeats at its native size from the bottom-left; the last row and column are cut.
        float scale = item.rect.width > 0 ? r.width / item.rect.width : 1.0f;
        // The sprite's own size is used when both its sides are set, else the picture's pixels.
        Vector2 native = sprite->size.x > 0 && sprite->size.y > 0 ? sprite->size : pixels;
        float tw = native.x * scale, th = native.y * scale;
        // Past a few thousand tiles the picture is too small to see repeat: stretch it instead.
        if (tw > 0.5f && th > 0.5f && (w / tw) * (h / th) <= 4096) {
            // The margin of 0.01 keeps rounding from adding a sliver of an extra tile at the far
            // edge.
            for (float ty = 0; ty < h - 0.01f; ty += th)
                for (float tx = 0; tx < w - 0.01f; tx += tw) {
                    // The share of the tile that still fits. With a width of 100 and tiles of 40,
                    // the third starts at 80 and gets 20 / 40, so half its width and half its
                    // texture range.
                    float cw = std::min(tw, w - tx) / tw, ch = std::min(th, h - ty) / th;
                    float u1 = region.u0 + (region.u1 - region.u0) * cw;
                    // A tile in the cut row keeps its bottom and loses its top, so v0 moves
                    // towards v1.
                    float v0 = region.v1 + (region.v0 - region.v1) * ch;
                    PushQuad(x0 + tx, y0 + ty, x0 + tx + tw * cw, y0 + ty + th * ch, item.color, region.u0,
                             v0, u1, region.v1);
                }
            return;
        }
    }

    if (image->type == UI::ImageType::Filled) {
        float f = image->FillAmount();
        if (f <= 0) return;
        switch (image->fillMethod) {
        case UI::FillMethod::Horizontal:
            // Origin 0 fills from the left, any other from the right: an amount of 0.25 then
            // covers 0.75 to 1. Vertical works alike, from the bottom or the top.
            if (image->fillOrigin == 0)
                part(0, 0, f, 1);
            else
                part(1 - f, 0, 1, 1);
            return;
        case UI::FillMethod::Vertical:
            if (image->fillOrigin == 0)
                part(0, 0, 1, f);
            else
                part(0, 1 - f, 1, 1);
            return;
        default:
            // A full radial fill is the plain rectangle, so two triangles are enough.
            if (f >= 1) {
                part(0, 0, 1, 1);
                return;
            }
            // The fan comes in unit coordinates, so vertex stretches it to the rectangle and the
            // angles follow the rectangle's shape.
            for (Vector2 s : RadialFan(image->fillMethod, image->fillOrigin, image->fillClockwise, f))
                vertex(s);
            ++_stats.quads;
            return;
        }
    }
    // Reached by simple images, sliced ones without borders, tiled ones that are stretched
    // instead, and other types left without a picture.
    part(0, 0, 1, 1);
}

// Paints the draw list in its own order, so later items cover earlier ones. Text and pictures
// share one batch, which breaks only where the page changes.
void GlRenderer::DrawInterface(int width, int height) {
    for (const UI::DrawItem& item : UI::CollectDrawList()) {
        if (item.color.a <= 0.001f) continue;
        const Rect& r = item.screenRect;
        if (auto* text = dynamic_cast<const UI::Text*>(item.graphic)) {
            // The ratio of pixels to canvas units, so the font size grows with the canvas. An item
            // without height keeps its size.
            float scale = item.rect.height > 0 ? r.height / item.rect.height : 1.0f;
            PushText(text->GetText(), r.x, r.y, r.width, r.height, static_cast<float>(text->fontSize) * scale,
                     static_cast<int>(text->alignment), item.color);
            continue;
        }
        // A graphic that is not an Image arrives here as null and is drawn as a flat rectangle in
        // its colour.
        DrawImage(item, dynamic_cast<const UI::Image*>(item.graphic));
    }
    FlushQuads(width, height);
}

} // namespace Engine::Gl
