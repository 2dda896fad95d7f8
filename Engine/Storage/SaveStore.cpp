/*
 * Saves and loads typed values by key on whichever database ActiveDatabase() returns at the time
 * of the call. Saves go straight to the database, while the four loads share one template that
 * prepares the key, looks it up and checks the held type. The one piece of state kept here is the
 * set of keys already warned about.
 */
#include "Engine/Storage/SaveStore.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/CurrentDatabase.h"
#include "Engine/Storage/SaveDatabase.h"

#include <set>
#include <utility>

namespace Engine::Storage {
namespace {

// Keys already reported as holding another type, per database.
std::set<std::pair<std::uint64_t, std::string>, std::less<>>& WarnedKeys() {
    // Nothing removes entries, so a key that is deleted and later saved under a wrong type again
    // gives no second warning for the same database id.
    static std::set<std::pair<std::uint64_t, std::string>, std::less<>> keys;
    return keys;
}

template <typename T> T Load(std::string_view key, T defaultValue, ValueType wanted) {
    SaveDatabase& database = ActiveDatabase();
    database.PrepareValue(key);
    const StoredValue* value = database.FindValue(key);
    if (!value) return defaultValue;
    // Matches the exact type without converting: an int 3 read through LoadFloat gives the
    // default, not 3.0.
    if (const T* typed = std::get_if<T>(value)) return *typed;
    // `second` is true only when the pair was new, which limits the warning to the first mismatch.
    if (WarnedKeys().emplace(database.Id(), std::string(key)).second)
        Log::Warning("Save store key \"{}\" holds a {} value but was read as {}; using the default", key,
                     ToString(TypeOf(*value)), ToString(wanted));
    return defaultValue;
}

} // namespace

bool SaveStore::HasKey(std::string_view key) {
    return ActiveDatabase().HasValue(key);
}

void SaveStore::SaveBool(std::string_view key, bool value) {
    ActiveDatabase().SetValue(key, value);
}
void SaveStore::SaveInt(std::string_view key, std::int32_t value) {
    ActiveDatabase().SetValue(key, value);
}
void SaveStore::SaveFloat(std::string_view key, float value) {
    ActiveDatabase().SetValue(key, value);
}
void SaveStore::SaveString(std::string_view key, std::string_view value) {
    ActiveDatabase().SetValue(key, std::string(value));
}

bool SaveStore::LoadBool(std::string_view key, bool defaultValue) {
    return Load(key, defaultValue, ValueType::Bool);
}
std::int32_t SaveStore::LoadInt(std::string_view key, std::int32_t defaultValue) {
    return Load(key, defaultValue, ValueType::Int);
}
float SaveStore::LoadFloat(std::string_view key, float defaultValue) {
    return Load(key, defaultValue, ValueType::Float);
}
std::string SaveStore::LoadString(std::string_view key, std::string_view defaultValue) {
    // Converted so that T is std::string, the type SaveString stores.
    return Load(key, std::string(defaultValue), ValueType::String);
}

void SaveStore::DeleteKey(std::string_view key) {
    ActiveDatabase().DeleteValue(key);
}
void SaveStore::DeleteAll() {
    ActiveDatabase().DeleteAllValues();
}

} // namespace Engine::Storage
