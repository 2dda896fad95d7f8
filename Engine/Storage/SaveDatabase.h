#pragma once
#include "Engine/Storage/KeyTable.h"
#include "Engine/Storage/SaveLock.h"
#include "Engine/Storage/StoredValue.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Storage {

class SaveFile;

// The player's saved data in one SQLite file: the typed key-values of the save store and the integer
// preferences. Every row is read into memory at open; reads and writes touch only memory (a write is
// visible at once), and Commit writes what changed in one durable transaction.
//
// Open never fails. Only a file that SQLite reads and finds damaged (not a database, corrupt, not this
// game's layout) is moved aside (kept, never deleted) for a fresh one. A file that cannot be used now (its
// side files cannot be made, the disk is read-only or full), one that a newer build wrote, and one that
// another running game holds are left exactly as they are: this run shows what it could read of them and
// does not save. Only in the first case, and only when this run read the file, does saving resume once
// the file opens again. Each case logs an error that names the file.
class SaveDatabase {
public:
    static std::unique_ptr<SaveDatabase> Open(const std::filesystem::path& file);
    static std::unique_ptr<SaveDatabase> OpenInMemory();
    // Commits what is still pending.
    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    // The file being written; empty when the data lives in memory only.
    const std::filesystem::path& File() const { return _file; }
    bool IsInMemory() const { return _file.empty(); }
    // Why this run does not write its save file (for the player); empty while it saves or when no file
    // was asked for.
    const std::string& NotSavingReason() const { return _notSaving; }
    // Tries again to open a file that could not be used at start; true once saving has resumed. Commit
    // calls it now and then by itself.
    bool TryResumeSaving();
    // Tells databases apart for the lifetime of the process (addresses may be reused).
    std::uint64_t Id() const { return _id; }

    // Typed key-values (the save store).
    const StoredValue* FindValue(std::string_view key) const { return _values.Find(key); }
    bool HasValue(std::string_view key) const { return FindValue(key) != nullptr; }
    // Readers call these: a key that was read gets its first write without allocating.
    void PrepareValue(std::string_view key) { _values.Prepare(key); }
    void PreparePreference(std::string_view key) { _preferences.Prepare(key); }
    void SetValue(std::string_view key, StoredValue value);
    void DeleteValue(std::string_view key) { _values.Erase(key); }
    void DeleteAllValues() { _values.Clear(); }

    // Integer preferences.
    std::optional<std::int32_t> FindPreference(std::string_view key) const;
    bool HasPreference(std::string_view key) const { return _preferences.Find(key) != nullptr; }
    void SetPreference(std::string_view key, std::int32_t value);
    void DeletePreference(std::string_view key) { _preferences.Erase(key); }
    void DeleteAllPreferences() { _preferences.Clear(); }

    bool HasPendingWrites() const { return _values.HasChanges() || _preferences.HasChanges(); }
    // Writes every pending change of both stores in one transaction; does nothing when nothing is pending.
    // On failure (a full disk, an I/O error) the file keeps its previous contents, the changes stay pending
    // for the next commit, an error is logged and the result is false.
    bool Commit();
    // Called after each commit that had something to write, with its result; a store that keeps the
    // file somewhere else (the browser's IndexedDB) flushes it from here.
    void SetCommitListener(std::function<void(bool written)> listener) { _commitListener = std::move(listener); }

    // Caps the file at `pages` database pages so that a commit needing more fails as on a full disk.
    // For tests of that failure.
    bool SetPageLimit(std::int64_t pages);

private:
    explicit SaveDatabase(std::filesystem::path file);
    bool OpenFile();
    void KeepFileAsItIs(const std::string& problem, bool readIt, bool resumable);
    void OpenMemory();
    void ResetTables();
    std::string Name() const;

    std::filesystem::path _file;
    std::unique_ptr<SaveFile> _store; // null only when not even an in-memory SQLite database opened
    KeyTable<StoredValue> _values;
    KeyTable<std::int32_t> _preferences;
    std::uint64_t _id;
    SaveLock _lock;
    std::filesystem::path _resumeFile; // the file to resume saving to; empty when saving will not resume here
    std::chrono::steady_clock::time_point _nextResumeAttempt;
    std::string _notSaving;
    bool _commitFailing = false;
    std::string _lastCommitError;
    std::function<void(bool)> _commitListener;
};

} // namespace Engine::Storage
