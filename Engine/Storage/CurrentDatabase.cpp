/*
 * Keeps one process-wide pointer to the database in use and, when none is set, opens a shared
 * in-memory one on first need, which is then kept until the process ends.
 */
#include "Engine/Storage/CurrentDatabase.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/SaveDatabase.h"

namespace Engine::Storage {
namespace {

SaveDatabase* current = nullptr;
bool reportedMissing = false;

SaveDatabase& Fallback() {
    // Never destroyed: it may still be used while other statics are torn down at exit.
    static SaveDatabase* fallback = SaveDatabase::OpenInMemory().release();
    return *fallback;
}

} // namespace

void SetCurrentDatabase(SaveDatabase* database) {
    current = database;
    reportedMissing = false;
}

SaveDatabase* CurrentDatabase() {
    return current;
}

SaveDatabase& ActiveDatabase() {
    if (current) return *current;
    if (!reportedMissing) {
        reportedMissing = true;
        Log::Error(
            "Save store used before a save database was opened; values are kept in memory for this run "
            "only");
    }
    return Fallback();
}

bool CommitCurrentDatabase() {
    // Writes that went to the fallback do not count here: without a current database there is no
    // file to commit to.
    if (!current || !current->HasPendingWrites()) return true;
    return current->Commit();
}

} // namespace Engine::Storage
