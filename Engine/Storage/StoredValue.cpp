/*
 * Names the stored value types, parses those names back, and compares two values for exact
 * identity.
 */
#include "Engine/Storage/StoredValue.h"

#include <bit>

namespace Engine::Storage {

const char* ToString(ValueType type) {
    switch (type) {
    case ValueType::Bool:
        return "bool";
    case ValueType::Int:
        return "int";
    case ValueType::Float:
        return "float";
    case ValueType::String:
        return "string";
    }
    return "unknown";
}

std::optional<ValueType> ParseValueType(std::string_view name) {
    // Matching against ToString keeps one set of spellings for both directions.
    for (ValueType type : {ValueType::Bool, ValueType::Int, ValueType::Float, ValueType::String})
        if (name == ToString(type)) return type;
    return std::nullopt;
}

bool Identical(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    // The variant's == would call a NaN unequal to itself and 0 equal to -0.
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

} // namespace Engine::Storage
