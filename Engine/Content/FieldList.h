#pragma once
// Declaring a class's designer fields. Light on purpose: every component header includes it, so it knows
// JSON only by a forward declaration. What loading, cloning and dumping a field does is defined in
// Engine/Content/FieldTraits.h, which only the .cpp files that register a class include
// (Engine/Content/RegisterType.h); the per-field functions are instantiated there.
#include "Engine/Content/ContentError.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class LoadContext;
class CloneContext;
using Json = nlohmann::json;

// One designer field, type-erased. `object` is a pointer to the class that declared the list.
struct FieldOps {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx)> load;
    std::function<void(void* target, const void* source, CloneContext& ctx)> clone;
    std::function<void(const void* object, Json& out)> dump;
    // The value as 32-bit words, for change checks that run every frame and must not allocate: equal
    // values give equal words (texts and lists by a hash and their length).
    std::function<void(const void* object, std::vector<std::uint32_t>& out)> words;
};

class FieldListBase {
public:
    virtual ~FieldListBase() = default;
    const std::vector<FieldOps>& Fields() const { return _fields; }
    const FieldOps* Find(std::string_view name) const {
        for (auto& f : _fields)
            if (f.name == name) return &f;
        return nullptr;
    }
    // Every field's words, in the list's order.
    void AppendWords(const void* object, std::vector<std::uint32_t>& out) const {
        for (auto& f : _fields)
            f.words(object, out);
    }

protected:
    std::vector<FieldOps> _fields;
};

// How one kind of value loads, clones and dumps; specialised in Engine/Content/FieldTraits.h.
template <typename V, typename Enable = void> struct FieldTraits;

// The field functions of member type V in class T. Only declared here; defined (forwarding to
// FieldTraits<V>) in Engine/Content/FieldTraits.h, so they are instantiated in T's registering file.
template <typename T, typename V> struct FieldAccess {
    static void Load(V& field, const Json& value, LoadContext& ctx);
    static void Clone(V& target, const V& source, CloneContext& ctx);
    static void Dump(const V& field, Json& out);
    static void Words(const V& field, std::vector<std::uint32_t>& out);
};

// The one declaration of a class's designer fields: `f("speed", &Mover::speed)("target", &Mover::target);`
// Loading, cloning and dumping all walk it.
template <typename T> class FieldList : public FieldListBase {
public:
    template <typename V> FieldList& operator()(const char* name, V T::*member) {
        FieldOps ops;
        ops.name = name;
        ops.load = [member](void* o, const Json& v, LoadContext& ctx) {
            FieldAccess<T, V>::Load(static_cast<T*>(o)->*member, v, ctx);
        };
        ops.clone = [member](void* dst, const void* src, CloneContext& ctx) {
            FieldAccess<T, V>::Clone(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
        };
        ops.dump = [member](const void* o, Json& out) {
            FieldAccess<T, V>::Dump(static_cast<const T*>(o)->*member, out);
        };
        ops.words = [member](const void* o, std::vector<std::uint32_t>& out) {
            FieldAccess<T, V>::Words(static_cast<const T*>(o)->*member, out);
        };
        _fields.push_back(std::move(ops));
        return *this;
    }

    // Takes in the fields that a base class declared.
    template <typename B> FieldList& Base() {
        static_assert(std::is_base_of_v<B, T>);
        FieldList<B> base;
        B::DeclareFields(base);
        for (auto& op : base.Fields()) {
            FieldOps ops;
            ops.name = op.name;
            ops.load = [l = op.load](void* o, const Json& v, LoadContext& ctx) {
                l(static_cast<B*>(static_cast<T*>(o)), v, ctx);
            };
            ops.clone = [c = op.clone](void* dst, const void* src, CloneContext& ctx) {
                c(static_cast<B*>(static_cast<T*>(dst)), static_cast<const B*>(static_cast<const T*>(src)), ctx);
            };
            ops.dump = [d = op.dump](const void* o, Json& out) {
                d(static_cast<const B*>(static_cast<const T*>(o)), out);
            };
            ops.words = [w = op.words](const void* o, std::vector<std::uint32_t>& out) {
                w(static_cast<const B*>(static_cast<const T*>(o)), out);
            };
            _fields.push_back(std::move(ops));
        }
        return *this;
    }
};

template <typename T>
concept HasDeclaredFields = requires(FieldList<T>& f) { T::DeclareFields(f); };

// Optional names for an enumeration so content files may write "InGame" instead of 2.
template <typename E> struct EnumNames {
    static constexpr bool defined = false;
};

#define ENGINE_ENUM_NAMES(EnumType, ...)                                                                        \
    template <> struct Engine::EnumNames<EnumType> {                                                            \
        static constexpr bool defined = true;                                                                  \
        static const std::vector<const char*>& Names() {                                                       \
            static const std::vector<const char*> names{__VA_ARGS__};                                          \
            return names;                                                                                      \
        }                                                                                                      \
    };

} // namespace Engine
