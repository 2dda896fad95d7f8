/*
 * Loads a SQLite save file into two in-memory tables and writes their changes back in one
 * transaction. Open and OpenInMemory connect and hand over to Setup, which checks contents, schema
 * and writability before it changes anything and fills the tables last. ReadOnly takes a shorter
 * path and closes the connection again, so only the tables remain. The first step whose OpenResult
 * is not Ready ends the opening, and its status tells damage, a newer schema and a file that is
 * merely unusable now apart. Write needs the statements that a successful Setup prepared.
 */
#include "Engine/Storage/SaveFile.h"

#include "Engine/Core/Log.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace Engine::Storage {
namespace {

constexpr const char* CreateSchemaSql = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value);
INSERT INTO meta(name, value) VALUES('schema_version', 1);
CREATE TABLE save_values(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);
CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);
COMMIT;
)sql";
static_assert(SaveSchemaVersion == 1, "CreateSchemaSql writes the schema version");

// SQLite integers have 64 bits, so this comes before each narrowing cast: 2147483648 is refused
// instead of turning into a negative number.
bool InInt32Range(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Reads column 2 of a save_values row as the type named in column 1.
std::optional<StoredValue> DecodeValue(const SqliteStatement& row, std::string& why) {
    std::string typeName = row.ColumnText(1);
    auto type = ParseValueType(typeName);
    if (!type) {
        why = "unknown type \"" + typeName + "\"";
        return std::nullopt;
    }
    SqliteColumnType stored = row.ColumnType(2);
    switch (*type) {
    case ValueType::Bool:
        // Only 0 and 1 are valid; a stored 2 is refused rather than read as true.
        if (stored == SqliteColumnType::Integer && (row.ColumnInt(2) == 0 || row.ColumnInt(2) == 1))
            return StoredValue(row.ColumnInt(2) == 1);
        break;
    case ValueType::Int:
        if (stored == SqliteColumnType::Integer && InInt32Range(row.ColumnInt(2)))
            return StoredValue(static_cast<std::int32_t>(row.ColumnInt(2)));
        break;
    case ValueType::Float: {
        // SQLite keeps a NaN as NULL.
        if (stored == SqliteColumnType::Null) return StoredValue(std::numeric_limits<float>::quiet_NaN());
        if (stored != SqliteColumnType::Float && stored != SqliteColumnType::Integer) break;
        double value = row.ColumnFloat(2);
        // A finite number too large for a float, such as 1e39, is refused; an infinity passes, as
        // a float can hold it.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) break;
        return StoredValue(static_cast<float>(value));
    }
    case ValueType::String:
        if (stored == SqliteColumnType::Text) return StoredValue(row.ColumnText(2));
        break;
    }
    // Reached by each case that broke out: the type is known, but what is stored does not fit it.
    why = "the stored value is not a valid " + typeName;
    return std::nullopt;
}

void BindValue(SqliteStatement& statement, int index, const StoredValue& value) {
    // Bools and ints are both bound as integers, so the type column is what tells them apart on
    // reading. A float widens to double without loss and narrows back to the same value.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                statement.Bind(index, std::string_view(v));
            else if constexpr (std::is_same_v<T, float>)
                statement.Bind(index, static_cast<double>(v));
            else
                statement.Bind(index, static_cast<std::int64_t>(v));
        },
        value);
}

} // namespace

SaveFile::OpenResult SaveFile::Open(const std::filesystem::path& file, ValueTable& values,
                                    PreferenceTable& preferences) {
    Close();
    _name = file.string();
    std::error_code error;
    // Asked before connecting, since opening a database may create the file.
    _fileExisted = std::filesystem::exists(file, error);
    // Something else in its place (a directory, a device) is not ours to move.
    if (_fileExisted && !std::filesystem::is_regular_file(file, error))
        return {OpenStatus::Unavailable, "is not a regular file"};
    if (!_connection.Open(file)) return ConnectionFailure();
    return Setup(values, preferences, false);
}

SaveFile::OpenResult SaveFile::OpenInMemory(ValueTable& values, PreferenceTable& preferences) {
    Close();
    _name = "(in memory)";
    _fileExisted = false;
    if (!_connection.OpenInMemory()) return ConnectionFailure();
    return Setup(values, preferences, true);
}

void SaveFile::Close() {
    // The statements go first: SQLite does not fully close a connection that still has prepared
    // statements.
    _statements = Statements{};
    _connection.Close();
}

// When the last connection to a write-ahead-logged file closes, SQLite normally copies the log
// into the main file and deletes it. This way of closing skips that, for files that must stay as
// they were found.
void SaveFile::CloseAsFound() {
    _statements = Statements{};
    _connection.CloseWithoutCheckpoint();
}

SaveFile::OpenResult SaveFile::Failure(int code, const std::string& message) const {
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return {OpenStatus::Damaged, "is not a database"};
    case SQLITE_CORRUPT:
        return {OpenStatus::Damaged, "is corrupt (" + message + ")"};
    default:
        // Anything else (side files that cannot be made, a read-only or full disk, an I/O error) says
        // nothing about the file's contents: only what SQLite reads and finds corrupt is damage.
        break;
    }
    return {OpenStatus::Unavailable, "could not be opened (" + message + ")"};
}

SaveFile::OpenResult SaveFile::ConnectionFailure() const {
    return Failure(_connection.ErrorCode(), _connection.ErrorMessage());
}

SaveFile::OpenResult SaveFile::Setup(ValueTable& values, PreferenceTable& preferences, bool inMemory) {
    // Only reads until the file is known to be ours: a file that is moved aside stays as it was found.
    // The full check, not quick_check: an index that disagrees with its table passes the quick one, and
    // the first write then fails as corrupt on every commit, so nothing the player does is ever saved.
    // Save files are small; the full check costs little at boot.
    auto check = _connection.QueryText("PRAGMA integrity_check");
    // No answer means that the check could not run, and the error code decides what that says
    // about the file; an answer other than "ok" is damage that the check found.
    if (!check) return ConnectionFailure();
    if (*check != "ok") return {OpenStatus::Damaged, "failed its integrity check (" + *check + ")"};
    bool fresh = false;
    if (OpenResult result = CheckSchema(fresh); result.status != OpenStatus::Ready) return result;
    // Opened for reading only, every commit would fail: the file or its side files cannot be written now.
    // SQLite falls back to that without a word, so a write transaction is begun (and undone) to know.
    if (!inMemory && !fresh) {
        // BEGIN IMMEDIATE asks for the write lock at once, where a plain BEGIN would succeed and
        // put the failure off until the first write. A fresh file needs no such trial, because
        // creating its schema is itself a write.
        if (_connection.IsReadOnly() || !_connection.Execute("BEGIN IMMEDIATE"))
            return {OpenStatus::Unavailable,
                    "can be read but not written now (" +
                        (_connection.IsReadOnly() ? std::string("opened read-only") : _connection.ErrorMessage()) + ")"};
        // The trial transaction must end here: SQLite cannot switch to write-ahead logging inside
        // a transaction.
        _connection.Execute("ROLLBACK");
    }
    // For an existing file this comes before the journal mode changes, so a file without the
    // expected tables is turned down unmodified. A fresh file has no tables to prepare against
    // until the schema is created below.
    if (!fresh)
        if (OpenResult result = PrepareStatements(); result.status != OpenStatus::Ready) return result;

    auto mode = _connection.QueryText("PRAGMA journal_mode=WAL");
    if (!mode) return ConnectionFailure();
    if (!inMemory && *mode != "wal")
        Log::Warning("Save data {} could not switch to write-ahead logging (journal mode is \"{}\")", _name,
                     *mode);
    // Every commit reaches the disk before it returns.
    if (!_connection.Execute("PRAGMA synchronous=FULL")) return ConnectionFailure();
    if (fresh) {
        // The script is a single transaction, so the tables and the version row appear together or
        // not at all. When a statement in the middle fails, the transaction is still open and has
        // to be rolled back.
        if (!_connection.Execute(CreateSchemaSql)) {
            // Taken before the ROLLBACK, which would replace the connection's error.
            OpenResult failure = ConnectionFailure();
            if (_connection.InTransaction()) _connection.Execute("ROLLBACK");
            return failure;
        }
        if (OpenResult result = PrepareStatements(); result.status != OpenStatus::Ready) return result;
    }
    return ReadRows(values, preferences);
}

SaveFile::OpenResult SaveFile::ReadRows(ValueTable& values, PreferenceTable& preferences) {
    // Assigning empty tables also drops their dirty marks and the cleared flag, so the tables
    // match the file once the rows are in.
    values = {};
    preferences = {};
    if (OpenResult result = ReadValues(values); result.status != OpenStatus::Ready) return result;
    return ReadPreferences(preferences);
}

SaveFile::OpenResult SaveFile::ReadOnly(const std::filesystem::path& file, ValueTable& values,
                                        PreferenceTable& preferences) {
    Close();
    _name = file.string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {OpenStatus::Unavailable, "is not a regular file"};
    // Tried first as a normal read-only connection and, if that is unavailable, once more as
    // immutable.
    auto attempt = [&](bool immutable) -> OpenResult {
        if (!_connection.OpenReadOnly(file, immutable)) return ConnectionFailure();
        // The lighter check will do here, because nothing is written and ReadRows scans the tables
        // themselves.
        auto check = _connection.QueryText("PRAGMA quick_check");
        if (!check) return ConnectionFailure();
        if (*check != "ok") return {OpenStatus::Damaged, "failed its integrity check (" + *check + ")"};
        bool fresh = false;
        if (OpenResult result = CheckSchema(fresh); result.status != OpenStatus::Ready) return result;
        if (fresh) return {OpenStatus::Damaged, "has no tables"};
        return ReadRows(values, preferences);
    };
    OpenResult result = attempt(false);
    // Without its side files SQLite cannot read a write-ahead-logged file at all. Reading it as immutable
    // needs no side files, and is sound while no log holds changes the main file lacks.
    std::filesystem::path wal = file;
    wal += "-wal";
    bool walHoldsChanges = std::filesystem::is_regular_file(wal, error) && std::filesystem::file_size(wal, error) > 0;
    // Only Unavailable is worth a second try; damage or a newer schema would be found again. With
    // a log that holds changes the first result stands, since the main file alone would lack the
    // latest commits.
    if (result.status == OpenStatus::Unavailable && !walHoldsChanges) {
        CloseAsFound();
        result = attempt(true);
    }
    // Done after success too: the rows are in the tables by now, and the file must stay as it was
    // found.
    CloseAsFound();
    // An attempt may fail after it has read some rows; the caller gets a full set or none.
    if (result.status != OpenStatus::Ready) {
        values = {};
        preferences = {};
    }
    return result;
}

SaveFile::OpenResult SaveFile::CheckSchema(bool& fresh) {
    auto tables = _connection.QueryText("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    if (!tables) return ConnectionFailure();
    // A new or zero-byte file is an empty database to SQLite and lands here too.
    fresh = *tables == "0";
    if (fresh) return {};

    SqliteStatement version = _connection.Prepare("SELECT value FROM meta WHERE name = 'schema_version'");
    if (!version) {
        // SQLITE_ERROR is what preparing gives when the meta table or its column is missing, so
        // the file has another layout. Other codes, such as an I/O error, are sorted by Failure.
        if ((_connection.ErrorCode() & 0xff) != SQLITE_ERROR) return ConnectionFailure();
        return {OpenStatus::Damaged, "has no schema version, so it is not save data of this game"};
    }
    // Step is false both when there is no row and when reading failed, so Failed is asked before
    // the row is called missing.
    if (!version.Step()) {
        if (version.Failed()) return Failure(version.ErrorCode(), version.ErrorMessage());
        return {OpenStatus::Damaged, "has no schema version, so it is not save data of this game"};
    }
    if (version.ColumnType(0) != SqliteColumnType::Integer)
        return {OpenStatus::Damaged, "has an unreadable schema version \"" + version.ColumnText(0) + "\""};
    std::int64_t number = version.ColumnInt(0);
    // With SaveSchemaVersion 1, a stored 2 is Newer and a stored 0 is Damaged. The difference
    // matters to SaveDatabase, which moves a damaged file aside but leaves a newer one in place.
    if (number > SaveSchemaVersion)
        return {OpenStatus::Newer,
                fmt::format("comes from a newer version of the game (schema version {}, this "
                            "build reads {})",
                            number, SaveSchemaVersion)};
    if (number < 1) return {OpenStatus::Damaged, fmt::format("has an unknown schema version {}", number)};
    return {};
}

SaveFile::OpenResult SaveFile::PrepareStatements() {
    struct Entry {
        SqliteStatement* statement;
        const char* sql;
    };
    Statements& s = _statements;
    const Entry entries[] = {
        {&s.putValue, "INSERT OR REPLACE INTO save_values(key, type, value) VALUES(?1, ?2, ?3)"},
        {&s.deleteValue, "DELETE FROM save_values WHERE key = ?1"},
        {&s.clearValues, "DELETE FROM save_values"},
        {&s.putPreference, "INSERT OR REPLACE INTO preferences(key, value) VALUES(?1, ?2)"},
        {&s.deletePreference, "DELETE FROM preferences WHERE key = ?1"},
        {&s.clearPreferences, "DELETE FROM preferences"},
    };
    // Preparing makes SQLite look up every table and column named in the text, so this loop also
    // checks the layout of the file.
    for (const Entry& entry : entries) {
        *entry.statement = _connection.Prepare(entry.sql);
        if (*entry.statement) continue;
        if ((_connection.ErrorCode() & 0xff) != SQLITE_ERROR) return ConnectionFailure();
        return {OpenStatus::Damaged,
                "does not have the tables of this game's save data (" + _connection.ErrorMessage() + ")"};
    }
    return {};
}

// The row is only skipped, not deleted; it stays in the file until its key is written or erased,
// or the table is cleared.
void SaveFile::IgnoreRow(const std::string& table, const std::string& key, const std::string& why) const {
    Log::Warning(
        "Save data {}: ignoring the {} entry \"{}\" ({}); its default is used until it is saved again", _name,
        table, key, why);
}

SaveFile::OpenResult SaveFile::ReadValues(ValueTable& values) {
    SqliteStatement rows = _connection.Prepare("SELECT key, type, value FROM save_values");
    if (!rows) return ConnectionFailure();
    // Rows go straight into the inner map and not through Set, which would mark each one dirty and
    // have the next commit write the whole file again. A bad row costs only its own key.
    while (rows.Step()) {
        std::string key = rows.ColumnText(0);
        std::string why;
        if (auto value = DecodeValue(rows, why))
            values.values.insert_or_assign(std::move(key), std::move(*value));
        else
            IgnoreRow("save store", key, why);
    }
    // The loop also ends on a read error, and without this check a partly read table would pass as
    // complete.
    if (rows.Failed()) return Failure(rows.ErrorCode(), rows.ErrorMessage());
    return {};
}

SaveFile::OpenResult SaveFile::ReadPreferences(PreferenceTable& preferences) {
    SqliteStatement rows = _connection.Prepare("SELECT key, value FROM preferences");
    if (!rows) return ConnectionFailure();
    while (rows.Step()) {
        std::string key = rows.ColumnText(0);
        // The column is declared INTEGER, but SQLite still stores text there that does not look
        // like a number, so the type is checked for each row.
        if (rows.ColumnType(1) == SqliteColumnType::Integer && InInt32Range(rows.ColumnInt(1)))
            preferences.values.insert_or_assign(std::move(key), static_cast<std::int32_t>(rows.ColumnInt(1)));
        else
            IgnoreRow("preferences", key, "the stored value is not a valid int");
    }
    if (rows.Failed()) return Failure(rows.ErrorCode(), rows.ErrorMessage());
    return {};
}

bool SaveFile::Write(const ValueTable& values, const PreferenceTable& preferences) {
    _error.clear();
    // Takes the write lock up front, so a lock held elsewhere shows here, before any row has
    // changed.
    if (!_connection.Execute("BEGIN IMMEDIATE")) {
        _error = _connection.ErrorMessage();
        return false;
    }
    Statements& s = _statements;
    SqliteStatement* failed = nullptr;
    // After the first failure the remaining calls do nothing, so `failed` keeps the statement
    // whose message explains it.
    auto run = [&](SqliteStatement& statement, auto&& bind) {
        if (failed) return;
        // SQLite refuses new bindings on a statement that has run until it is reset.
        statement.Reset();
        bind(statement);
        if (!statement.Run()) failed = &statement;
    };
    auto none = [](SqliteStatement&) {};

    // Must come before the dirty keys. After Clear and then Set("a"), the table is emptied and "a"
    // is inserted; the other way round "a" would be lost.
    if (values.cleared) run(s.clearValues, none);
    for (const std::string& key : values.dirty) {
        // A dirty key without a value was erased. Deleting a key that has no row succeeds, so one
        // that was set and erased between two commits does no harm.
        if (const StoredValue* value = values.Find(key))
            run(s.putValue, [&](SqliteStatement& st) {
                st.Bind(1, std::string_view(key));
                st.Bind(2, std::string_view(ToString(TypeOf(*value))));
                BindValue(st, 3, *value);
            });
        else
            run(s.deleteValue, [&](SqliteStatement& st) { st.Bind(1, std::string_view(key)); });
    }
    if (preferences.cleared) run(s.clearPreferences, none);
    for (const std::string& key : preferences.dirty) {
        if (const std::int32_t* value = preferences.Find(key))
            run(s.putPreference, [&](SqliteStatement& st) {
                st.Bind(1, std::string_view(key));
                st.Bind(2, static_cast<std::int64_t>(*value));
            });
        else
            run(s.deletePreference, [&](SqliteStatement& st) { st.Bind(1, std::string_view(key)); });
    }

    // The message is copied before the ROLLBACK below can replace it. COMMIT can fail by itself,
    // for example on a full disk.
    if (failed)
        _error = failed->ErrorMessage();
    else if (!_connection.Execute("COMMIT"))
        _error = _connection.ErrorMessage();
    else
        return true;
    // SQLite may already have rolled back (it does on a full disk); otherwise undo the partial writes here.
    if (_connection.InTransaction()) _connection.Execute("ROLLBACK");
    // The tables are const here and keep their dirty marks, so the next call writes the same
    // changes again; on success SaveDatabase::Commit clears the marks.
    return false;
}

bool SaveFile::SetPageLimit(std::int64_t pages) {
    // PRAGMA takes no bound parameters; the text is made from a number only.
    std::string sql = fmt::format("PRAGMA max_page_count = {}", pages);
    return _connection.QueryText(sql.c_str()).has_value();
}

} // namespace Engine::Storage
