// Save-store decoding fuzzer. The first byte picks the shape of the input:
//   'F' + bytes: the bytes are the database file itself (real saves, truncated, random);
//   anything else: lines "table|key|type|value" put into a fresh, well-formed save database, with the
//   value stored as an integer, a real or text as it parses, so every typed row reaches the decoder.
// Opening must never crash; what it accepts must survive being written and read back unchanged.
#include "Engine/Core/Log.h"
#include "Engine/Storage/SaveFile.h"
#include "Engine/Storage/SqliteConnection.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace Engine::Storage;

namespace {

fs::path g_file;

void RemoveFiles() {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(g_file.string() + suffix, ignored);
}

void BindGuessed(sqlite3_stmt* statement, int index, const std::string& text) {
    char* end = nullptr;
    long long asInt = std::strtoll(text.c_str(), &end, 10);
    if (!text.empty() && end && *end == '\0') {
        sqlite3_bind_int64(statement, index, asInt);
        return;
    }
    double asReal = std::strtod(text.c_str(), &end);
    if (!text.empty() && end && *end == '\0') {
        sqlite3_bind_double(statement, index, asReal);
        return;
    }
    if (text == "NULL") {
        sqlite3_bind_null(statement, index);
        return;
    }
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A save database of this game's schema holding the rows the input describes.
bool BuildRows(const std::string& text) {
    sqlite3* db = nullptr;
    if (sqlite3_open(g_file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db,
                 "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value);"
                 "INSERT INTO meta VALUES('schema_version', 1);"
                 "CREATE TABLE save_values(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
                 "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);",
                 nullptr, nullptr, nullptr);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string parts[4];
        size_t at = 0;
        for (int i = 0; i < 4; ++i) {
            size_t bar = i < 3 ? line.find('|', at) : std::string::npos;
            parts[i] = line.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        const char* sql = parts[0] == "p"      ? "INSERT OR REPLACE INTO preferences(key, value) VALUES(?1, ?3)"
                          : parts[0] == "meta" ? "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?3)"
                                               : "INSERT OR REPLACE INTO save_values(key, type, value) VALUES(?1, ?2, ?3)";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) continue;
        sqlite3_bind_text(statement, 1, parts[1].data(), static_cast<int>(parts[1].size()), SQLITE_TRANSIENT);
        if (parts[0] != "p" && parts[0] != "meta")
            sqlite3_bind_text(statement, 2, parts[2].data(), static_cast<int>(parts[2].size()), SQLITE_TRANSIENT);
        BindGuessed(statement, 3, parts[3]);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return true;
}

bool SameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        return (std::isnan(*fa) && std::isnan(fb)) || *fa == fb;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsoleEnabled(false);
    fs::path dir = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_file = dir / ("vennor-save-fuzz-" + std::to_string(::getpid()) + ".db");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RemoveFiles();
    if (size > 0 && data[0] == 'F') {
        std::ofstream(g_file, std::ios::binary).write(reinterpret_cast<const char*>(data + 1),
                                                       static_cast<std::streamsize>(size - 1));
    } else if (!BuildRows(std::string(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }

    ValueTable values;
    PreferenceTable preferences;
    {
        SaveFile file;
        SaveFile::OpenResult result = file.Open(g_file, values, preferences);
        if (result.status != SaveFile::OpenStatus::Ready) {
            file.CloseAsFound();
            RemoveFiles();
            return 0;
        }
        // Write back everything that was read, as a later commit would.
        for (auto& [key, value] : values.values) values.dirty.insert(key);
        for (auto& [key, value] : preferences.values) preferences.dirty.insert(key);
        if (!file.Write(values, preferences)) std::abort();
        file.Close();
    }
    ValueTable valuesAgain;
    PreferenceTable preferencesAgain;
    SaveFile file;
    if (file.Open(g_file, valuesAgain, preferencesAgain).status != SaveFile::OpenStatus::Ready) {
        std::fprintf(stderr, "a save written from decoded values does not open again\n");
        std::abort();
    }
    file.Close();
    bool same = values.values.size() == valuesAgain.values.size() && preferences.values == preferencesAgain.values;
    for (auto& [key, value] : values.values) {
        const StoredValue* again = valuesAgain.Find(key);
        if (!again || !SameValue(value, *again)) same = false;
    }
    if (!same) {
        std::fprintf(stderr, "decoded values changed after being written back\n");
        std::abort();
    }
    RemoveFiles();
    return 0;
}
