/*
 * FieldAccess hands a field to the FieldTraits specialisation chosen at compile time for its type,
 * and the ones for vectors and structs call the traits of their elements and fields in turn. Load
 * tests the JSON type first and fails by throwing through the LoadContext, whose scopes supply the
 * location. A non-null reference is only queued at load, with the address of its field, so loaded
 * data must stay in place until RunDeferred has run. Clone passes one CloneContext down so that
 * references can be turned towards copies. AppendWords reduces a value to 32-bit words.
 */
#pragma once
// How each kind of designer value loads from content, copies into a clone, and dumps. Heavy (the whole
// JSON library): include it only where fields are loaded, dumped or registered.
#include "Engine/Content/FieldList.h"
#include "Engine/Content/LoadContext.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class GameObject;
class Asset;

namespace Detail {
const char* JsonTypeName(const Json& v);
[[noreturn]] void WrongType(const Json& v, const char* expected, LoadContext& ctx);
float LoadFloat(const Json& v, LoadContext& ctx);
// A designer's text quoted in a message, cut when long.
std::string QuotedValue(const std::string& text);
void LoadFloats(const Json& v, float* out, int count, LoadContext& ctx, const char* what);
} // namespace Detail

template <> struct FieldTraits<bool> {
    static void Load(bool& out, const Json& v, LoadContext& ctx) {
        if (!v.is_boolean()) Detail::WrongType(v, "true or false", ctx);
        out = v.get<bool>();
    }
    static void Clone(bool& dst, const bool& src, CloneContext&) { dst = src; }
    static Json Dump(const bool& v) { return v; }
};

template <> struct FieldTraits<int> {
    static void Load(int& out, const Json& v, LoadContext& ctx) {
        // Unsigned first: is_number_integer() holds for them too, and 2^64 - 1 read as signed is -1.
        if (v.is_number_unsigned()) {
            // The comparison is unsigned, so a value too large for int is caught before the cast
            // can change it: 2147483647 passes, 2147483648 fails.
            if (v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
                ctx.Fail("the number " + v.dump() + " is outside the range of a 32-bit integer");
            out = static_cast<int>(v.get<unsigned long long>());
            return;
        }
        if (v.is_number_integer()) {
            auto value = v.get<long long>();
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                ctx.Fail("the number " + v.dump() + " is outside the range of a 32-bit integer");
            out = static_cast<int>(value);
            return;
        }
        if (v.is_number_float()) {
            double d = v.get<double>();
            // A float without a fractional part counts as whole, so 3.0 loads as 3 while 2.5
            // fails. The magnitude test keeps the cast in range and also turns away infinity, for
            // which floor(d) == d holds.
            if (std::floor(d) == d && std::fabs(d) < 2147483647.0) {
                out = static_cast<int>(d);
                return;
            }
            ctx.Fail("expected a whole number, found " + v.dump());
        }
        Detail::WrongType(v, "a whole number", ctx);
    }
    static void Clone(int& dst, const int& src, CloneContext&) { dst = src; }
    static Json Dump(const int& v) { return v; }
};

template <> struct FieldTraits<float> {
    static void Load(float& out, const Json& v, LoadContext& ctx) { out = Detail::LoadFloat(v, ctx); }
    static void Clone(float& dst, const float& src, CloneContext&) { dst = src; }
    static Json Dump(const float& v) { return v; }
};

template <> struct FieldTraits<double> {
    static void Load(double& out, const Json& v, LoadContext& ctx) { out = Detail::LoadFloat(v, ctx); }
    static void Clone(double& dst, const double& src, CloneContext&) { dst = src; }
    static Json Dump(const double& v) { return v; }
};

template <> struct FieldTraits<std::string> {
    static void Load(std::string& out, const Json& v, LoadContext& ctx) {
        if (!v.is_string()) Detail::WrongType(v, "a string", ctx);
        out = v.get<std::string>();
    }
    static void Clone(std::string& dst, const std::string& src, CloneContext&) { dst = src; }
    static Json Dump(const std::string& v) { return v; }
};

template <> struct FieldTraits<Vector2> {
    // LoadFloats writes through the address of x, so x and y must be adjacent floats in this
    // order. The larger vectors and the Euler angles below depend on their layout in the same way.
    static void Load(Vector2& out, const Json& v, LoadContext& ctx) { Detail::LoadFloats(v, &out.x, 2, ctx, "[x, y]"); }
    static void Clone(Vector2& dst, const Vector2& src, CloneContext&) { dst = src; }
    static Json Dump(const Vector2& v) { return Json::array({v.x, v.y}); }
};

template <> struct FieldTraits<Vector3> {
    static void Load(Vector3& out, const Json& v, LoadContext& ctx) {
        Detail::LoadFloats(v, &out.x, 3, ctx, "[x, y, z]");
    }
    static void Clone(Vector3& dst, const Vector3& src, CloneContext&) { dst = src; }
    static Json Dump(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <> struct FieldTraits<Vector4> {
    static void Load(Vector4& out, const Json& v, LoadContext& ctx) {
        Detail::LoadFloats(v, &out.x, 4, ctx, "[x, y, z, w]");
    }
    static void Clone(Vector4& dst, const Vector4& src, CloneContext&) { dst = src; }
    static Json Dump(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldTraits<Color> {
    static void Load(Color& out, const Json& v, LoadContext& ctx);
    static void Clone(Color& dst, const Color& src, CloneContext&) { dst = src; }
    static Json Dump(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// Rotations are written as Euler angles in degrees.
template <> struct FieldTraits<Quaternion> {
    static void Load(Quaternion& out, const Json& v, LoadContext& ctx) {
        Vector3 e;
        Detail::LoadFloats(v, &e.x, 3, ctx, "Euler angles [x, y, z]");
        out = EulerToQuaternion(e);
    }
    static void Clone(Quaternion& dst, const Quaternion& src, CloneContext&) { dst = src; }
    // Converting back to angles gives the form that Load reads. The numbers may differ from those
    // in the content, since several angle triples describe the same rotation.
    static Json Dump(const Quaternion& q) { return FieldTraits<Vector3>::Dump(QuaternionToEuler(q)); }
};

template <typename E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Load(E& out, const Json& v, LoadContext& ctx) {
        if constexpr (EnumNames<E>::defined) {
            if (v.is_string()) {
                auto& names = EnumNames<E>::Names();
                for (size_t i = 0; i < names.size(); ++i)
                    if (v.get<std::string>() == names[i]) {
                        // The index becomes the value, so Names() must list the enumerators in
                        // order from 0 without gaps: the third name loads as 2.
                        out = static_cast<E>(i);
                        return;
                    }
                std::string known;
                for (auto* n : names) known += std::string(known.empty() ? "" : ", ") + n;
                ctx.Fail(Detail::QuotedValue(v.get<std::string>()) + " is not one of " + known);
            }
        }
        // Numbers come here, and so does a string when the enum has no names; the int loader then
        // rejects it as not a whole number.
        int raw = 0;
        FieldTraits<int>::Load(raw, v, ctx);
        // A number must name a value the type has: one of its names, or else one its storage holds.
        using Raw = std::underlying_type_t<E>;
        long long lowest = static_cast<long long>(std::numeric_limits<Raw>::min());
        long long highest = static_cast<long long>(std::numeric_limits<Raw>::max());
        if constexpr (EnumNames<E>::defined) {
            // With three names the range is 0 to 2, so 3 fails even though the storage type could
            // hold it.
            lowest = 0;
            highest = static_cast<long long>(EnumNames<E>::Names().size()) - 1;
        }
        if (raw < lowest || raw > highest)
            ctx.Fail("the value " + std::to_string(raw) + " is outside the range " + std::to_string(lowest) + " to " +
                     std::to_string(highest) + " of this choice");
        out = static_cast<E>(raw);
    }
    static void Clone(E& dst, const E& src, CloneContext&) { dst = src; }
    static Json Dump(const E& v) {
        if constexpr (EnumNames<E>::defined) {
            // A negative value becomes a very large size_t, so it misses the names just as one
            // past their end does, and both are dumped as numbers.
            auto i = static_cast<size_t>(v);
            if (i < EnumNames<E>::Names().size()) return EnumNames<E>::Names()[i];
        }
        return static_cast<int>(v);
    }
};

template <typename V> struct FieldTraits<std::vector<V>> {
    static void Load(std::vector<V>& out, const Json& v, LoadContext& ctx) {
        if (!v.is_array()) Detail::WrongType(v, "a list", ctx);
        out.clear();
        // The list gets its full size before an element loads, because a reference element queues
        // a fix-up that holds the address of its slot. Resizing later, before the fix-ups have
        // run, could move the slots and leave those addresses dangling. Clearing first makes the
        // elements start from their defaults instead of old values.
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            LoadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
            FieldTraits<V>::Load(out[i], v[i], ctx);
        }
    }
    static void Clone(std::vector<V>& dst, const std::vector<V>& src, CloneContext& ctx) {
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldTraits<V>::Clone(dst[i], src[i], ctx);
    }
    static Json Dump(const std::vector<V>& v) {
        Json out = Json::array();
        for (auto& e : v) out.push_back(FieldTraits<V>::Dump(e));
        return out;
    }
};

// Plain designer structs with their own field list.
template <typename S> struct FieldTraits<S, std::enable_if_t<HasDeclaredFields<S> && !std::is_base_of_v<Object, S>>> {
    // The list is built on the first call and shared afterwards; a local static is initialised
    // once even when threads race for it. Load, Clone, Dump and AppendWords all walk this list, so
    // a field left out of DeclareFields is not read, copied, dumped or turned into words.
    static const FieldList<S>& List() {
        static const FieldList<S> list = [] {
            FieldList<S> l;
            S::DeclareFields(l);
            return l;
        }();
        return list;
    }
    static void Load(S& out, const Json& v, LoadContext& ctx) {
        if (!v.is_object()) Detail::WrongType(v, "an object with fields", ctx);
        // Fields that the JSON leaves out keep the value they already had in out. The scope opens
        // before op is tested, so an unknown field is reported under its own key.
        for (auto& [key, value] : v.items()) {
            const FieldOps* op = List().Find(key);
            LoadContext::Scope scope(ctx, key);
            if (!op) ctx.Fail("unknown field \"" + key + "\"");
            op->load(&out, value, ctx);
        }
    }
    static void Clone(S& dst, const S& src, CloneContext& ctx) {
        for (auto& op : List().Fields()) op.clone(&dst, &src, ctx);
    }
    static Json Dump(const S& v) {
        Json out = Json::object();
        // Indexing the object creates a null entry under the field's name, which the op then fills
        // in by reference.
        for (auto& op : List().Fields()) op.dump(&v, out[op.name]);
        return out;
    }
};

// The result selects the kind of lookup the resolver makes. A type that is neither GameObject nor
// derived from Asset counts as a component, so a Ref to an interface class is searched for among
// components.
template <typename T> constexpr ReferenceKind ReferenceKindOf() {
    if constexpr (std::is_same_v<T, GameObject>) return ReferenceKind::GameObject;
    else if constexpr (std::is_base_of_v<Asset, T>) return ReferenceKind::Asset;
    else return ReferenceKind::Component;
}

// References: an object path within the file ("Root/Child"), "prefab:Name" for a template, a component as
// "Root/Child:TypeName" (or just the path: the first component of the wanted type), an asset by its name.
// null leaves the reference empty. They resolve after the whole file is built.
template <typename T> struct FieldTraits<Ref<T>> {
    static void Load(Ref<T>& out, const Json& v, LoadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) Detail::WrongType(v, "a reference (a path or a name) or null", ctx);
        std::string text = v.get<std::string>();
        // The text is copied because the JSON may be gone when the fix-up runs, but the field is
        // captured by reference: its owner must neither move nor be destroyed before then. Until
        // the fix-up runs, the field keeps its former value.
        ctx.Defer([&out, text](LoadContext& c) {
            // The test passed along lets the resolver skip objects that are not a T, for instance
            // when it takes the first fitting component of an object.
            Object* found = c.Resolve(ReferenceKindOf<T>(), text,
                                      [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
            out = dynamic_cast<T*>(found);
        });
    }
    static void Clone(Ref<T>& dst, const Ref<T>& src, CloneContext& ctx) {
        T* target = src.Get();
        if (!target) {
            dst = nullptr;
            return;
        }
        const Object* original = dynamic_cast<const Object*>(target);
        // A target inside the copied tree is replaced by its copy, while one outside it, such as a
        // shared asset, is kept. The target must already be in the map when this runs: an unmapped
        // object looks like an outside one, and the clone would go on pointing at the original.
        Object* copy = ctx.Remap(original);
        dst = copy ? dynamic_cast<T*>(copy) : target;
    }
    static Json Dump(const Ref<T>& v) {
        T* target = v.Get();
        if (!target) return nullptr;
        return DescribeReference(dynamic_cast<const Object*>(target));
    }
};

namespace Detail {
template <typename V> struct IsVector : std::false_type {};
template <typename V> struct IsVector<std::vector<V>> : std::true_type {};
template <typename V> struct IsRef : std::false_type {};
template <typename V> struct IsRef<Ref<V>> : std::true_type {};

// Packs bytes four to a word. The last word starts at zero, so unused bytes are defined: 6 bytes
// give two words, the second with 2 data bytes and 2 zero bytes. memcpy is used because data need
// not be aligned for a 32-bit read.
inline void AppendRaw(const void* data, size_t size, std::vector<std::uint32_t>& out) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; i += 4) {
        std::uint32_t w = 0;
        std::memcpy(&w, bytes + i, size - i < 4 ? size - i : 4);
        out.push_back(w);
    }
}

// Adds two words whatever the length of the text. The multiplication is unsigned and wraps modulo
// 2^32, as the hash expects.
inline void AppendText(std::string_view text, std::vector<std::uint32_t>& out) {
    // FNV-1a, with the length.
    std::uint32_t h = 2166136261u;
    for (char ch : text)
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    out.push_back(h);
    out.push_back(static_cast<std::uint32_t>(text.size()));
}

template <typename V> void AppendWords(const V& v, std::vector<std::uint32_t>& out) {
    if constexpr (HasDeclaredFields<V> && !std::is_base_of_v<Object, V>) {
        FieldTraits<V>::List().AppendWords(&v, out);
    } else if constexpr (std::is_same_v<V, std::string>) {
        AppendText(v, out);
    } else if constexpr (IsVector<V>::value) {
        // The count keeps nested lists apart: [[1], [2, 3]] gives 2, 1, 1, 2, 2, 3 while [[1, 2],
        // [3]] gives 2, 2, 1, 2, 1, 3. Without counts both would be 1, 2, 3.
        out.push_back(static_cast<std::uint32_t>(v.size()));
        for (auto& e : v)
            AppendWords(e, out);
    } else if constexpr (IsRef<V>::value) {
        // Only the address is taken, so the words change when the reference points elsewhere but
        // not when the target's own fields change. They have no meaning beyond the running
        // process.
        const void* target = v.Get();
        AppendRaw(&target, sizeof target, out);
    } else if constexpr (std::is_same_v<V, bool>) {
        // bool is an arithmetic type too, so this branch has to come before the arithmetic one to
        // give a plain 1 or 0.
        out.push_back(v ? 1u : 0u);
    } else if constexpr (std::is_enum_v<V>) {
        // Widening to long long gives an enum two words regardless of its storage type.
        const auto raw = static_cast<long long>(v);
        AppendRaw(&raw, sizeof raw, out);
    } else if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, Vector2> ||
                         std::is_same_v<V, Vector3> || std::is_same_v<V, Vector4> ||
                         std::is_same_v<V, Quaternion> || std::is_same_v<V, Color>) {
        // Numbers and the math types: their bits (floats and their vectors have no padding).
        AppendRaw(&v, sizeof v, out);
    } else {
        // Any other kind by its dumped text: right, but it allocates.
        AppendText(FieldTraits<V>::Dump(v).dump(), out);
    }
}
} // namespace Detail

// This and the next two forward to the traits of V, so a new kind of value needs just a
// FieldTraits specialisation. Words goes through AppendWords instead, which falls back on the
// dumped text for kinds it has no branch for.
template <typename T, typename V> void FieldAccess<T, V>::Load(V& field, const Json& value, LoadContext& ctx) {
    FieldTraits<V>::Load(field, value, ctx);
}
template <typename T, typename V> void FieldAccess<T, V>::Clone(V& target, const V& source, CloneContext& ctx) {
    FieldTraits<V>::Clone(target, source, ctx);
}
template <typename T, typename V> void FieldAccess<T, V>::Dump(const V& field, Json& out) {
    out = FieldTraits<V>::Dump(field);
}
template <typename T, typename V>
void FieldAccess<T, V>::Words(const V& field, std::vector<std::uint32_t>& out) {
    Detail::AppendWords(field, out);
}

template <typename T> std::shared_ptr<FieldListBase> MakeFieldList() {
    auto list = std::make_shared<FieldList<T>>();
    // A type that declares no fields still gets a list, an empty one, so callers can search it
    // without a special case and find nothing.
    if constexpr (HasDeclaredFields<T>) T::DeclareFields(*list);
    return list;
}

} // namespace Engine
