#pragma once
#include "Engine/Backend/Sdl/GlFont.h"
#include "Engine/Backend/Sdl/GlShaders.h"
#include "Engine/Backend/Sdl/SdlBackend.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine::Render {
class Mesh;
}

namespace Engine::Gl {

// Draws the scene: sky gradient, lit flat-coloured meshes, lines, particles and world-space text through
// the main camera, then the interface on top (images with fill, text through a real font, alpha groups,
// sibling order), batched so the interface costs few draw calls.
class GlRenderer : public IFrameRenderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    // Builds the shaders and loads the font; false (with the reason) when the context cannot run them.
    bool Initialise(std::string& error);
    void Render(int width, int height) override;

    struct Stats {
        int drawCalls = 0;
        int meshes = 0;
        int quads = 0;
    };
    const Stats& LastFrame() const { return _stats; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        size_t vertexCount = 0;
    };
    struct QuadVertex {
        float x, y, u, v, r, g, b, a;
    };
    const GpuMesh& Upload(const Render::Mesh& mesh, bool dynamic);
    void DrawSky(int width, int height);
    void DrawWorld(int width, int height);
    void DrawInterface(int width, int height);
    void PushQuad(float x0, float y0, float x1, float y1, const Color& c, float u0 = 0, float v0 = 0, float u1 = 0,
                  float v1 = 0);
    void PushText(const std::string& text, float x, float y, float width, float height, float fontSize, int anchor,
                  const Color& color);
    void FlushQuads(int width, int height, bool textured);

    ShaderProgram _lit, _quad;
    Font _font;
    GLuint _quadVao = 0, _quadVbo = 0;
    std::vector<QuadVertex> _quads;
    std::unordered_map<const Render::Mesh*, GpuMesh> _meshes;
    GpuMesh _scratch; // generated meshes and ribbons, re-uploaded each frame
    Stats _stats;
};

} // namespace Engine::Gl
