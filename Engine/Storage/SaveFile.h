#pragma once
#include "Engine/Storage/KeyTable.h"
#include "Engine/Storage/SqliteConnection.h"
#include "Engine/Storage/StoredValue.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine::Storage {

// The layout this build reads and writes. A file with a higher number comes from a newer build.
inline constexpr int SaveSchemaVersion = 1;

using ValueTable = KeyTable<StoredValue>;
using PreferenceTable = KeyTable<std::int32_t>;

// The SQLite side of the save database: opening and checking the file, reading every row, and writing
// the changed keys in one transaction. SaveDatabase owns the in-memory tables and decides what happens to
// a file that does not open.
class SaveFile {
public:
    enum class OpenStatus {
        Ready,
        Damaged,    // not a database, corrupt, or not in a layout this build reads: move it aside
        Unavailable, // could not be used now (side files cannot be made, out of space, ...): leave it
        Newer        // written by a newer build: leave it, and never write it
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::Ready;
        std::string problem; // completes "Save data <file> ...", e.g. "is not a database"
    };

    // Opens the file (creating it and its tables when new), checks it and reads every row into the tables.
    // Rows that cannot be read are left out with a warning.
    OpenResult Open(const std::filesystem::path& file, ValueTable& values, PreferenceTable& preferences);
    OpenResult OpenInMemory(ValueTable& values, PreferenceTable& preferences);
    // Reads every row of an existing file without writing anything (not even side files where they cannot
    // be made), then closes it. For a run that cannot save but should still show the player's progress.
    OpenResult ReadOnly(const std::filesystem::path& file, ValueTable& values, PreferenceTable& preferences);
    void Close();
    // For a file that is to be moved aside: leaves it and its -wal file exactly as they were found.
    void CloseAsFound();
    bool IsOpen() const { return _connection.IsOpen(); }

    // Writes every change of both tables in one transaction. On failure nothing is written and
    // ErrorMessage() holds SQLite's message.
    bool Write(const ValueTable& values, const PreferenceTable& preferences);
    const std::string& ErrorMessage() const { return _error; }

    // Caps the database at `pages` pages, so a commit that needs more fails as on a full disk.
    bool SetPageLimit(std::int64_t pages);

private:
    struct Statements {
        SqliteStatement putValue, deleteValue, clearValues;
        SqliteStatement putPreference, deletePreference, clearPreferences;
    };

    OpenResult Setup(ValueTable& values, PreferenceTable& preferences, bool inMemory);
    OpenResult ReadRows(ValueTable& values, PreferenceTable& preferences);
    OpenResult CheckSchema(bool& fresh);
    OpenResult PrepareStatements();
    OpenResult ReadValues(ValueTable& values);
    OpenResult ReadPreferences(PreferenceTable& preferences);
    OpenResult Failure(int code, const std::string& message) const;
    OpenResult ConnectionFailure() const;
    void IgnoreRow(const std::string& table, const std::string& key, const std::string& why) const;

    SqliteConnection _connection;
    Statements _statements;
    std::string _name; // the file, for log lines
    bool _fileExisted = false;
    std::string _error;
};

} // namespace Engine::Storage
