/*
 * Wraps the SQLite C API in a connection that opens databases and prepares statements, and a
 * statement that binds, steps and reads columns. Both report failure through return values and
 * keep their own error code and message. A statement holds on to its first failure and refuses to
 * step until Reset, so a caller can bind several values and check once, after Run. Column readers
 * work on the current row, so they belong between a Step that returned true and the next Step, Run
 * or Reset.
 */
#include "Engine/Storage/SqliteConnection.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <cctype>
#include <utility>

namespace Engine::Storage {

SqliteStatement::~SqliteStatement() {
    if (_statement) sqlite3_finalize(_statement);
}

// The source is left with null pointers, so only one of the two objects finalises the statement.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : _db(std::exchange(other._db, nullptr)), _statement(std::exchange(other._statement, nullptr)),
      _errorCode(other._errorCode), _errorMessage(std::move(other._errorMessage)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The statement being replaced would leak otherwise; the self-check above keeps an object
        // from finalising the one it is about to keep.
        if (_statement) sqlite3_finalize(_statement);
        _db = std::exchange(other._db, nullptr);
        _statement = std::exchange(other._statement, nullptr);
        _errorCode = other._errorCode;
        _errorMessage = std::move(other._errorMessage);
    }
    return *this;
}

void SqliteStatement::Fail(int code) {
    // A failed bind must not let the statement run with the parameter left NULL.
    if (_errorCode != 0) return;
    _errorCode = code;
    // Copied now, because SQLite may overwrite its message on the next call to the same
    // connection.
    _errorMessage = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
}

void SqliteStatement::Bind(int index, std::int64_t value) {
    if (int rc = sqlite3_bind_int64(_statement, index, value); rc != SQLITE_OK) Fail(rc);
}

void SqliteStatement::Bind(int index, double value) {
    if (int rc = sqlite3_bind_double(_statement, index, value); rc != SQLITE_OK) Fail(rc);
}

void SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the text, so the caller's buffer may go away before Step.
    if (int rc =
            sqlite3_bind_text64(_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        Fail(rc);
}

void SqliteStatement::BindNull(int index) {
    if (int rc = sqlite3_bind_null(_statement, index); rc != SQLITE_OK) Fail(rc);
}

bool SqliteStatement::Step() {
    if (!_statement || _errorCode != 0) {
        if (!_statement) Fail(SQLITE_MISUSE);
        return false;
    }
    int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW) return true;
    // SQLITE_DONE is the normal end, so false alone does not mean failure; Failed() separates the
    // two.
    if (rc != SQLITE_DONE) Fail(rc);
    return false;
}

bool SqliteStatement::Run() {
    // Rows are stepped over and dropped. After a failed bind the first Step returns false at once,
    // so nothing executes and Run reports the failure.
    while (Step()) {
    }
    // Ready to run again; the failure stays readable until the next Reset.
    if (_statement) sqlite3_reset(_statement);
    return !Failed();
}

void SqliteStatement::Reset() {
    if (!_statement) return;
    sqlite3_reset(_statement);
    // sqlite3_reset keeps the bindings, so without this a parameter skipped in the next use would
    // silently write the previous value.
    sqlite3_clear_bindings(_statement);
    _errorCode = 0;
    _errorMessage.clear();
}

SqliteColumnType SqliteStatement::ColumnType(int column) const {
    // Ask for the type before reading the value: a read such as ColumnText may convert it, after
    // which SQLite leaves the reported type undefined.
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_INTEGER:
        return SqliteColumnType::Integer;
    case SQLITE_FLOAT:
        return SqliteColumnType::Float;
    case SQLITE_TEXT:
        return SqliteColumnType::Text;
    case SQLITE_BLOB:
        return SqliteColumnType::Blob;
    default:
        return SqliteColumnType::Null;
    }
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(_statement, column);
}

double SqliteStatement::ColumnFloat(int column) const {
    return sqlite3_column_double(_statement, column);
}

std::string SqliteStatement::ColumnText(int column) const {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    // NULL comes back as "", just like an empty text; ColumnType tells them apart.
    if (!text) return {};
    // The length is asked for after the text, since converting to UTF-8 can change it.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(_statement, column)));
}

bool SqliteConnection::Open(const std::filesystem::path& file) {
    // This SQLite reads names that start with "file:" as URIs with options; an absolute path never does.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        RecordFailure(SQLITE_CANTOPEN, error.message());
        return false;
    }
    return OpenWith(absolute.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool SqliteConnection::OpenReadOnly(const std::filesystem::path& file, bool immutable) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        RecordFailure(SQLITE_CANTOPEN, error.message());
        return false;
    }
    // A URI, for its options; every byte that could end the path or start an option is escaped.
    std::string uri = "file:";
    // Unsigned, because std::isalnum is undefined for negative values other than EOF and bytes
    // above 0x7F must print as two hex digits. "/a b?.db" becomes "/a%20b%3F.db".
    for (unsigned char c : absolute.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    // Added after the escaping, so this is the one "?" that SQLite sees as the start of options.
    uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    return OpenWith(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

bool SqliteConnection::OpenInMemory() {
    return OpenWith(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
}

bool SqliteConnection::OpenWith(const std::string& name, int flags) {
    // Reopening drops the earlier connection first, even if the new open then fails.
    Close();
    _errorCode = 0;
    _errorMessage.clear();
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. The error is read from it
        // before Close releases it, and the extended code is requested by name because extended
        // results are switched on only after a successful open.
        int code = _db ? sqlite3_extended_errcode(_db) : rc;
        RecordFailure(code, _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        Close();
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    return true;
}

void SqliteConnection::Close() {
    // close_v2 defers the close until every statement is finalised, so the order of teardown is free.
    if (_db) sqlite3_close_v2(std::exchange(_db, nullptr));
}

void SqliteConnection::CloseWithoutCheckpoint() {
    // Has to come before Close, as the setting is consulted while the connection shuts down.
    if (_db) sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
}

void SqliteConnection::RecordFailure(int code, std::string message) {
    _errorCode = code;
    _errorMessage = std::move(message);
}

void SqliteConnection::Fail(int code) {
    RecordFailure(code, _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code));
}

bool SqliteConnection::Execute(const char* sql) {
    if (!_db) {
        Fail(SQLITE_MISUSE);
        return false;
    }
    // Stops at the first statement that fails; those before it stay applied unless the SQL or the
    // caller opened a transaction.
    if (int rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        Fail(sqlite3_extended_errcode(_db));
        return false;
    }
    return true;
}

std::optional<std::string> SqliteConnection::QueryText(const char* sql) {
    SqliteStatement statement = Prepare(sql);
    if (!statement) return std::nullopt;
    std::string result;
    if (statement.Step()) result = statement.ColumnText(0);
    if (statement.Failed()) {
        // The error sits in the local statement, so it is copied to the connection before that
        // statement is destroyed.
        RecordFailure(statement.ErrorCode(), statement.ErrorMessage());
        return std::nullopt;
    }
    return result;
}

SqliteStatement SqliteConnection::Prepare(const char* sql) {
    if (!_db) {
        Fail(SQLITE_MISUSE);
        return {};
    }
    sqlite3_stmt* statement = nullptr;
    // Compiles the first statement in `sql` and ignores anything after it; several statements need
    // Execute.
    if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        Fail(sqlite3_extended_errcode(_db));
        if (statement) sqlite3_finalize(statement);
        return {};
    }
    // The result owns the compiled statement but only borrows `_db`, which it uses for error
    // messages.
    return SqliteStatement(_db, statement);
}

bool SqliteConnection::IsReadOnly() const {
    // Compared with 1 because SQLite answers -1 for an unknown database name, which would
    // otherwise count as true.
    return _db && sqlite3_db_readonly(_db, "main") == 1;
}

bool SqliteConnection::InTransaction() const {
    // Autocommit is off between BEGIN and its COMMIT or ROLLBACK. SQLite may roll back by itself
    // after errors such as a full disk, so this shows whether a transaction is still open after a
    // failure.
    return _db && sqlite3_get_autocommit(_db) == 0;
}

} // namespace Engine::Storage
