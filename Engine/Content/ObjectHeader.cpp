/*
 * Builds the table of header entries through which an object's own data is loaded from JSON,
 * copied to a clone and written back out. Plain values share a template that wraps a getter and a
 * setter in three closures, while the interface rectangle has its own entry, which walks a second
 * table of two-dimensional fields. Both tables are made at their first use and then stay
 * unchanged, so pointers into them remain valid. The order of entries matters, because a later
 * entry can overwrite what an earlier one set.
 */
#include "Engine/Content/ObjectHeader.h"

#include "Engine/Content/FieldTraits.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Transform.h"

#include <string>

namespace Engine {

namespace {

// A header value read and written through the object's accessors. `isDefault` (when given) leaves a
// default value out of dumps; `check` (when given) refuses a loaded value the object cannot take.
template <typename V, typename Get, typename Set>
HeaderField Accessed(const char* name, Get get, Set set, std::function<bool(const V&)> isDefault = {},
                     std::function<void(const V&, LoadContext&)> check = {}) {
    HeaderField f;
    // The entry and its dump closure keep this bare pointer, so the text has to outlive them; the
    // callers here pass string literals.
    f.name = name;
    f.load = [set, check](GameObject& o, const Json& value, LoadContext& ctx) {
        V v{};
        FieldTraits<V>::Load(v, value, ctx);
        // The check runs before the setter, so a value it rejects by throwing does not reach the
        // object.
        if (check) check(v, ctx);
        set(o, v);
    };
    // A clone skips `check` and `isDefault`: the value was already accepted by the original, and a
    // default still has to overwrite what the copy holds.
    f.clone = [get, set](GameObject& copy, const GameObject& original) { set(copy, get(original)); };
    f.dump = [name, get, isDefault](const GameObject& o, Json& out) {
        // The getters return by value; the const reference keeps that temporary alive to the end
        // of the closure.
        const V& v = get(o);
        if (isDefault && isDefault(v)) return;
        out[name] = FieldTraits<V>::Dump(v);
    };
    return f;
}

// Loading "rect" turns a plain transform into a RectTransform, even when the value is an empty {}.
// Clone and dump do nothing for an object without one, so a plain object stays plain. Keys missing
// from the file leave their fields as they were.
HeaderField RectHeader() {
    HeaderField f;
    f.name = "rect";
    f.load = [](GameObject& o, const Json& r, LoadContext& ctx) {
        if (!r.is_object()) Detail::WrongType(r, "an object", ctx);
        RectTransform& rt = o.EnsureRectTransform();
        for (auto& [key, value] : r.items()) {
            const RectField* field = nullptr;
            for (auto& rf : RectFields())
                if (key == rf.name) field = &rf;
            // Fail has to leave by throwing, since `field` is null here and is dereferenced below.
            if (!field) ctx.Fail("unknown key \"" + key + "\"");
            LoadContext::Scope k(ctx, key);
            Vector2 v;
            FieldTraits<Vector2>::Load(v, value, ctx);
            field->set(rt, v);
        }
    };
    f.clone = [](GameObject& copy, const GameObject& original) {
        const RectTransform* src = original.GetRectTransform();
        if (!src) return;
        RectTransform& dst = copy.EnsureRectTransform();
        for (auto& rf : RectFields())
            rf.set(dst, rf.get(*src));
    };
    f.dump = [](const GameObject& o, Json& out) {
        const RectTransform* r = o.GetRectTransform();
        if (!r) return;
        Json rect = Json::object();
        for (auto& rf : RectFields())
            rect[rf.name] = FieldTraits<Vector2>::Dump(rf.get(*r));
        out["rect"] = std::move(rect);
    };
    return f;
}

// "rect" comes after "position" so that a file giving both ends up with the rectangle's anchored x
// and y.
std::vector<HeaderField> MakeHeader() {
    std::vector<HeaderField> h;
    // The builder names the object as it makes it (and a template copy keeps its name unless given one).
    h.push_back(Accessed<std::string>(
        "name", [](const GameObject& o) { return o.Name(); },
        [](GameObject& o, const std::string& v) {
            if (!v.empty()) o.SetName(v);
        }));
    h.push_back(Accessed<std::string>(
        "tag", [](const GameObject& o) { return o.Tag(); },
        [](GameObject& o, const std::string& v) { o.SetTag(v); },
        [](const std::string& v) { return v == "Untagged"; }));
    // Layer 0 is left out of dumps. Loading takes 0 and 31 but refuses -1 and 32.
    h.push_back(Accessed<int>(
        "layer", [](const GameObject& o) { return o.Layer(); },
        [](GameObject& o, const int& v) { o.SetLayer(v); }, [](const int& v) { return v == 0; },
        [](const int& v, LoadContext& ctx) {
            if (v < 0 || v > 31) ctx.Fail("a layer is a number from 0 to 31");
        }));
    // The value is its own default test: true is left out of a dump, false is written.
    HeaderField active = Accessed<bool>(
        "active", [](const GameObject& o) { return o.ActiveSelf(); },
        [](GameObject& o, const bool& v) { o.SetActive(v); }, [](const bool& v) { return v; });
    active.afterContent = true;
    h.push_back(std::move(active));
    // Position, rotation and scale have no default test, so a dump carries them whatever their
    // values.
    h.push_back(Accessed<Vector3>(
        "position", [](const GameObject& o) { return o.GetTransform().LocalPosition(); },
        [](GameObject& o, const Vector3& v) { o.GetTransform().SetLocalPosition(v); }));
    h.push_back(Accessed<Quaternion>(
        "rotation", [](const GameObject& o) { return o.GetTransform().LocalRotation(); },
        [](GameObject& o, const Quaternion& v) { o.GetTransform().SetLocalRotation(v); }));
    h.push_back(Accessed<Vector3>(
        "scale", [](const GameObject& o) { return o.GetTransform().LocalScale(); },
        [](GameObject& o, const Vector3& v) { o.GetTransform().SetLocalScale(v); }));
    h.push_back(RectHeader());
    return h;
}

} // namespace

const std::vector<HeaderField>& ObjectHeaderFields() {
    static const std::vector<HeaderField> fields = MakeHeader();
    return fields;
}

// Exact, case-sensitive match by linear search; an unknown name gives null, which the caller has
// to test.
const HeaderField* FindHeaderField(std::string_view name) {
    for (auto& f : ObjectHeaderFields())
        if (name == f.name) return &f;
    return nullptr;
}

const std::vector<RectField>& RectFields() {
    static const std::vector<RectField> fields{
        {"anchorMin", [](const RectTransform& r) { return r.anchorMin; },
         [](RectTransform& r, const Vector2& v) { r.anchorMin = v; }},
        {"anchorMax", [](const RectTransform& r) { return r.anchorMax; },
         [](RectTransform& r, const Vector2& v) { r.anchorMax = v; }},
        {"pivot", [](const RectTransform& r) { return r.pivot; },
         [](RectTransform& r, const Vector2& v) { r.pivot = v; }},
        // The local position's x and y: cloned and dumped with "position" too, loaded after it.
        {"anchoredPosition", [](const RectTransform& r) { return r.AnchoredPosition(); },
         [](RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); }},
        {"sizeDelta", [](const RectTransform& r) { return r.sizeDelta; },
         [](RectTransform& r, const Vector2& v) { r.sizeDelta = v; }},
    };
    return fields;
}

} // namespace Engine
