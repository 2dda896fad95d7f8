#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Engine::Storage {

// The kinds of value the save store keeps; the order matches the alternatives of StoredValue.
enum class ValueType { Bool, Int, Float, String };

using StoredValue = std::variant<bool, std::int32_t, float, std::string>;

inline ValueType TypeOf(const StoredValue& value) {
    return static_cast<ValueType>(value.index());
}

// "bool", "int", "float", "string": the names logs use and the file stores.
const char* ToString(ValueType type);
std::optional<ValueType> ParseValueType(std::string_view name);

// Same type and same bits, so a NaN matches itself and -0 differs from 0. A write of an identical value
// changes nothing and is not written again.
bool Identical(const StoredValue& a, const StoredValue& b);

} // namespace Engine::Storage
