#pragma once
#include "Engine/Backend/Gl/GlFont.h"
#include "Engine/Backend/Gl/GlShaders.h"
#include "Engine/Backend/Gl/GlTextures.h"
#include "Engine/Render/FrameRenderer.h"

#include <cstdint>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine::Render {
class Mesh;
class MeshRenderer;
}
namespace Engine::UI {
struct DrawItem;
class Image;
} // namespace Engine::UI

namespace Engine::Gl {

// Draws the scene: sky gradient, lit flat-coloured meshes, lines, particles, world sprites and world-space
// text through the main camera, the off-screen target arrows, then the interface on top (images with their
// sprites, sliced and filled, text through a real font, alpha groups, sibling order). Every picture lives in
// one texture atlas, so the interface and the world's pictures cost a draw call per atlas page.
class GlRenderer : public IFrameRenderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    // Starts baking the body font on a thread of its own (no OpenGL; call it before the window opens so
    // the two overlap). Optional: Initialise bakes it itself otherwise.
    void BeginLoading();
    // Builds the interface's shaders and loads the font; false (with the reason) when the context cannot
    // run them. The world's programs are built after the first frame (a splash draws no world), or by the
    // first frame that draws one.
    bool Initialise(std::string& error);
    void Render(int width, int height) override;

    struct Stats {
        int drawCalls = 0;
        int meshes = 0;
        int quads = 0;
    };
    const Stats& LastFrame() const { return _stats; }

    // Whether the world's programs have been built (or tried: a failure is logged once, naming the program).
    bool WorldProgramsPrepared() const { return _lit.Tried() && _sprite.Tried(); }

    // The atlas and image files, for tests and tools that draw without the content database's folder.
    ImageCache& Images() { return _images; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        size_t vertexCount = 0;
        std::uint64_t revision = 0;
        std::uint64_t serial = 0; // of the mesh uploaded (another mesh may reuse a freed one's address)
    };
    struct QuadVertex {
        float x, y, u, v, r, g, b, a;
    };
    struct WorldVertex {
        float x, y, z, u, v, r, g, b, a;
    };
    // Revision 0: a one-off mesh drawn from the scratch buffer; otherwise cached per mesh and revision.
    const GpuMesh& Upload(const Render::Mesh& mesh, bool dynamic, std::uint64_t revision);
    void DrawSky(int width, int height);
    void DrawWorld(int width, int height);
    // One mesh renderer with the lit program, its colour's alpha scaled by `shown`; false when it has no
    // mesh to draw.
    bool DrawMesh(const Render::MeshRenderer& renderer, float shown);
    // The meshes that DrawWorld found partly faded by their camera fade.
    void DrawFadingMeshes();
    void DrawArrows(int width, int height);
    void DrawInterface(int width, int height);
    void DrawImage(const UI::DrawItem& item, const UI::Image* image);

    // Switches the screen batch to an atlas page, drawing what was queued for the previous one.
    void UsePage(int page);
    // A region that samples the current page's white block: flat colour.
    AtlasRegion White() const;
    void PushQuad(float x0, float y0, float x1, float y1, const Color& c, float u0, float v0, float u1,
                  float v1);
    void PushQuad(float x0, float y0, float x1, float y1, const Color& c) {
        PushQuad(x0, y0, x1, y1, c, White());
    }
    void PushQuad(float x0, float y0, float x1, float y1, const Color& c, const AtlasRegion& r) {
        PushQuad(x0, y0, x1, y1, c, r.u0, r.v0, r.u1, r.v1);
    }
    void PushVertex(float x, float y, float u, float v, const Color& c) {
        _quads.push_back({x, y, u, v, c.r, c.g, c.b, c.a});
    }
    void PushText(const std::string& text, float x, float y, float width, float height, float fontSize,
                  int anchor, const Color& color, const Font& font);
    // A label's font by its file under the content folder; empty or unusable: the body font.
    const Font& FontFor(const std::string& name);
    void FlushQuads(int width, int height);
    void PushWorldQuad(const Vector3 corners[4], const AtlasRegion& r, const Color& c, bool flipX,
                       bool flipY);
    void FlushWorld(const Matrix4& viewProjection);
    // Builds the lit and the world-picture programs the first time it is called.
    void PrepareWorldPrograms();

    ShaderProgram _quad;
    LazyProgram _lit{"lit mesh", kLitVertex, kLitFragment};
    LazyProgram _sprite{"world picture", kSpriteVertex, kQuadFragment};
    struct LitUniforms {
        GLint model = -1, viewProjection = -1, color = -1, sunDirection = -1, sunColor = -1, skyAmbient = -1,
              groundAmbient = -1, cameraPosition = -1, fogColor = -1, fogRange = -1;
    } _litAt;
    struct QuadUniforms {
        GLint screen = -1, texture = -1, atlasScale = -1;
    } _quadAt;
    struct SpriteUniforms {
        GLint viewProjection = -1, texture = -1, atlasScale = -1;
    } _spriteAt;
    std::future<BakedFont> _bodyFont; // from BeginLoading until Initialise
    TextureAtlas _atlas;
    ImageCache _images{_atlas};
    Font _font; // the body font
    std::unordered_map<std::string, std::unique_ptr<Font>> _fonts; // null: reported, use the body font
    GLuint _quadVao = 0, _quadVbo = 0, _worldVao = 0, _worldVbo = 0;
    std::vector<QuadVertex> _quads;
    int _quadPage = 0;
    std::vector<WorldVertex> _world;
    int _worldPage = 0;
    Matrix4 _worldViewProjection{1.0f};
    AtlasRegion _shadowDisc{-1, 0, 0, 0, 0, 0, 0}; // page -1: no shadows (the atlas was full)
    bool _shadowDiscPlaced = false;
    int _width = 0, _height = 0;
    std::uint64_t _framesRendered = 0;
    std::unordered_map<const Render::Mesh*, GpuMesh> _meshes;
    GpuMesh _scratch; // generated meshes and ribbons, re-uploaded each frame
    std::vector<float> _interleaved; // the vertex copy Upload sends, kept so uploads reuse its room
    struct Fading {
        Render::MeshRenderer* renderer;
        float shown; // how much shows, between 0 and 1
        float depth; // in front of the camera
    };
    std::vector<Fading> _fading; // this frame's partly faded meshes, kept so frames reuse its room
    Stats _stats;
};

} // namespace Engine::Gl
