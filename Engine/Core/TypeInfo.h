#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;
class FieldListBase;

enum class TypeKind { Component, Asset };

// What the engine knows of a registered class: its content name, how to make one, its designer fields
// and, for components, its execution priority and which per-frame steps it implements.
class TypeInfo {
public:
    std::string name;
    TypeKind kind = TypeKind::Component;
    int executionOrder = 0;
    bool hasUpdate = true, hasLateUpdate = true, hasFixedUpdate = true;
    std::function<std::unique_ptr<Object>()> create;
    std::function<void*(Object*)> cast; // Object* to the registered class, for the field list
    std::shared_ptr<FieldListBase> fields;
    std::function<bool(const Object*)> isInstance;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Add(TypeInfo* info);
    const TypeInfo* Find(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;

private:
    std::map<std::string, TypeInfo*, std::less<>> _types;
};

} // namespace Engine

// In the class body: declares the registered type; ENGINE_REGISTER_COMPONENT (Engine/Content/RegisterType.h)
// in one .cpp file defines it.
#define ENGINE_OBJECT(Class)                                                                                    \
public:                                                                                                         \
    static const ::Engine::TypeInfo& StaticType();                                                              \
    const ::Engine::TypeInfo* Type() const override { return &StaticType(); }                                   \
                                                                                                                \
private:
