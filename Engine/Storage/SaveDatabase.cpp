#include "Engine/Storage/SaveDatabase.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/CurrentDatabase.h"
#include "Engine/Storage/DamagedFile.h"
#include "Engine/Storage/SaveFile.h"

#include <atomic>
#include <utility>

namespace Engine::Storage {
namespace {

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

} // namespace

SaveDatabase::SaveDatabase(std::filesystem::path file)
    : _file(std::move(file)), _store(std::make_unique<SaveFile>()), _id(NextId()) {}

SaveDatabase::~SaveDatabase() {
    // The last chance of this run to write what it kept while the file could not be written.
    if (HasPendingWrites() && !_resumeFile.empty()) TryResumeSaving();
    if (HasPendingWrites()) Commit();
    if (CurrentDatabase() == this) SetCurrentDatabase(nullptr);
}

std::unique_ptr<SaveDatabase> SaveDatabase::Open(const std::filesystem::path& file) {
    std::unique_ptr<SaveDatabase> database(new SaveDatabase(file));
    if (!database->OpenFile()) database->OpenMemory();
    return database;
}

std::unique_ptr<SaveDatabase> SaveDatabase::OpenInMemory() {
    std::unique_ptr<SaveDatabase> database(new SaveDatabase({}));
    database->OpenMemory();
    return database;
}

void SaveDatabase::ResetTables() {
    _values = {};
    _preferences = {};
}

bool SaveDatabase::OpenFile() {
    const std::string name = _file.string();
    std::error_code error;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), error);

    switch (_lock.Acquire(_file)) {
    case SaveLock::Result::Acquired:
        break;
    case SaveLock::Result::HeldElsewhere:
        // Its writes would be lost under ours, or ours under its: this run only reads.
        KeepFileAsItIs("is in use by another running game (" + _lock.Problem() + ")", true, false);
        return false;
    case SaveLock::Result::Unavailable:
        // A disk where not even the lock file can be made cannot take the save either; the open below says.
        Log::Warning("Save data {}: {}; going on without the lock", name, _lock.Problem());
        break;
    }

    SaveFile::OpenResult result = _store->Open(_file, _values, _preferences);
    if (result.status == SaveFile::OpenStatus::Ready) return true;
    _store->CloseAsFound();
    ResetTables();

    if (result.status == SaveFile::OpenStatus::Unavailable) {
        KeepFileAsItIs(result.problem, true, true);
        return false;
    }
    if (result.status == SaveFile::OpenStatus::Newer) {
        KeepFileAsItIs(result.problem, false, false);
        return false;
    }

    std::string moveError;
    auto movedTo = MoveDamagedFileAside(_file, moveError);
    if (!movedTo) {
        Log::Error(
            "Save data {} {} and could not be moved aside ({}); it is left as it is and this run keeps "
            "its saves in memory only",
            name, result.problem, moveError);
        _notSaving = "Progress is not saved in this run";
        return false;
    }
    Log::Error("Save data {} {}; moved it aside to {} and starting from defaults", name, result.problem,
               movedTo->string());

    result = _store->Open(_file, _values, _preferences);
    if (result.status == SaveFile::OpenStatus::Ready) return true;
    _store->Close();
    ResetTables();
    Log::Error("Fresh save data {} {}; this run keeps its saves in memory only", name, result.problem);
    _notSaving = "Progress is not saved in this run";
    return false;
}

void SaveDatabase::KeepFileAsItIs(const std::string& problem, bool readIt, bool resumable) {
    const std::string name = _file.string();
    bool read = false;
    if (readIt) {
        SaveFile reader;
        read = reader.ReadOnly(_file, _values, _preferences).status == SaveFile::OpenStatus::Ready;
        if (!read) ResetTables();
    }
    // Resuming writes what this run changed on top of the file, so it must have started from the file.
    if (resumable && read) _resumeFile = _file;
    Log::Error("Save data {} {}; it is kept as it is and this run does not save{}{}", name, problem,
               read ? " (the saved progress is shown)" : " (this run starts from defaults)",
               !_resumeFile.empty() ? "; saving resumes once the file can be written" : "");
    // Short: the player sees it in a one-line notice; the log has the details.
    _notSaving = !_resumeFile.empty() ? "Progress cannot be saved right now" : "Progress is not saved in this run";
    _nextResumeAttempt = std::chrono::steady_clock::now() + std::chrono::seconds(5);
}

bool SaveDatabase::TryResumeSaving() {
    if (_resumeFile.empty()) return false;
    if (!_lock.Held() && _lock.Acquire(_resumeFile) == SaveLock::Result::HeldElsewhere) {
        // Someone else writes it now: what this run holds may be behind it, so this run never writes it.
        Log::Error("Save data {} {}; this run no longer tries to save", _resumeFile.string(), _lock.Problem());
        _resumeFile.clear();
        return false;
    }
    auto store = std::make_unique<SaveFile>();
    ValueTable fileValues;
    PreferenceTable filePreferences;
    SaveFile::OpenResult result = store->Open(_resumeFile, fileValues, filePreferences);
    if (result.status != SaveFile::OpenStatus::Ready) {
        store->CloseAsFound();
        return false;
    }
    // The file is what this run read at start (nobody else wrote it), so only this run's changes go in.
    _store = std::move(store);
    _file = std::exchange(_resumeFile, {});
    _notSaving.clear();
    Log::Info("Save data {} can be written again; saving resumes", _file.string());
    return true;
}

void SaveDatabase::OpenMemory() {
    _file.clear();
    // What was read of a file kept as it is stays in the tables; the empty database must not clear them.
    ValueTable values = std::move(_values);
    PreferenceTable preferences = std::move(_preferences);
    SaveFile::OpenResult result = _store->OpenInMemory(_values, _preferences);
    _values = std::move(values);
    _preferences = std::move(preferences);
    if (result.status == SaveFile::OpenStatus::Ready) return;
    // The values still live in the tables here; only Commit has nothing to write to.
    Log::Error("In-memory save data {}; saves are kept without SQLite for this run", result.problem);
    _store.reset();
}

std::string SaveDatabase::Name() const {
    return IsInMemory() ? std::string("(in memory)") : _file.string();
}

void SaveDatabase::SetValue(std::string_view key, StoredValue value) {
    if (const StoredValue* current = _values.Find(key); current && Identical(*current, value)) return;
    _values.Set(key, std::move(value));
}

std::optional<std::int32_t> SaveDatabase::FindPreference(std::string_view key) const {
    if (const std::int32_t* value = _preferences.Find(key)) return *value;
    return std::nullopt;
}

void SaveDatabase::SetPreference(std::string_view key, std::int32_t value) {
    if (const std::int32_t* current = _preferences.Find(key); current && *current == value) return;
    _preferences.Set(key, value);
}

bool SaveDatabase::Commit() {
    if (!HasPendingWrites()) return true;
    if (!_resumeFile.empty()) {
        // Changes wait for the file; trying to open it on every frame would cost more than it is worth.
        if (std::chrono::steady_clock::now() < _nextResumeAttempt) return false;
        _nextResumeAttempt = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        if (!TryResumeSaving()) return false;
    }
    if (_store && !_store->Write(_values, _preferences)) {
        // Retried every frame while the disk stays full: report the start of a failure, not each attempt.
        if (!_commitFailing || _lastCommitError != _store->ErrorMessage())
            Log::Error(
                "Could not write save data to {}: {}; the changes are kept and written at the next commit",
                Name(), _store->ErrorMessage());
        _commitFailing = true;
        _lastCommitError = _store->ErrorMessage();
        if (_commitListener) _commitListener(false);
        return false;
    }
    if (_commitFailing) Log::Info("Save data written to {} again", Name());
    _commitFailing = false;
    _lastCommitError.clear();
    _values.MarkWritten();
    _preferences.MarkWritten();
    if (_commitListener) _commitListener(true);
    return true;
}

bool SaveDatabase::SetPageLimit(std::int64_t pages) {
    return _store && _store->SetPageLimit(pages);
}

} // namespace Engine::Storage
