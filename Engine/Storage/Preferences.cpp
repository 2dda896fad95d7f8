/*
 * Forwards each call to the active database, looked up anew every time, so a switch of databases
 * takes effect at the next call.
 */
#include "Engine/Storage/Preferences.h"

#include "Engine/Storage/CurrentDatabase.h"
#include "Engine/Storage/SaveDatabase.h"

namespace Engine::Storage {

void Preferences::SetInt(std::string_view key, std::int32_t value) {
    ActiveDatabase().SetPreference(key, value);
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) {
    SaveDatabase& database = ActiveDatabase();
    // This only sets spare entries aside and stores no value, so a missing key still yields
    // defaultValue below.
    database.PreparePreference(key);
    return database.FindPreference(key).value_or(defaultValue);
}

bool Preferences::HasKey(std::string_view key) {
    return ActiveDatabase().HasPreference(key);
}
void Preferences::DeleteKey(std::string_view key) {
    ActiveDatabase().DeletePreference(key);
}
void Preferences::DeleteAll() {
    ActiveDatabase().DeleteAllPreferences();
}

} // namespace Engine::Storage
