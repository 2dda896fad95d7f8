#pragma once
#include "Engine/Content/ContentError.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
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
    std::function<Json(const void* object)> dump;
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

protected:
    std::vector<FieldOps> _fields;
};

template <typename V, typename Enable = void> struct FieldTraits;

// The one declaration of a class's designer fields: `f("speed", &Mover::speed)("target", &Mover::target);`
// Loading, cloning and dumping all walk it.
template <typename T> class FieldList : public FieldListBase {
public:
    template <typename V> FieldList& operator()(const char* name, V T::*member) {
        FieldOps ops;
        ops.name = name;
        ops.load = [member](void* o, const Json& v, LoadContext& ctx) {
            FieldTraits<V>::Load(static_cast<T*>(o)->*member, v, ctx);
        };
        ops.clone = [member](void* dst, const void* src, CloneContext& ctx) {
            FieldTraits<V>::Clone(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
        };
        ops.dump = [member](const void* o) { return FieldTraits<V>::Dump(static_cast<const T*>(o)->*member); };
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
            ops.dump = [d = op.dump](const void* o) { return d(static_cast<const B*>(static_cast<const T*>(o))); };
            _fields.push_back(std::move(ops));
        }
        return *this;
    }
};

template <typename T>
concept HasDeclaredFields = requires(FieldList<T>& f) { T::DeclareFields(f); };

template <typename T> std::shared_ptr<FieldListBase> MakeFieldList() {
    auto list = std::make_shared<FieldList<T>>();
    if constexpr (HasDeclaredFields<T>) T::DeclareFields(*list);
    return list;
}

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

#include "Engine/Content/FieldTraits.h"
