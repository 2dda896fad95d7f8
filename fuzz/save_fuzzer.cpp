// Save-store decoding fuzzer. The first byte picks the shape of the input:
//   'F' + bytes: the bytes are the database file itself (real saves, truncated, random);
//   anything else: lines "table|key|type|value" put into a fresh, well-formed save database, with the
//   value stored as an integer, a real or text as it parses, so every typed row reaches the decoder.
// Opening must never crash; what it accepts must survive being written and read back unchanged.
//
// The files live in memory: a small SQLite VFS registered as the default one holds the database, its
// write-ahead log and the shared-memory index. SaveFile opens its usual path through the usual SQLite
// calls (WAL, checkpoint on close and all), only no byte reaches a file system, which is what made each
// run cost milliseconds.
#include "Engine/Core/Log.h"
#include "Engine/Storage/SaveFile.h"
#include "Engine/Storage/SqliteConnection.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Engine::Storage;

namespace {

// ---- The in-memory file system -------------------------------------------------------------------

struct MemoryFile {
    std::vector<char> bytes;
};
struct SharedMemory {
    std::vector<std::unique_ptr<char[]>> regions;
};
std::map<std::string, std::shared_ptr<MemoryFile>> g_files;
std::map<std::string, SharedMemory> g_shared; // by the database's name, as the -shm file would be
sqlite3_vfs* g_realVfs = nullptr;
int g_tempCounter = 0;

struct OpenFile {
    sqlite3_file base; // first, as SQLite casts
    std::shared_ptr<MemoryFile> file;
    std::string name;
    bool deleteOnClose = false;
};

OpenFile& Of(sqlite3_file* f) {
    return *reinterpret_cast<OpenFile*>(f);
}

int MemClose(sqlite3_file* f) {
    OpenFile& o = Of(f);
    if (o.deleteOnClose) g_files.erase(o.name);
    o.~OpenFile();
    return SQLITE_OK;
}

int MemRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    const std::vector<char>& bytes = Of(f).file->bytes;
    sqlite3_int64 available = std::max<sqlite3_int64>(0, static_cast<sqlite3_int64>(bytes.size()) - offset);
    sqlite3_int64 n = std::min<sqlite3_int64>(amount, available);
    if (n > 0) std::memcpy(out, bytes.data() + offset, static_cast<size_t>(n));
    if (n < amount) {
        // SQLite relies on a short read being zero-filled.
        std::memset(static_cast<char*>(out) + n, 0, static_cast<size_t>(amount - n));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int MemWrite(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    std::vector<char>& bytes = Of(f).file->bytes;
    if (static_cast<size_t>(offset + amount) > bytes.size())
        bytes.resize(static_cast<size_t>(offset + amount));
    std::memcpy(bytes.data() + offset, in, static_cast<size_t>(amount));
    return SQLITE_OK;
}

int MemTruncate(sqlite3_file* f, sqlite3_int64 size) {
    Of(f).file->bytes.resize(static_cast<size_t>(size));
    return SQLITE_OK;
}
int MemSync(sqlite3_file*, int) {
    return SQLITE_OK;
}
int MemFileSize(sqlite3_file* f, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(Of(f).file->bytes.size());
    return SQLITE_OK;
}
// One connection at a time, in one thread: every lock is granted.
int MemLock(sqlite3_file*, int) {
    return SQLITE_OK;
}
int MemCheckReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}
int MemFileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}
int MemSectorSize(sqlite3_file*) {
    return 4096;
}
int MemDeviceCharacteristics(sqlite3_file*) {
    return 0;
}

int MemShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
    SharedMemory& shm = g_shared[Of(f).name];
    if (static_cast<size_t>(region) >= shm.regions.size()) {
        if (!extend) {
            *out = nullptr;
            return SQLITE_OK;
        }
        while (shm.regions.size() <= static_cast<size_t>(region))
            shm.regions.push_back(std::unique_ptr<char[]>(new char[static_cast<size_t>(regionSize)]()));
    }
    *out = shm.regions[static_cast<size_t>(region)].get();
    return SQLITE_OK;
}
int MemShmLock(sqlite3_file*, int, int, int) {
    return SQLITE_OK;
}
void MemShmBarrier(sqlite3_file*) {}
// The index is rebuilt from the log by the next opener, as after a restart.
int MemShmUnmap(sqlite3_file* f, int) {
    g_shared.erase(Of(f).name);
    return SQLITE_OK;
}

const sqlite3_io_methods g_io = {2,
                                 MemClose,
                                 MemRead,
                                 MemWrite,
                                 MemTruncate,
                                 MemSync,
                                 MemFileSize,
                                 MemLock,
                                 MemLock,
                                 MemCheckReservedLock,
                                 MemFileControl,
                                 MemSectorSize,
                                 MemDeviceCharacteristics,
                                 MemShmMap,
                                 MemShmLock,
                                 MemShmBarrier,
                                 MemShmUnmap,
                                 nullptr,
                                 nullptr};

int MemOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    std::string key = name ? std::string(name) : "temp-" + std::to_string(++g_tempCounter);
    f->pMethods = nullptr;
    auto found = g_files.find(key);
    if (found == g_files.end()) {
        if (!(flags & SQLITE_OPEN_CREATE)) return SQLITE_CANTOPEN;
        found = g_files.emplace(key, std::make_shared<MemoryFile>()).first;
    }
    auto* o = new (f) OpenFile;
    o->file = found->second;
    o->name = key;
    o->deleteOnClose = !name || (flags & SQLITE_OPEN_DELETEONCLOSE);
    f->pMethods = &g_io;
    if (outFlags) *outFlags = flags;
    return SQLITE_OK;
}
int MemDelete(sqlite3_vfs*, const char* name, int) {
    g_files.erase(name);
    return SQLITE_OK;
}
int MemAccess(sqlite3_vfs*, const char* name, int, int* result) {
    *result = g_files.count(name) ? 1 : 0;
    return SQLITE_OK;
}
int MemFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    std::snprintf(out, static_cast<size_t>(size), "%s", name);
    return SQLITE_OK;
}
int MemRandomness(sqlite3_vfs*, int n, char* out) {
    return g_realVfs->xRandomness(g_realVfs, n, out);
}
int MemSleep(sqlite3_vfs*, int microseconds) {
    return g_realVfs->xSleep(g_realVfs, microseconds);
}
int MemCurrentTime(sqlite3_vfs*, double* now) {
    return g_realVfs->xCurrentTime(g_realVfs, now);
}
int MemLastError(sqlite3_vfs*, int, char*) {
    return 0;
}
int MemCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return g_realVfs->xCurrentTimeInt64(g_realVfs, now);
}

sqlite3_vfs g_memoryVfs = {2,
                           static_cast<int>(sizeof(OpenFile)),
                           1024,
                           nullptr,
                           "fuzz-memory",
                           nullptr,
                           MemOpen,
                           MemDelete,
                           MemAccess,
                           MemFullPathname,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           MemRandomness,
                           MemSleep,
                           MemCurrentTime,
                           MemLastError,
                           MemCurrentTimeInt64,
                           nullptr,
                           nullptr,
                           nullptr};

// ---- The inputs ----------------------------------------------------------------------------------

fs::path g_file;

void RemoveFiles() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        g_files.erase(g_file.string() + suffix);
    g_shared.clear();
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
    // One transaction and three statements for all the rows: the rows are the same as with one commit
    // per row, which made long inputs cost a run tens of milliseconds.
    const char* const sql[3] = {"INSERT OR REPLACE INTO preferences(key, value) VALUES(?1, ?3)",
                                "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?3)",
                                "INSERT OR REPLACE INTO save_values(key, type, value) VALUES(?1, ?2, ?3)"};
    sqlite3_stmt* statements[3] = {};
    for (int i = 0; i < 3; ++i) sqlite3_prepare_v2(db, sql[i], -1, &statements[i], nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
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
        sqlite3_stmt* statement = statements[parts[0] == "p" ? 0 : parts[0] == "meta" ? 1 : 2];
        if (!statement) continue;
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        sqlite3_bind_text(statement, 1, parts[1].data(), static_cast<int>(parts[1].size()), SQLITE_TRANSIENT);
        if (parts[0] != "p" && parts[0] != "meta")
            sqlite3_bind_text(statement, 2, parts[2].data(), static_cast<int>(parts[2].size()),
                              SQLITE_TRANSIENT);
        BindGuessed(statement, 3, parts[3]);
        sqlite3_step(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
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
    g_realVfs = sqlite3_vfs_find(nullptr);
    if (!g_realVfs || sqlite3_vfs_register(&g_memoryVfs, 1) != SQLITE_OK) {
        std::fprintf(stderr, "save_fuzzer: cannot register the in-memory file system\n");
        std::abort();
    }
    // An empty file stands at the path on disk, so SaveFile sees an existing regular file, as at a real
    // boot with a save; its bytes come from the in-memory file system.
    fs::path dir = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_file = dir / ("vennor-save-fuzz-" + std::to_string(::getpid()) + ".db");
    std::ofstream(g_file, std::ios::binary).flush();
    std::atexit([] {
        std::error_code ignored;
        fs::remove(g_file, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RemoveFiles();
    if (size > 0 && data[0] == 'F') {
        auto file = std::make_shared<MemoryFile>();
        file->bytes.assign(reinterpret_cast<const char*>(data + 1),
                           reinterpret_cast<const char*>(data + size));
        g_files[g_file.string()] = std::move(file);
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
        for (auto& [key, value] : values.values)
            values.dirty.insert(key);
        for (auto& [key, value] : preferences.values)
            preferences.dirty.insert(key);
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
    bool same =
        values.values.size() == valuesAgain.values.size() && preferences.values == preferencesAgain.values;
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
