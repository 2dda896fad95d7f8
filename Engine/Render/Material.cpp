/*
 * Holds material colours by name and gives each name a number shared by the whole process. The id
 * overloads in the header turn the number back into its name through PropertyName and then take
 * the same map lookup as the string overloads. Instances are copied through the reflected field
 * list, and the trait functions at the end carry the colour table to and from a JSON object.
 */
#include "Engine/Render/Material.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/LoadContext.h"

#include <vector>

namespace Engine::Render {

ENGINE_REGISTER_ASSET(Material)

namespace {
struct PropertyNames {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    static PropertyNames n;
    return n;
}
} // namespace

// Numbers are indices into names, given out in order of first request: the first name asked for
// gets 0, the next 1. Both containers must grow together, or PropertyName would answer with the
// wrong name.
int Material::PropertyToID(std::string_view name) {
    auto& n = Names();
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
    int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Material::PropertyName(int id) {
    static const std::string unknown;
    auto& n = Names();
    if (id < 0 || id >= static_cast<int>(n.names.size())) return unknown;
    return n.names[static_cast<size_t>(id)];
}

bool Material::HasColor(std::string_view name) const {
    return colors.values.find(name) != colors.values.end();
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors.values.find(name);
    return it == colors.values.end() ? Color::Clear() : it->second;
}

void Material::SetColor(std::string_view name, const Color& color) {
    // An id that was not given out gets here as an empty name, so setting a colour by it changes
    // nothing.
    if (name.empty()) return;
    auto it = colors.values.find(name);
    if (it != colors.values.end())
        it->second = color;
    else
        colors.values.emplace(std::string(name), color);
}

std::unique_ptr<Material> Material::CreateInstance() const {
    auto copy = std::make_unique<Material>();
    // Through the field list, so a field added later is copied too.
    CloneContext ctx;
    for (auto& field : StaticType().fields->Fields())
        field.clone(copy.get(), this, ctx);
    copy->SetName(Name() + " (Instance)");
    // A copy of a copy still points at the first asset, so Original() is one step and not a chain.
    copy->_original = _original ? _original : this;
    return copy;
}

} // namespace Engine::Render

void Engine::FieldTraits<Engine::Render::ColorTable>::Load(Render::ColorTable& out, const Json& v, LoadContext& ctx) {
    if (!v.is_object()) Detail::WrongType(v, "an object of named colours", ctx);
    out.values.clear();
    for (auto& [name, value] : v.items()) {
        LoadContext::Scope scope(ctx, name);
        Color c;
        FieldTraits<Color>::Load(c, value, ctx);
        out.values[name] = c;
    }
}

Engine::Json Engine::FieldTraits<Engine::Render::ColorTable>::Dump(const Render::ColorTable& t) {
    Json out = Json::object();
    for (auto& [name, c] : t.values) out[name] = FieldTraits<Color>::Dump(c);
    return out;
}
