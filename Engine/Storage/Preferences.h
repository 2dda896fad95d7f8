#pragma once
#include <cstdint>
#include <string_view>

namespace Engine::Storage {

// The integer preferences store: its own table in the current database (CurrentDatabase.h), committed with
// the save store.
class Preferences {
public:
    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

} // namespace Engine::Storage
