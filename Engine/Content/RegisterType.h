#pragma once
// Registration of component and asset classes under their content names, with their designer fields.
// Include it only in the one .cpp file that registers a class: it brings the whole JSON library, and the
// class's field functions are instantiated in that file.
#include "Engine/Content/FieldTraits.h"
#include "Engine/Content/Registration.h"

#include <memory>
#include <type_traits>

namespace Engine {

class Component;

namespace Detail {
template <typename T> TypeInfo* MakeTypeInfo(const char* name, TypeKind kind) {
    auto* info = new TypeInfo();
    info->name = name;
    info->kind = kind;
    info->create = [] { return std::unique_ptr<Object>(new T()); };
    info->cast = [](Object* o) -> void* { return static_cast<T*>(o); };
    info->isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    info->fields = MakeFieldList<T>();
    if constexpr (requires { T::ExecutionOrder; }) info->executionOrder = T::ExecutionOrder;
    if constexpr (std::is_base_of_v<Component, T>) {
        // A class that does not override a step is left out of that step's list.
        info->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        info->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        info->hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    }
    TypeRegistry::Get().Add(info);
    return info;
}
} // namespace Detail

} // namespace Engine

// In one .cpp file: registers the class under its content name (the C++ class name unless given).
#define ENGINE_REGISTER_COMPONENT_AS(Class, Name)                                                               \
    const ::Engine::TypeInfo& Class::StaticType() {                                                             \
        static ::Engine::TypeInfo* info = ::Engine::Detail::MakeTypeInfo<Class>(Name, ::Engine::TypeKind::Component); \
        return *info;                                                                                           \
    }                                                                                                           \
    static const bool Class##_registered [[maybe_unused]] = (Class::StaticType(), true);

#define ENGINE_REGISTER_ASSET_AS(Class, Name)                                                                   \
    const ::Engine::TypeInfo& Class::StaticType() {                                                             \
        static ::Engine::TypeInfo* info = ::Engine::Detail::MakeTypeInfo<Class>(Name, ::Engine::TypeKind::Asset); \
        return *info;                                                                                           \
    }                                                                                                           \
    static const bool Class##_registered [[maybe_unused]] = (Class::StaticType(), true);

#define ENGINE_REGISTER_COMPONENT(Class) ENGINE_REGISTER_COMPONENT_AS(Class, #Class)
#define ENGINE_REGISTER_ASSET(Class) ENGINE_REGISTER_ASSET_AS(Class, #Class)
