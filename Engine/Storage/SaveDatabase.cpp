#include "Engine/Storage/SaveDatabase.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/CurrentDatabase.h"
#include "Engine/Storage/DamagedFile.h"
#include "Engine/Storage/SaveFile.h"

#include <atomic>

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

    SaveFile::OpenResult result = _store->Open(_file, _values, _preferences);
    if (result.status == SaveFile::OpenStatus::Ready) return true;
    _store->CloseAsFound();
    ResetTables();

    if (result.status == SaveFile::OpenStatus::Unavailable) {
        Log::Error("Save data {} {}; this run keeps its saves in memory only", name, result.problem);
        return false;
    }

    std::string moveError;
    auto movedTo = MoveDamagedFileAside(_file, moveError);
    if (!movedTo) {
        Log::Error(
            "Save data {} {} and could not be moved aside ({}); it is left as it is and this run keeps "
            "its saves in memory only",
            name, result.problem, moveError);
        return false;
    }
    Log::Error("Save data {} {}; moved it aside to {} and starting from defaults", name, result.problem,
               movedTo->string());

    result = _store->Open(_file, _values, _preferences);
    if (result.status == SaveFile::OpenStatus::Ready) return true;
    _store->Close();
    ResetTables();
    Log::Error("Fresh save data {} {}; this run keeps its saves in memory only", name, result.problem);
    return false;
}

void SaveDatabase::OpenMemory() {
    _file.clear();
    SaveFile::OpenResult result = _store->OpenInMemory(_values, _preferences);
    if (result.status == SaveFile::OpenStatus::Ready) return;
    // The values still live in the tables here; only Commit has nothing to write to.
    Log::Error("In-memory save data {}; saves are kept without SQLite for this run", result.problem);
    _store.reset();
    ResetTables();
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
