#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::Storage {

// The typed key-value save store, on the current database (CurrentDatabase.h). Saves are visible to loads
// at once and reach the disk at the next commit. A load finds the value only under the type it was saved
// with: under another type it returns the default and warns once per key.
class SaveStore {
public:
    static bool HasKey(std::string_view key);

    static void SaveBool(std::string_view key, bool value);
    static void SaveInt(std::string_view key, std::int32_t value);
    static void SaveFloat(std::string_view key, float value);
    static void SaveString(std::string_view key, std::string_view value);

    static bool LoadBool(std::string_view key, bool defaultValue);
    static std::int32_t LoadInt(std::string_view key, std::int32_t defaultValue);
    static float LoadFloat(std::string_view key, float defaultValue);
    static std::string LoadString(std::string_view key, std::string_view defaultValue);

    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

} // namespace Engine::Storage
