#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Core/Math.h"
#include "Engine/Tween/Targets.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::Render {

// Named colour properties of a material ("_BaseColor", "_EmissionColor", ...). In content an object:
// "colors": {"_BaseColor": [1, 0, 0, 1], "_EmissionColor": "#202020"}.
struct ColorTable {
    std::map<std::string, Color, std::less<>> values;
};

// How a surface looks: named colours, a main texture with its offset and scale. Materials are shared
// assets: changing one changes every renderer that uses it. A renderer that needs its own look asks for
// a per-renderer instance (MeshRenderer::Material()).
class Material : public Asset, public Tween::IColorTarget {
    ENGINE_OBJECT(Material)
public:
    static constexpr const char* BaseColorName = "_BaseColor";

    ColorTable colors;
    std::string mainTexture;
    Vector2 mainTextureOffset{0.0f};
    Vector2 mainTextureScale{1.0f};
    std::string shader = "Lit";

    static void DeclareFields(FieldList<Material>& f) {
        f("colors", &Material::colors)("mainTexture", &Material::mainTexture)("mainTextureOffset",
                                                                              &Material::mainTextureOffset)(
            "mainTextureScale", &Material::mainTextureScale)("shader", &Material::shader);
    }

    // The engine's number for a property name, the same for every material; look it up once and keep it.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    bool HasColor(std::string_view name) const;
    bool HasColor(int id) const { return HasColor(PropertyName(id)); }
    // A colour the material does not have reads as transparent black.
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const { return GetColor(PropertyName(id)); }
    // Sets (or adds) a named colour.
    void SetColor(std::string_view name, const Color& color);
    void SetColor(int id, const Color& color) { SetColor(PropertyName(id), color); }
    // The main colour is "_BaseColor".
    Color GetColor() const { return GetColor(BaseColorName); }
    void SetColor(const Color& color) { SetColor(BaseColorName, color); }

    Vector2 MainTextureOffset() const { return mainTextureOffset; }
    void SetMainTextureOffset(const Vector2& offset) { mainTextureOffset = offset; }

    // A copy with the same designer values, named "<name> (Instance)", owned by the caller.
    std::unique_ptr<Material> CreateInstance() const;
    // The asset this one was copied from (null for assets themselves).
    const Material* Original() const { return _original; }

    // Tweens drive the main colour.
    Color TweenColor() const override { return GetColor(); }
    void SetTweenColor(const Color& color) override { SetColor(color); }

private:
    const Material* _original = nullptr;
};

} // namespace Engine::Render

namespace Engine {
template <> struct FieldTraits<Render::ColorTable> {
    static void Load(Render::ColorTable& out, const Json& v, LoadContext& ctx);
    static void Clone(Render::ColorTable& dst, const Render::ColorTable& src, CloneContext&) { dst = src; }
    static Json Dump(const Render::ColorTable& t);
};
} // namespace Engine
