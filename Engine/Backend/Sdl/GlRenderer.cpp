#include "Engine/Backend/Sdl/GlRenderer.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/TextAndSprites.h"
#include "Engine/UI/DrawList.h"
#include "Engine/UI/Graphic.h"

#include <cmath>

namespace Engine::Gl {

namespace {
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
} // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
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
}

bool GlRenderer::Initialise(std::string& error) {
    if (!_lit.Build(kLitVertex, kLitFragment, error)) return false;
    if (!_quad.Build(kQuadVertex, kQuadFragment, error)) return false;
    std::string fontError;
    if (!_font.Load(kDefaultFont, fontError)) Log::Warning("Text is drawn without a font: {}", fontError);
    // Text layouts measure with the real glyph widths.
    if (_font.Loaded())
        UI::Text::SetMeasurer([this](const UI::Text& t) {
            float size = static_cast<float>(t.fontSize);
            return Vector2(_font.LineWidth(t.GetText(), size), _font.LineHeight(size));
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
    glBindVertexArray(0);
    return true;
}

const GlRenderer::GpuMesh& GlRenderer::Upload(const Render::Mesh& mesh, bool dynamic) {
    GpuMesh* gpu = &_scratch;
    if (!dynamic) {
        auto it = _meshes.find(&mesh);
        if (it != _meshes.end() && it->second.vertexCount == mesh.positions.size()) return it->second;
        gpu = &_meshes[&mesh];
    }
    if (!gpu->vao) {
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ibo);
    }
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 6);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3& p = mesh.positions[i];
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    gpu->indexCount = static_cast<GLsizei>(mesh.indices.size());
    gpu->vertexCount = mesh.positions.size();
    return *gpu;
}

void GlRenderer::Render(int width, int height) {
    _stats = {};
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSky(width, height);
    DrawWorld(width, height);
    DrawInterface(width, height);
}

void GlRenderer::DrawSky(int width, int height) {
    // The sky material's colour at the top fading to a lighter horizon; else the camera's background.
    Render::Camera* camera = Render::Camera::Main();
    Color top = camera ? camera->backgroundColor : Color(0.19f, 0.3f, 0.47f, 1);
    if (Render::Material* sky = Render::RenderSettings::Skybox()) top = sky->GetColor();
    Color bottom = Mix(top, Color::White(), 0.55f);
    top.a = bottom.a = 1;
    float w = static_cast<float>(width), h = static_cast<float>(height);
    _quads.push_back({0, 0, 0, 0, bottom.r, bottom.g, bottom.b, 1});
    _quads.push_back({w, 0, 0, 0, bottom.r, bottom.g, bottom.b, 1});
    _quads.push_back({w, h, 0, 0, top.r, top.g, top.b, 1});
    _quads.push_back({0, 0, 0, 0, bottom.r, bottom.g, bottom.b, 1});
    _quads.push_back({w, h, 0, 0, top.r, top.g, top.b, 1});
    _quads.push_back({0, h, 0, 0, top.r, top.g, top.b, 1});
    FlushQuads(width, height, false);
}

void GlRenderer::DrawWorld(int width, int height) {
    Render::Camera* camera = Render::Camera::Main();
    if (!camera) return;
    Matrix4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(_lit.Id());
    glUniformMatrix4fv(_lit.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    Vector3 light = glm::normalize(Vector3(-0.4f, -1.0f, 0.5f));
    glUniform3f(_lit.Uniform("uLightDirection"), light.x, light.y, light.z);
    Color ambient = Render::RenderSettings::AmbientColor();
    glUniform3f(_lit.Uniform("uAmbient"), ambient.r + 0.15f, ambient.g + 0.15f, ambient.b + 0.15f);
    GLint modelLoc = _lit.Uniform("uModel");
    GLint colorLoc = _lit.Uniform("uColor");

    for (Render::MeshRenderer* renderer : FindObjectsOfType<Render::MeshRenderer>()) {
        if (!renderer->IsActiveAndEnabled()) continue;
        auto* filter = renderer->GetGameObject().GetComponent<Render::MeshFilter>();
        if (!filter) continue;
        const Render::Mesh& mesh = filter->GetMesh();
        if (mesh.Empty()) continue;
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
    glUniformMatrix4fv(modelLoc, 1, GL_FALSE, &identity[0][0]);
    for (Render::LineRenderer* line : FindObjectsOfType<Render::LineRenderer>()) {
        if (!line->IsActiveAndEnabled() || line->PositionCount() < 2) continue;
        Render::Mesh ribbon;
        auto points = line->WorldPositions();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            Vector3 dir = points[i + 1] - points[i];
            if (glm::length(dir) < 1e-6f) continue;
            Vector3 side = glm::normalize(glm::cross(dir, toCamera)) * (line->width * 0.5f);
            ribbon.AddQuad(points[i] - side, points[i] + side, points[i + 1] + side, points[i + 1] - side, toCamera);
        }
        if (ribbon.Empty()) continue;
        Color c = line->color;
        if (line->material) c = Color(c.r * line->material->GetColor().r, c.g * line->material->GetColor().g,
                                      c.b * line->material->GetColor().b, c.a * line->material->GetColor().a);
        // Scrolling beams flicker with the material's texture offset.
        if (line->material) c.a *= 0.75f + 0.25f * std::sin(line->material->MainTextureOffset().x * 6.2831f);
        const GpuMesh& gpu = Upload(ribbon, true);
        glUniform4f(colorLoc, c.r, c.g, c.b, c.a);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
    }
    Vector3 up = camera->GetTransform().Up(), right = camera->GetTransform().Right();
    for (Render::ParticleEffect* effect : FindObjectsOfType<Render::ParticleEffect>()) {
        if (!effect->IsAlive()) continue;
        for (const auto& p : effect->Particles()) {
            float s = p.size * (1.0f - 0.5f * p.Progress());
            Render::Mesh quad;
            quad.AddQuad(p.position - right * s - up * s, p.position + right * s - up * s, p.position + right * s + up * s,
                         p.position - right * s + up * s, toCamera);
            const GpuMesh& gpu = Upload(quad, true);
            glUniform4f(colorLoc, p.color.r, p.color.g, p.color.b, p.color.a * (1.0f - p.Progress()));
            glBindVertexArray(gpu.vao);
            glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
            ++_stats.drawCalls;
        }
    }
    glDisable(GL_DEPTH_TEST);

    // World-space labels, projected and drawn with the interface's font.
    for (Render::WorldText* label : FindObjectsOfType<Render::WorldText>()) {
        if (!label->IsActiveAndEnabled() || label->Text().empty()) continue;
        Vector3 screen = camera->WorldToScreenPoint(label->GetTransform().Position());
        if (screen.z <= camera->nearClipPlane) continue;
        // The label's world height seen at its distance, in pixels.
        float pixelsPerUnit = static_cast<float>(height) / (2.0f * screen.z * std::tan(camera->fieldOfView * Mathf::Deg2Rad * 0.5f));
        float size = std::max(8.0f, label->fontSize * pixelsPerUnit);
        float scaleX = static_cast<float>(width) / std::max(1.0f, static_cast<float>(width));
        PushText(label->Text(), screen.x * scaleX - 500, screen.y - size, 1000, size * 2, size, 4, label->GetColor());
    }
    FlushQuads(width, height, true);
}

void GlRenderer::PushQuad(float x0, float y0, float x1, float y1, const Color& c, float u0, float v0, float u1, float v1) {
    _quads.push_back({x0, y0, u0, v1, c.r, c.g, c.b, c.a});
    _quads.push_back({x1, y0, u1, v1, c.r, c.g, c.b, c.a});
    _quads.push_back({x1, y1, u1, v0, c.r, c.g, c.b, c.a});
    _quads.push_back({x0, y0, u0, v1, c.r, c.g, c.b, c.a});
    _quads.push_back({x1, y1, u1, v0, c.r, c.g, c.b, c.a});
    _quads.push_back({x0, y1, u0, v0, c.r, c.g, c.b, c.a});
    ++_stats.quads;
}

void GlRenderer::PushText(const std::string& text, float x, float y, float width, float height, float fontSize,
                          int anchor, const Color& color) {
    if (!_font.Loaded() || text.empty()) return;
    // Lines split at '\n'; anchor is the TextAnchor order: rows upper/middle/lower, columns left/centre/right.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float lineHeight = _font.LineHeight(fontSize);
    float block = lineHeight * static_cast<float>(lines.size());
    int row = anchor / 3, column = anchor % 3;
    float top = row == 0 ? y + height : row == 1 ? y + (height + block) * 0.5f : y + block;
    float scale = fontSize / Font::BakeSize;
    for (size_t i = 0; i < lines.size(); ++i) {
        float lineWidth = _font.LineWidth(lines[i], fontSize);
        float pen = column == 0 ? x : column == 1 ? x + (width - lineWidth) * 0.5f : x + width - lineWidth;
        float baseline = top - static_cast<float>(i) * lineHeight - _font.Ascent(fontSize) - (lineHeight - fontSize) * 0.5f;
        for (unsigned cp : DecodeUtf8(lines[i])) {
            const Font::Glyph& g = _font.GlyphFor(cp);
            if (g.x1 > g.x0)
                PushQuad(pen + g.x0 * scale, baseline - g.y1 * scale, pen + g.x1 * scale, baseline - g.y0 * scale, color, g.u0,
                         g.v0, g.u1, g.v1);
            pen += g.advance * scale;
        }
    }
}

void GlRenderer::FlushQuads(int width, int height, bool textured) {
    if (_quads.empty()) return;
    glUseProgram(_quad.Id());
    glUniform2f(_quad.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_quad.Uniform("uUseTexture"), textured ? 1 : 0);
    glUniform1i(_quad.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textured ? _font.Texture() : 0);
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_quads.size() * sizeof(QuadVertex)), _quads.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_quads.size()));
    glBindVertexArray(0);
    ++_stats.drawCalls;
    _quads.clear();
}

void GlRenderer::DrawInterface(int width, int height) {
    // Plain quads and text alternate in draw order; consecutive items of one kind share a draw call.
    bool textured = false;
    for (const UI::DrawItem& item : UI::CollectDrawList()) {
        if (item.color.a <= 0.001f) continue;
        const Rect& r = item.screenRect;
        if (auto* text = dynamic_cast<const UI::Text*>(item.graphic)) {
            if (!textured) FlushQuads(width, height, false);
            textured = true;
            float scale = item.rect.height > 0 ? r.height / item.rect.height : 1.0f;
            PushText(text->GetText(), r.x, r.y, r.width, r.height, static_cast<float>(text->fontSize) * scale,
                     static_cast<int>(text->alignment), item.color);
            continue;
        }
        if (textured) FlushQuads(width, height, true);
        textured = false;
        float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        if (auto* image = dynamic_cast<const UI::Image*>(item.graphic); image && image->type == UI::ImageType::Filled) {
            float f = image->FillAmount();
            if (f <= 0) continue;
            // Radial fills are drawn as a horizontal fill: enough to read a gauge or a timer.
            if (image->fillMethod == UI::FillMethod::Vertical) {
                if (image->fillOrigin == 0) y1 = y0 + r.height * f;
                else y0 = y1 - r.height * f;
            } else if (image->fillOrigin == 0) x1 = x0 + r.width * f;
            else x0 = x1 - r.width * f;
        }
        PushQuad(x0, y0, x1, y1, item.color);
    }
    FlushQuads(width, height, textured);
}

} // namespace Engine::Gl
