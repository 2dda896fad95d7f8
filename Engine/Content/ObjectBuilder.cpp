/*
 * Turns JSON object descriptions into live game objects in two phases. Build creates an object or
 * copies a prefab, applies the early header fields, adds components, recurses into the children
 * and then applies the late header fields; references met on the way are only queued in the shared
 * LoadContext. Finish resolves them against the recorded roots and then calls the components'
 * hooks. It must therefore follow the Build calls for all roots that refer to one another.
 */
#include "Engine/Content/ObjectBuilder.h"

#include "Engine/Content/Clone.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/FieldTraits.h"
#include "Engine/Content/ObjectHeader.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

namespace Engine {

namespace {
// Keys of an object description besides its header fields.
bool IsStructureKey(const std::string& key) {
    return key == "components" || key == "children" || key == "prefab";
}
} // namespace

GameObject* ObjectBuilder::Build(const Json& d, Scene& scene, GameObject* parent) {
    if (!d.is_object()) Detail::WrongType(d, "an object description", _ctx);
    std::string name;
    if (d.contains("name")) {
        LoadContext::Scope s(_ctx, "name");
        FieldTraits<std::string>::Load(name, d["name"], _ctx);
    } else if (!d.contains("prefab")) {
        _ctx.Fail("an object needs a \"name\"");
    }
    // Keys are checked before the object is created, so a misspelt key is an error instead of
    // being ignored.
    for (auto& [key, value] : d.items())
        if (!IsStructureKey(key) && !FindHeaderField(key))
            _ctx.Fail("unknown key \"" + key + "\" in the object \"" + name + "\"");

    GameObject* object = nullptr;
    if (d.contains("prefab")) {
        // A copy of a template, placed and renamed here.
        std::string prefabName;
        LoadContext::Scope s(_ctx, "prefab");
        FieldTraits<std::string>::Load(prefabName, d["prefab"], _ctx);
        GameObject* prefab = nullptr;
        try {
            prefab = ContentDatabase::Get().FindPrefab(prefabName);
        } catch (const ContentError& e) {
            // The error is raised again through the context, so the message also gives the place
            // in this file that asked for the prefab.
            _ctx.Fail(e.what());
        }
        object = CloneObjectTree(*prefab, scene, parent);
        // With a prefab the name is optional; without one given, the copy is not renamed.
        if (!name.empty()) object->SetName(name);
    } else {
        object = parent ? GameObject::Create(name, *parent, d.contains("rect")) : GameObject::Create(name, &scene, d.contains("rect"));
    }
    // Children are left out because FindPath starts at a root and descends from there.
    if (!parent) _roots.push_back(object);

    // The path is read after any renaming, so messages show the object's final name.
    LoadContext::Scope objectScope(_ctx, object->Path());
    ApplyHeader(*object, d, false);
    if (d.contains("components")) AddComponents(*object, d["components"]);
    if (d.contains("children")) {
        LoadContext::Scope s(_ctx, "children");
        if (!d["children"].is_array()) Detail::WrongType(d["children"], "a list of objects", _ctx);
        for (auto& child : d["children"]) Build(child, scene, object);
    }
    // Fields marked afterContent wait until here, when the components and children exist.
    ApplyHeader(*object, d, true);
    return object;
}

void ObjectBuilder::ApplyHeader(GameObject& object, const Json& d, bool afterContent) {
    // The order of application is that of the header list, not that of the keys in the JSON.
    for (auto& field : ObjectHeaderFields()) {
        // The name is the one the object was made with.
        if (field.afterContent != afterContent || !d.contains(field.name) ||
            field.name == std::string_view("name"))
            continue;
        LoadContext::Scope s(_ctx, field.name);
        field.load(object, d[field.name], _ctx);
    }
}

void ObjectBuilder::AddComponents(GameObject& object, const Json& list) {
    LoadContext::Scope s(_ctx, "components");
    if (!list.is_array()) Detail::WrongType(list, "a list of components", _ctx);
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        LoadContext::Scope at(_ctx, "[" + std::to_string(i) + "]");
        // The order of these tests matters: a const Json must not be indexed with a key it lacks,
        // so contains comes before c["type"].
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            _ctx.Fail("a component needs a \"type\" name");
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || type->kind != TypeKind::Component) _ctx.Fail("unknown component type \"" + typeName + "\"");
        LoadContext::Scope named(_ctx, typeName);
        // The component's own fields sit under "fields", so one called "type" or "enabled" cannot
        // clash with these keys.
        for (auto& [key, value] : c.items())
            if (key != "type" && key != "fields" && key != "enabled") _ctx.Fail("unknown key \"" + key + "\"");
        Component* component = object.AddComponent(*type);
        _built.push_back(component);
        if (c.contains("enabled")) {
            bool enabled = true;
            LoadContext::Scope e(_ctx, "enabled");
            FieldTraits<bool>::Load(enabled, c["enabled"], _ctx);
            component->SetEnabled(enabled);
        }
        if (!c.contains("fields")) continue;
        const Json& fields = c["fields"];
        if (!fields.is_object()) Detail::WrongType(fields, "an object of fields", _ctx);
        // The loaders take an untyped pointer, so the type itself has to supply the address they
        // expect. With multiple inheritance it can differ from the Component pointer.
        void* target = type->cast(component);
        for (auto& [key, value] : fields.items()) {
            const FieldOps* op = type->fields->Find(key);
            LoadContext::Scope f(_ctx, key);
            if (!op) _ctx.Fail("unknown field \"" + key + "\" of " + typeName);
            op->load(target, value, _ctx);
        }
    }
}

// "Root/Arm/Hand" is split into the root name "Root" and the rest "Arm/Hand", which the root's
// transform looks up. Root names may repeat: if the first match lacks the child, the next root of
// that name is tried. Returns null if none fits.
GameObject* ObjectBuilder::FindPath(const std::string& path) const {
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    for (GameObject* root : _roots) {
        if (root->Name() != rootName) continue;
        if (slash == std::string::npos) return root;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        if (t) return &t->GetGameObject();
    }
    return nullptr;
}

// Returns null with error filled in when nothing fits, which lets LoadContext::Resolve add the
// location.
Object* ObjectBuilder::Resolve(ReferenceKind kind, const std::string& text, const std::function<bool(Object*)>& accept,
                               std::string& error) {
    if (kind == ReferenceKind::Asset) {
        Asset* asset = ContentDatabase::Get().FindAsset(text);
        if (!asset) {
            error = "no asset is named \"" + text + "\"";
            return nullptr;
        }
        if (!accept(asset)) {
            error = "the asset \"" + text + "\" is a " + asset->Type()->name + ", not the kind this field takes";
            return nullptr;
        }
        return asset;
    }
    std::string path = text;
    std::string componentType;
    if (text.rfind("prefab:", 0) == 0) try {
        if (kind == ReferenceKind::GameObject) return ContentDatabase::Get().FindPrefab(text.substr(7));
        path.clear();
        // A component of a template: "prefab:Name:Type".
        std::string rest = text.substr(7);
        // For "prefab:Turret:Gun", rest is "Turret:Gun", so the template is "Turret" and the type
        // "Gun". Without a second colon the first component that accept takes is returned. Only
        // the template's root object is searched.
        size_t colon = rest.find(':');
        GameObject* root = ContentDatabase::Get().FindPrefab(rest.substr(0, colon));
        if (colon != std::string::npos) componentType = rest.substr(colon + 1);
        for (auto& c : root->Components())
            if ((componentType.empty() || (c->Type() && c->Type()->name == componentType)) && accept(c.get())) return c.get();
        error = "the template \"" + rest.substr(0, colon) + "\" has no component of the wanted type";
        return nullptr;
    } catch (const ContentError& e) {
        error = e.what();
        return nullptr;
    }
    if (kind == ReferenceKind::Component) {
        // Split at the last colon: "Root/Child:Mover" gives the path "Root/Child" and the type
        // "Mover". Text for a GameObject reference is not split.
        size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
            path = text.substr(0, colon);
            componentType = text.substr(colon + 1);
        }
    }
    GameObject* object = FindPath(path);
    if (!object) {
        error = "no object at the path \"" + path + "\" in this file";
        return nullptr;
    }
    if (kind == ReferenceKind::GameObject) return object;
    for (auto& c : object->Components()) {
        // The type name must match exactly, so naming a base class does not find a derived
        // component. accept still has to agree afterwards.
        if (!componentType.empty() && (!c->Type() || c->Type()->name != componentType)) continue;
        if (accept(c.get())) return c.get();
    }
    error = componentType.empty() ? "the object \"" + path + "\" has no component of the wanted type"
                                  : "the object \"" + path + "\" has no " + componentType + " of the wanted type";
    return nullptr;
}

void ObjectBuilder::Finish() {
    _ctx.SetResolver([this](ReferenceKind kind, const std::string& text, const std::function<bool(Object*)>& accept,
                            std::string& error) { return Resolve(kind, text, accept, error); });
    _ctx.RunDeferred();
    // The hooks wait until every queued reference is resolved, so a component may use its
    // references there, even to objects built after it. They run in the order the components were
    // added.
    for (Component* c : _built) c->OnFieldsLoaded();
}

} // namespace Engine
