#pragma once

namespace Engine::Storage {

class SaveDatabase;

// The database SaveStore and Preferences act on. The caller keeps ownership; a database that is destroyed
// while current unsets itself.
void SetCurrentDatabase(SaveDatabase* database);
SaveDatabase* CurrentDatabase();

// The current database, or, when none is set, a process-local in-memory one (with an error logged once
// until a database is set), so the game keeps working.
SaveDatabase& ActiveDatabase();

// What the frame loop calls at the end of a frame, at focus loss and at quit: commits the current
// database when it has pending writes. True when there was nothing to do or the commit succeeded.
bool CommitCurrentDatabase();

} // namespace Engine::Storage
