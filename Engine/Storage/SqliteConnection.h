#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine::Storage {

enum class SqliteColumnType { Integer, Float, Text, Blob, Null };

// A prepared statement. Data always goes in through Bind, never into the SQL text.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : _db(db), _statement(statement) {}
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    explicit operator bool() const { return _statement != nullptr; }

    // Parameters count from 1, as in SQLite.
    void Bind(int index, std::int64_t value);
    void Bind(int index, double value);
    void Bind(int index, std::string_view text);
    void BindNull(int index);

    // True while a row is there to read; false at the end and on failure (then Failed() tells).
    bool Step();
    // Runs to the end (for statements that write). False on failure.
    bool Run();
    // Before each reuse: rewinds, clears the bindings and the last failure.
    void Reset();

    bool Failed() const { return _errorCode != 0; }
    // SQLite's extended result code and message of the last failure.
    int ErrorCode() const { return _errorCode; }
    const std::string& ErrorMessage() const { return _errorMessage; }

    // Columns count from 0.
    SqliteColumnType ColumnType(int column) const;
    std::int64_t ColumnInt(int column) const;
    double ColumnFloat(int column) const;
    std::string ColumnText(int column) const; // the bytes as stored, embedded NULs included

private:
    void Fail(int code);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _statement = nullptr;
    int _errorCode = 0;
    std::string _errorMessage;
};

// One open SQLite database.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection() { Close(); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens the file read-write, creating it when missing.
    bool Open(const std::filesystem::path& file);
    // Opens an existing file for reading only. `immutable`: without locks or side files, for a disk
    // where they cannot be made; only sound when no other process writes the file.
    bool OpenReadOnly(const std::filesystem::path& file, bool immutable);
    // A private database that lives in memory only.
    bool OpenInMemory();
    void Close();
    // Closes without the final checkpoint, so a -wal file stays as it is.
    void CloseWithoutCheckpoint();
    bool IsOpen() const { return _db != nullptr; }

    // Runs SQL written by the program itself (several statements allowed). Never build it from data.
    bool Execute(const char* sql);
    // The first column of the first row of a query written by the program, as text; nullopt on failure,
    // "" when there is no row.
    std::optional<std::string> QueryText(const char* sql);
    // Invalid (and ErrorCode() set) when the SQL does not compile.
    SqliteStatement Prepare(const char* sql);

    bool InTransaction() const;
    // Whether SQLite opened the file for reading only (it does so without a word when it cannot write it
    // or its side files).
    bool IsReadOnly() const;

    // SQLite's extended result code and message of the last failure of this connection's own calls.
    int ErrorCode() const { return _errorCode; }
    const std::string& ErrorMessage() const { return _errorMessage; }
    void RecordFailure(int code, std::string message);

private:
    bool OpenWith(const std::string& name, int flags);
    void Fail(int code);

    sqlite3* _db = nullptr;
    int _errorCode = 0;
    std::string _errorMessage;
};

} // namespace Engine::Storage
