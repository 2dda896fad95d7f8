#include "Engine/Backend/Gl/GlRenderer.h"

#include "Engine/Content/ContentFiles.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/BlobShadow.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/TargetIndicator.h"
#include "Engine/Render/TextAndSprites.h"
#include "Engine/UI/AssetFiles.h"
#include "Engine/UI/DrawList.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/ImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace Engine::Gl {

namespace {
// The body font ships with the content (the browser has no system fonts); the system's DejaVu Sans
// stands in when it is missing.
constexpr const char* kBodyFont = "fonts/Lato-Regular.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Color Mix(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

// The sky's top colour: the sky material's, else the camera's background.
Color SkyTop(const Render::Camera* camera) {
    Color top = camera ? camera->backgroundColor : Color(0.19f, 0.3f, 0.47f, 1);
    if (Render::Material* sky = Render::RenderSettings::Skybox()) top = sky->GetColor();
    top.a = 1;
    return top;
}

// The horizon is lighter than the zenith; the fog fades the world into exactly this colour.
Color SkyHorizon(const Render::Camera* camera) {
    return Mix(SkyTop(camera), Color::White(), 0.55f);
}

// Fog begins a little past half of the visible world and is complete before the far ground ends.
constexpr float kFogEnd = 170.0f;
constexpr float kFogStartShare = 0.55f;

// A round patch, opaque in the middle and fading to nothing at the rim (premultiplied black).
std::vector<unsigned char> SoftDisc(int size) {
    std::vector<unsigned char> rgba(static_cast<size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            float a = std::min(1.0f, t * 1.8f);
            rgba[static_cast<size_t>((y * size + x) * 4 + 3)] = static_cast<unsigned char>(a * a * 255.0f);
        }
    return rgba;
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

void GlRenderer::BeginLoading() {
    if (_bodyFont.valid()) return;
    try {
        _bodyFont = std::async(std::launch::async, Font::Bake, _images.ContentDirectory() / kBodyFont);
    } catch (const std::system_error&) {
        // No thread to spare: Initialise bakes it.
    }
}

bool GlRenderer::Initialise(std::string& error) {
    // Only the interface's program: the sky and a splash screen draw with it alone.
    if (!_quad.Build(kQuadVertex, kQuadFragment, error)) return false;
    // Uniforms are found once, not by name in every frame.
    _quadAt = {_quad.Uniform("uScreen"), _quad.Uniform("uTexture"), _quad.Uniform("uAtlasScale")};
    _atlas.EnsurePage();
    std::string fontError, systemError;
    BakedFont body = _bodyFont.valid() ? _bodyFont.get() : Font::Bake(_images.ContentDirectory() / kBodyFont);
    if (!_font.Place(std::move(body), _atlas, fontError)) {
        Log::Warning("Body font: {}; using {}", fontError, kSystemFont);
        if (!_font.Load(kSystemFont, _atlas, systemError)) Log::Warning("Text is drawn without a font: {}", systemError);
    }
    // Text layouts measure with the real glyph widths of the font each label names.
    if (_font.Loaded())
        UI::Text::SetMeasurer([this](const UI::Text& t) {
            float size = static_cast<float>(t.fontSize);
            const Font& font = FontFor(t.font);
            return Vector2(font.LineWidth(t.GetText(), size), font.LineHeight(size));
        });
    glGenVertexArrays(1, &_quadVao);
    glGenBuffers(1, &_quadVbo);
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glEnableVertexAttribArray(0);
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
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(20));
    glBindVertexArray(0);
    return true;
}

void GlRenderer::PrepareWorldPrograms() {
    if (WorldProgramsPrepared()) return;
    if (_lit.Ensure()) {
        auto at = [this](const char* name) { return _lit.Uniform(name); };
        _litAt = {at("uModel"),    at("uViewProjection"), at("uColor"),         at("uSunDirection"),
                  at("uSunColor"), at("uSkyAmbient"),     at("uGroundAmbient"), at("uCameraPosition"),
                  at("uFogColor"), at("uFogRange")};
    }
    if (_sprite.Ensure())
        _spriteAt = {_sprite.Uniform("uViewProjection"), _sprite.Uniform("uTexture"),
                     _sprite.Uniform("uAtlasScale")};
}

const GlRenderer::GpuMesh& GlRenderer::Upload(const Render::Mesh& mesh, bool dynamic, std::uint64_t revision) {
    GpuMesh* gpu = &_scratch;
    if (revision != 0) {
        // Kept on the GPU until the filter reports a change (generated roads change as they grow).
        auto it = _meshes.find(&mesh);
        // The serial tells a new mesh from a freed one whose address it reuses.
        if (it != _meshes.end() && it->second.revision == revision && it->second.serial == mesh.serial.Value() &&
            it->second.vertexCount == mesh.positions.size())
            return it->second;
        gpu = &_meshes[&mesh];
        gpu->revision = revision;
        gpu->serial = mesh.serial.Value();
    }
    if (!gpu->vao) {
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ibo);
    }
    // Position, normal and colour per vertex; a mesh without colours is white, so the material's shows.
    constexpr size_t kFloats = 10;
    // One buffer kept across uploads: a mesh rebuilt every frame does not allocate its copy every frame.
    std::vector<float>& interleaved = _interleaved;
    interleaved.clear();
    interleaved.reserve(mesh.positions.size() * kFloats);
    const bool coloured = mesh.colors.size() == mesh.positions.size();
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3& p = mesh.positions[i];
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        Color c = coloured ? mesh.colors[i] : Color::White();
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
    }
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    constexpr GLsizei stride = kFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    gpu->indexCount = static_cast<GLsizei>(mesh.indices.size());
    gpu->vertexCount = mesh.positions.size();
    return *gpu;
}

void GlRenderer::Render(int width, int height) {
    _stats = {};
    _width = width;
    _height = height;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The first frame is on screen before the world's programs are compiled, unless it draws the world.
    if (_framesRendered > 0) PrepareWorldPrograms();
    ++_framesRendered;
    DrawSky(width, height);
    DrawWorld(width, height);
    DrawArrows(width, height);
    DrawInterface(width, height);
}

void GlRenderer::DrawSky(int width, int height) {
    // A vertical gradient from the horizon's colour up to the zenith's; below the horizon line the
    // horizon colour holds, which is where the fogged ground fades to.
    Render::Camera* camera = Render::Camera::Main();
    Color top = SkyTop(camera), horizon = SkyHorizon(camera);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    float horizonY = 0;
    if (camera) {
        Vector3 forward = camera->GetTransform().Forward();
        forward.y = 0;
        if (glm::length(forward) > 1e-4f) {
            Vector3 far = camera->GetTransform().Position() + glm::normalize(forward) * camera->farClipPlane;
            Vector3 screen = camera->WorldToScreenPoint(far);
            if (screen.z > 0) horizonY = std::clamp(screen.y * h / std::max(1.0f, h), 0.0f, h);
        }
    }
    UsePage(0);
    Vector2 white = _atlas.WhiteUv(0);
    auto band = [&](float y0, float y1, const Color& c0, const Color& c1) {
        if (y1 <= y0) return;
        PushVertex(0, y0, white.x, white.y, c0);
        PushVertex(w, y0, white.x, white.y, c0);
        PushVertex(w, y1, white.x, white.y, c1);
        PushVertex(0, y0, white.x, white.y, c0);
        PushVertex(w, y1, white.x, white.y, c1);
        PushVertex(0, y1, white.x, white.y, c1);
    };
    band(0, horizonY, horizon, horizon);
    band(horizonY, h, horizon, top);
    FlushQuads(width, height);
}

void GlRenderer::DrawWorld(int width, int height) {
    Render::Camera* camera = Render::Camera::Main();
    if (!camera) return;
    PrepareWorldPrograms();
    Matrix4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(_lit.Id());
    glUniformMatrix4fv(_litAt.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    // The sun stands behind and above the camera's left shoulder, about 35 degrees up, so the faces a
    // player sees are lit whichever way the road turns.
    Vector3 heading = camera->GetTransform().Forward();
    heading.y = 0;
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : Vector3(0, 0, 1);
    Vector3 side = -camera->GetTransform().Right(); // towards the camera's left
    side.y = 0;
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : Vector3(-heading.z, 0, heading.x);
    Vector3 towardsSun = glm::normalize(glm::normalize(-heading * 0.85f + side * 0.5f) * std::cos(glm::radians(35.0f)) +
                                        Vector3(0, std::sin(glm::radians(35.0f)), 0));
    glUniform3f(_litAt.sunDirection, -towardsSun.x, -towardsSun.y, -towardsSun.z);
    glUniform3f(_litAt.sunColor, 0.85f, 0.78f, 0.66f);
    Color ambient = Render::RenderSettings::AmbientColor();
    glUniform3f(_litAt.skyAmbient, ambient.r * 0.6f + 0.2f, ambient.g * 0.6f + 0.22f,
                ambient.b * 0.6f + 0.27f);
    glUniform3f(_litAt.groundAmbient, ambient.r * 0.45f + 0.18f, ambient.g * 0.4f + 0.14f,
                ambient.b * 0.34f + 0.08f);
    Vector3 eye = camera->GetTransform().Position();
    glUniform3f(_litAt.cameraPosition, eye.x, eye.y, eye.z);
    Color fog = SkyHorizon(camera);
    glUniform3f(_litAt.fogColor, fog.r, fog.g, fog.b);
    float fogEnd = std::min(camera->farClipPlane, kFogEnd);
    glUniform2f(_litAt.fogRange, fogEnd * kFogStartShare, fogEnd);
    GLint modelLoc = _litAt.model;
    GLint colorLoc = _litAt.color;
    // Without the lit program (its failure is logged) meshes and lines are left out; the rest still draws.
    const bool lit = _lit.Ready();

    _fading.clear();
    for (Render::MeshRenderer* renderer : FindObjectsOfType<Render::MeshRenderer>()) {
        if (!lit) break;
        if (!renderer->IsActiveAndEnabled()) continue;
        if (renderer->cameraFade.y > 0.0f) {
            const float depth = camera->WorldToViewportPoint(renderer->GetTransform().Position()).z;
            const float shown = Render::CameraFadeShown(renderer->cameraFade, depth);
            if (shown <= 0.0f) continue;
            if (shown < 1.0f) {
                _fading.push_back({renderer, shown, depth});
                continue;
            }
        }
        if (DrawMesh(*renderer, 1.0f)) ++_stats.meshes;
    }

    // Lines and particles as camera-facing ribbons and squares, one generated mesh per kind.
    Vector3 toCamera = -camera->GetTransform().Forward();
    Matrix4 identity(1.0f);
    glUniformMatrix4fv(modelLoc, 1, GL_FALSE, &identity[0][0]);
    for (Render::LineRenderer* line : FindObjectsOfType<Render::LineRenderer>()) {
        if (!lit) break;
        if (!line->IsActiveAndEnabled() || line->PositionCount() < 2) continue;
        Render::Mesh ribbon;
        auto points = line->WorldPositions();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            Vector3 dir = points[i + 1] - points[i];
            if (glm::length(dir) < 1e-6f) continue;
            Vector3 side = glm::normalize(glm::cross(dir, toCamera)) * (line->width * 0.5f);
            ribbon.AddQuad(points[i] - side, points[i] + side, points[i + 1] + side, points[i + 1] - side,
                           toCamera);
        }
        if (ribbon.Empty()) continue;
        Color c = line->color;
        if (line->material)
            c = Color(c.r * line->material->GetColor().r, c.g * line->material->GetColor().g,
                      c.b * line->material->GetColor().b, c.a * line->material->GetColor().a);
        // Scrolling beams flicker with the material's texture offset.
        if (line->material) c.a *= 0.75f + 0.25f * std::sin(line->material->MainTextureOffset().x * 6.2831f);
        const GpuMesh& gpu = Upload(ribbon, true, 0);
        glUniform4f(colorLoc, c.r, c.g, c.b, c.a);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
    }
    // Particles and world sprites: unlit pictures in one batch per atlas page, depth-tested but not
    // hiding each other.
    glDepthMask(GL_FALSE);
    _worldPage = 0;
    _worldViewProjection = viewProjection;
    Vector3 up = camera->GetTransform().Up(), right = camera->GetTransform().Right();
    // Flat colour joins whichever page the batch is on.
    auto flat = [&] {
        Vector2 uv = _atlas.WhiteUv(_worldPage);
        return AtlasRegion{_worldPage, uv.x, uv.y, uv.x, uv.y, 1, 1};
    };
    // Shadows first, so particles and pictures above them stay clear. Their disc joins the atlas with the
    // first world drawn: placed before the font, it would widen the first frame's texture to twice the
    // font's width.
    if (!_shadowDiscPlaced) {
        _shadowDiscPlaced = true;
        std::vector<unsigned char> disc = SoftDisc(64);
        if (auto region = _atlas.Add(disc.data(), 64, 64)) _shadowDisc = *region;
    }
    if (_shadowDisc.page >= 0)
        for (Render::BlobShadow* shadow : FindObjectsOfType<Render::BlobShadow>()) {
            if (!shadow->IsActiveAndEnabled()) continue;
            const Transform& t = shadow->GetTransform();
            Vector3 along = t.Forward();
            along.y = 0;
            along = glm::length(along) > 1e-4f ? glm::normalize(along) : Vector3(0, 0, 1);
            Vector3 across(along.z, 0, -along.x);
            Vector3 centre = t.Position();
            centre.y = shadow->groundHeight;
            Vector3 a = across * (shadow->size.x * 0.5f), b = along * (shadow->size.y * 0.5f);
            Vector3 corners[4] = {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
            PushWorldQuad(corners, _shadowDisc, Color(0.04f, 0.05f, 0.1f, shadow->opacity), false, false);
        }
    for (Render::ParticleEffect* effect : FindObjectsOfType<Render::ParticleEffect>()) {
        if (!effect->IsAlive()) continue;
        for (const auto& p : effect->Particles()) {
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
        AtlasRegion region = picture ? picture->region : flat();
        PushWorldQuad(corners, region, sprite->GetColor(), sprite->flipX, sprite->flipY);
    }
    FlushWorld(viewProjection);
    glDepthMask(GL_TRUE);
    DrawFadingMeshes();
    glDisable(GL_DEPTH_TEST);

    // World-space labels, projected and drawn with the interface's font.
    for (Render::WorldText* label : FindObjectsOfType<Render::WorldText>()) {
        if (!label->IsActiveAndEnabled() || label->Text().empty()) continue;
        Vector3 screen = camera->WorldToScreenPoint(label->GetTransform().Position());
        if (screen.z <= camera->nearClipPlane) continue;
        Color colour = label->GetColor();
        colour.a *= Render::CameraFadeShown(label->cameraFade, screen.z);
        if (colour.a <= 0.0f) continue;
        // The label's world height seen at its distance, in pixels.
        float pixelsPerUnit = static_cast<float>(height) /
                              (2.0f * screen.z * std::tan(camera->VerticalFieldOfView() * Mathf::Deg2Rad * 0.5f));
        float size = std::max(8.0f, label->fontSize * pixelsPerUnit);
        float scaleX = static_cast<float>(width) / std::max(1.0f, static_cast<float>(width));
        const float x = screen.x * scaleX - 500, y = screen.y - size;
        // A soft dark shadow, so a white label stays readable over white road lines and bright cars.
        Color shadow(0.0f, 0.0f, 0.0f, 0.35f * colour.a);
        for (float k : {1.0f, 0.5f})
            PushText(label->Text(), x + size * 0.06f * k, y - size * 0.06f * k, 1000, size * 2, size, 4, shadow,
                     FontFor(label->font));
        PushText(label->Text(), x, y, 1000, size * 2, size, 4, colour, FontFor(label->font));
    }
    FlushQuads(width, height);
}

bool GlRenderer::DrawMesh(const Render::MeshRenderer& renderer, float shown) {
    auto* filter = renderer.GetGameObject().GetComponent<Render::MeshFilter>();
    if (!filter) return false;
    const Render::Mesh& mesh = filter->GetMesh();
    if (mesh.Empty()) return false;
    // A model's part never changes and is shared by every object that names it: one upload for all.
    const bool shared = filter->kind == Render::MeshKind::Model && !filter->UsesFallback();
    const GpuMesh& gpu =
        Upload(mesh, filter->kind == Render::MeshKind::Generated, shared ? 1 : filter->Revision());
    Matrix4 model = renderer.GetTransform().LocalToWorldMatrix();
    const Render::Material* material = renderer.RenderMaterial();
    Color c = material ? material->GetColor() : Color(0.8f, 0.8f, 0.8f, 1);
    glUniformMatrix4fv(_litAt.model, 1, GL_FALSE, &model[0][0]);
    glUniform4f(_litAt.color, c.r, c.g, c.b, c.a * shown);
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    return true;
}

void GlRenderer::DrawFadingMeshes() {
    if (_fading.empty()) return;
    // Last in the world, so everything they stand in front of (shadows, beams, particles too) shows through
    // them; farthest first. Each marks its depth before it blends, so only its nearest surface shows and a
    // faded box does not show its inside.
    std::sort(_fading.begin(), _fading.end(),
              [](const Fading& a, const Fading& b) { return a.depth > b.depth; });
    glUseProgram(_lit.Id());
    for (const Fading& f : _fading) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        if (!DrawMesh(*f.renderer, f.shown)) continue;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        DrawMesh(*f.renderer, f.shown);
        ++_stats.meshes;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::UsePage(int page) {
    if (page != _quadPage && !_quads.empty()) FlushQuads(_width, _height);
    _quadPage = page;
}

AtlasRegion GlRenderer::White() const {
    Vector2 uv = _atlas.WhiteUv(_quadPage);
    return {_quadPage, uv.x, uv.y, uv.x, uv.y, 1, 1};
}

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

const Font& GlRenderer::FontFor(const std::string& name) {
    if (name.empty()) return _font;
    auto it = _fonts.find(name);
    if (it == _fonts.end()) {
        // Loaded on first use; a file that cannot be used is reported once and its labels keep the body font.
        auto font = std::make_unique<Font>();
        std::string error;
        const std::filesystem::path relative(name);
        if (auto problem = ContentFileProblem(_images.ContentDirectory(), name)) {
            Log::Error("Text font '{}': {}; its labels use the body font", name, *problem);
            font.reset();
        } else if (!font->Load(_images.ContentDirectory() / relative, _atlas, error)) {
            Log::Error("Text font '{}': {}; its labels use the body font", name, error);
            font.reset();
        }
        it = _fonts.emplace(name, std::move(font)).first;
    }
    return it->second ? *it->second : _font;
}

void GlRenderer::PushText(const std::string& text, float x, float y, float width, float height,
                          float fontSize, int anchor, const Color& color, const Font& font) {
    if (!font.Loaded() || text.empty()) return;
    UsePage(font.Page());
    // Lines split at '\n'; anchor is the TextAnchor order: rows upper/middle/lower, columns
    // left/centre/right.
    // Lines are views into the text, walked twice (count, then draw), so a label costs no allocation.
    const std::string_view all(text);
    auto forEachLine = [&](auto&& visit) {
        for (size_t start = 0, index = 0;; ++index) {
            const size_t nl = all.find('\n', start);
            visit(all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start), index);
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    };
    size_t lineCount = 0;
    forEachLine([&](std::string_view, size_t) { ++lineCount; });
    float lineHeight = font.LineHeight(fontSize);
    float block = lineHeight * static_cast<float>(lineCount);
    int row = anchor / 3, column = anchor % 3;
    float top = row == 0 ? y + height : row == 1 ? y + (height + block) * 0.5f : y + block;
    float scale = fontSize / Font::BakeSize;
    forEachLine([&](std::string_view line, size_t i) {
        float lineWidth = font.LineWidth(line, fontSize);
        float pen = column == 0 ? x : column == 1 ? x + (width - lineWidth) * 0.5f : x + width - lineWidth;
        float baseline = top - static_cast<float>(i) * lineHeight - font.Ascent(fontSize) -
                         (lineHeight - fontSize) * 0.5f;
        ForEachCodePoint(line, [&](unsigned cp) {
            const Font::Glyph& g = font.GlyphFor(cp);
            if (g.x1 > g.x0)
                PushQuad(pen + g.x0 * scale, baseline - g.y1 * scale, pen + g.x1 * scale,
                         baseline - g.y0 * scale, color, g.u0, g.v0, g.u1, g.v1);
            pen += g.advance * scale;
        });
    });
}

void GlRenderer::FlushQuads(int width, int height) {
    if (_quads.empty()) return;
    glUseProgram(_quad.Id());
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform2f(_quadAt.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_quadAt.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    const Vector2 quadScale = _atlas.Bind(_quadPage);
    glUniform2f(_quadAt.atlasScale, quadScale.x, quadScale.y);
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

void GlRenderer::PushWorldQuad(const Vector3 corners[4], const AtlasRegion& r, const Color& c, bool flipX,
                               bool flipY) {
    if (r.page != _worldPage && !_world.empty()) {
        FlushWorld(_worldViewProjection); // the batch so far was on another page
    }
    _worldPage = r.page;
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

void GlRenderer::FlushWorld(const Matrix4& viewProjection) {
    if (!_sprite.Ready()) _world.clear(); // its failure is logged; the pictures are left out
    if (_world.empty()) return;
    glUseProgram(_sprite.Id());
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniformMatrix4fv(_spriteAt.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1i(_spriteAt.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    const Vector2 worldScale = _atlas.Bind(_worldPage);
    glUniform2f(_spriteAt.atlasScale, worldScale.x, worldScale.y);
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

void GlRenderer::DrawArrows(int width, int height) {
    std::vector<Render::TargetIndicator*> markers = Render::IndicatorSystem::Visible();
    if (markers.empty()) return;
    float size = std::max(24.0f, 0.07f * static_cast<float>(std::min(width, height)));
    for (Render::TargetIndicator* marker : markers) {
        Vector2 p = marker->ArrowPosition();
        float angle = marker->ArrowAngle() * Mathf::Deg2Rad;
        Vector2 d(std::cos(angle), std::sin(angle)), n(-d.y, d.x);
        if (!marker->arrowSprite.empty()) {
            if (auto picture = _images.ForName(marker->arrowSprite)) {
                // The picture points right; its longer side spans the arrow's size.
                UsePage(picture->region.page);
                const AtlasRegion& r = picture->region;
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
        auto triangle = [&](float s, const Color& c) {
            Vector2 tip = p + d * (0.55f * s), back = p - d * (0.45f * s);
            Vector2 left = back + n * (0.5f * s), right = back - n * (0.5f * s);
            PushVertex(tip.x, tip.y, white.u0, white.v0, c);
            PushVertex(left.x, left.y, white.u0, white.v0, c);
            PushVertex(right.x, right.y, white.u0, white.v0, c);
        };
        triangle(size * 1.3f, Color(0, 0, 0, 0.55f * marker->color.a));
        triangle(size, marker->color);
    }
    FlushQuads(width, height);
}

void GlRenderer::DrawImage(const UI::DrawItem& item, const UI::Image* image) {
    const Rect& r = item.screenRect;
    AtlasRegion region = White();
    UI::ImagePicture picture;
    const UI::Sprite* sprite = image ? image->GetSprite() : nullptr;
    if (sprite)
        if (auto found = _images.ForSprite(*sprite)) {
            UsePage(found->region.page);
            region = found->region;
            picture = {found->pixelSize, sprite->border, sprite->size};
        }
    if (!image) {
        PushQuad(r.x, r.y, r.x + r.width, r.y + r.height, item.color, region);
        return;
    }
    float scale = item.rect.width > 0 ? r.width / item.rect.width : 1.0f;
    std::vector<UI::ImageVertex> triangles = UI::ImageGeometry(UI::ImageLook::Of(*image), r, scale, picture);
    // Picture coordinates count from the picture's bottom-left; the atlas stores its top row at v0.
    for (const UI::ImageVertex& v : triangles)
        PushVertex(v.x, v.y, region.u0 + v.s * (region.u1 - region.u0), region.v1 + v.t * (region.v0 - region.v1),
                   item.color);
    _stats.quads += static_cast<int>((triangles.size() + 5) / 6);
}

void GlRenderer::DrawInterface(int width, int height) {
    // Masked items draw through a scissor box; the batch so far is drawn before the box changes.
    bool scissor = false;
    Rect box;
    auto clipTo = [&](const UI::DrawItem& item) {
        const Rect& c = item.screenClip;
        if (item.clipped == scissor &&
            (!scissor || (c.x == box.x && c.y == box.y && c.width == box.width && c.height == box.height)))
            return;
        FlushQuads(width, height);
        scissor = item.clipped;
        box = c;
        if (!scissor) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const int x0 = static_cast<int>(std::lround(c.x)), y0 = static_cast<int>(std::lround(c.y));
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, std::max(0, static_cast<int>(std::lround(c.x + c.width)) - x0),
                  std::max(0, static_cast<int>(std::lround(c.y + c.height)) - y0));
    };
    for (const UI::DrawItem& item : UI::CollectDrawList()) {
        if (item.color.a <= 0.001f) continue;
        clipTo(item);
        const Rect& r = item.screenRect;
        if (auto* text = dynamic_cast<const UI::Text*>(item.graphic)) {
            float scale = item.rect.height > 0 ? r.height / item.rect.height : 1.0f;
            if (text->HasShadow()) {
                // Two passes, the near one stronger, read as a soft edge rather than a hard copy.
                Color shadow = text->shadowColor;
                shadow.a *= item.color.a * 0.5f;
                for (float k : {1.0f, 0.5f})
                    PushText(text->GetText(), r.x + text->shadowOffset.x * scale * k,
                             r.y + text->shadowOffset.y * scale * k, r.width, r.height,
                             static_cast<float>(text->fontSize) * scale, static_cast<int>(text->alignment), shadow,
                             FontFor(text->font));
            }
            PushText(text->GetText(), r.x, r.y, r.width, r.height, static_cast<float>(text->fontSize) * scale,
                     static_cast<int>(text->alignment), item.color, FontFor(text->font));
            continue;
        }
        DrawImage(item, dynamic_cast<const UI::Image*>(item.graphic));
    }
    FlushQuads(width, height);
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

} // namespace Engine::Gl
