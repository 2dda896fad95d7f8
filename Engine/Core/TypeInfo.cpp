/*
 * Maps type names to TypeInfo records that it points to but does not own. The registry is built on
 * first use, so static initializers can already register types.
 */
#include "Engine/Core/TypeInfo.h"

#include "Engine/Core/Log.h"

namespace Engine {

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(TypeInfo* info) {
    auto [it, inserted] = _types.emplace(info->name, info);
    // The first record stays; adding the same one again is silent.
    if (!inserted && it->second != info) Log::Error("Type \"{}\" is registered twice", info->name);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _types.find(name);
    return it == _types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : _types) out.push_back(info);
    return out;
}

} // namespace Engine
