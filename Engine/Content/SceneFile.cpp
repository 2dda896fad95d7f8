/*
 * Turns JSON text into scene objects and objects back into JSON. To load, the text is parsed under
 * a nesting limit, the top level is checked, and an ObjectBuilder then builds the listed objects
 * before its closing step. Parser errors are passed on as ContentError with the file label in
 * front. Dumping walks the object tree depth first, using the header table for the object itself
 * and the registered field lists for its components.
 */
#include "Engine/Content/SceneFile.h"

#include "Engine/Content/FieldTraits.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentFiles.h"
#include "Engine/Content/ObjectBuilder.h"
#include "Engine/Content/ObjectHeader.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

#include <fstream>
#include <sstream>

namespace Engine {

namespace {
std::string ReadFile(const std::filesystem::path& file) { return ReadRegularFile(file); }

// Turns a byte offset into "line L, column C".
std::string LineAndColumn(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
} // namespace

Json ParseContentText(const std::string& text, const std::string& fileLabel) {
    // Deeper nesting than any content needs is refused while parsing: walking or freeing such a value
    // would recurse past the stack.
    constexpr int kMaxDepth = 128;
    // The parser calls this as it goes; returning true keeps the value, and throwing ends the
    // parse at once. Depth 128 passes, 129 is refused.
    auto depthGuard = [&](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxDepth)
            throw ContentError(fileLabel + ": values are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return true;
    };
    try {
        return Json::parse(text, depthGuard, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // nlohmann's text starts with "[json.exception.parse_error.101] parse error at line ...".
        size_t colon = what.find("parse error");
        std::string detail = colon == std::string::npos ? what : what.substr(colon);
        // The parser counts bytes from 1 while LineAndColumn takes an offset from 0, so byte 3
        // becomes offset 2, which is column 3 on the first line. The test for 0 keeps the unsigned
        // subtraction from wrapping.
        throw ContentError(fileLabel + ":" + std::to_string(e.byte) + ": " + LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) +
                           ": " + detail);
    } catch (const ContentError&) {
        throw;
    } catch (const Json::exception& e) {
        // Numbers past the range of a double and the like: still a content error naming the file.
        throw ContentError(fileLabel + ": " + e.what());
    }
}

Json ParseContentFile(const std::filesystem::path& file) { return ParseContentText(ReadFile(file), file.string()); }

void LoadSceneText(const std::string& text, const std::string& fileLabel, Scene& scene) {
    Json root = ParseContentText(text, fileLabel);
    LoadContext ctx(fileLabel);
    // `contains` is asked before root["objects"], because operator[] on a non-const object would
    // insert a null entry for a missing key.
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
        ctx.Fail("a scene file is an object with an \"objects\" list");
    for (auto& [key, value] : root.items())
        if (key != "objects") ctx.Fail("unknown key " + Quoted(key) + " at the top of the scene file");
    ObjectBuilder builder(ctx);
    for (auto& d : root["objects"]) builder.Build(d, scene, nullptr);
    builder.Finish();
}

void LoadSceneFile(const std::filesystem::path& file, Scene& scene) { LoadSceneText(ReadFile(file), file.string(), scene); }

Json DumpObject(const GameObject& object) {
    Json out = Json::object();
    for (auto& field : ObjectHeaderFields())
        field.dump(object, out);
    Json components = Json::array();
    for (auto& c : object.Components()) {
        const TypeInfo* type = c->Type();
        Json entry = Json::object();
        const Component& component = *c;
        // A component without a registered type is written under its demangled C++ class name and
        // gets no "fields" entry.
        entry["type"] = type ? type->name : Demangle(typeid(component).name());
        if (!c->Enabled()) entry["enabled"] = false;
        if (type) {
            Json fields = Json::object();
            // The field functions take an untyped pointer, so it has to come from the type's own
            // cast to the concrete class; the address of the Component base could differ from it.
            const void* self = type->cast(c.get());
            for (auto& f : type->fields->Fields()) f.dump(self, fields[f.name]);
            entry["fields"] = fields;
        }
        components.push_back(entry);
    }
    if (!components.empty()) out["components"] = components;
    if (!object.Children().empty()) {
        Json children = Json::array();
        for (auto& child : object.Children()) children.push_back(DumpObject(*child));
        out["children"] = children;
    }
    return out;
}

namespace {
// A template's root is written as "prefab:Name", as content files refer to it.
bool IsTemplateRoot(const GameObject& go) {
    return !go.Parent() && World::HasCurrent() && go.GetScene() == &World::Current().TemplateScene();
}
} // namespace

// Null gives an empty text. A child Gun under Tank reads "Tank/Gun" and its Health component
// "Tank/Gun:Health", while a template root Enemy reads "prefab:Enemy". A component without a
// registered type ends in ":?".
std::string DescribeReference(const Object* target) {
    if (!target) return {};
    if (auto* go = dynamic_cast<const GameObject*>(target)) return IsTemplateRoot(*go) ? "prefab:" + go->Name() : go->Path();
    if (auto* c = dynamic_cast<const Component*>(target)) {
        const GameObject& owner = c->GetGameObject();
        std::string where = IsTemplateRoot(owner) ? "prefab:" + owner.Name() : owner.Path();
        return where + ":" + (c->Type() ? c->Type()->name : std::string("?"));
    }
    return target->Name();
}

} // namespace Engine
