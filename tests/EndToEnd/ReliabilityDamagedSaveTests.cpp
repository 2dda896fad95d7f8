// Damaged save data under the real executable: every kind of damage boots the game with a clear log line,
// keeps a file it cannot read aside byte for byte (a newer build's file in place), and leaves a save that
// the next boot reads cleanly.
#include "GameProcess.h"

#include "Engine/Storage/SqliteConnection.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the game headless on dir for a few frames (it saves on its way out).
EndToEnd::GameRun RunGame(const fs::path& dir, int frames = 120) {
    // The log goes beside the data folder, so the folder holds only what the game and the test put
    // there. Later runs on the same folder use the same log path.
    return EndToEnd::RunGame({"--headless", "--frames", std::to_string(frames), "--data-dir", dir.string()},
                             dir.parent_path() / (dir.filename().string() + ".log"));
}

std::string ReadBytes(const fs::path& file) {
    // Binary mode keeps the bytes exact for the before and after comparison. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // Truncation drops the old contents, so writing an empty string leaves a file of zero bytes,
    // as the EmptyFile case needs.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs one or more SQL statements on the file. A failed ASSERT leaves only this helper, not the
// test that called it, though the test is still marked as failed.
void Execute(const fs::path& file, const std::string& sql) {
    Engine::Storage::SqliteConnection db;
    ASSERT_TRUE(db.Open(file)) << db.ErrorMessage();
    ASSERT_TRUE(db.Execute(sql.c_str())) << sql << ": " << db.ErrorMessage();
    // Closed before returning, so the test holds no connection of its own when the game opens the
    // file.
    db.Close();
}

// Gives no value when the file cannot be opened, so callers have to handle that case before using
// the text.
std::optional<std::string> Query(const fs::path& file, const std::string& sql) {
    Engine::Storage::SqliteConnection db;
    if (!db.Open(file)) return std::nullopt;
    auto value = db.QueryText(sql.c_str());
    db.Close();
    return value;
}

std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // The database itself; its -wal and -shm go aside with it.
        std::string name = entry.path().filename().string();
        bool sidecar = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        // Searching backwards from position 0 makes this a prefix test. A name such as
        // "save.db.damaged-1" counts, while "save.db.damaged-1-wal" does not, so one damaged save
        // gives one entry.
        if (name.rfind("save.db.damaged-", 0) == 0 && !sidecar) found.push_back(entry.path());
    }
    return found;
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& save)> damage;
    // An empty string means that no particular message is required.
    const char* expectedLog; // a part of the error or warning the game must print
    // At most one of this flag and the next is set. With both false, the game must carry on with
    // the save where it is.
    bool movedAside;         // the file cannot be read as ours and must be kept aside untouched
    bool keptInPlace = false; // a file this build must not write (a newer one): left exactly where it is
};

// GoogleTest finds this by argument lookup and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

void SetValue(const fs::path& save, const std::string& key, const std::string& type,
              const std::string& value) {
    // The value goes into the statement as raw SQL, so the caller chooses its storage: "'three'"
    // is text, "-5" an integer and "x'00'" a blob. The type is quoted here and may deliberately
    // disagree with it.
    Execute(save, "INSERT OR REPLACE INTO save_values(key, type, value) VALUES('" + key + "', '" + type +
                      "', " + value + ")");
}

// The level cases damage different layers: a wrong type label, a value that does not fit its
// label, or a number out of range. 4294967296 is 2 to the power 32, which would become 0 if cut to
// 32 bits, so it must be noticed before any narrowing.
const DamageCase Cases[] = {
    {"Truncated", [](const fs::path& save) { fs::resize_file(save, fs::file_size(save) / 3); },
     "moved it aside", true},
    {"RandomBytes",
     [](const fs::path& save) {
         // The fixed seed gives the same bytes on every run, so a failure can be repeated.
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes)
             c = static_cast<char>(random());
         WriteBytes(save, bytes);
     },
     "moved it aside", true},
    {"EmptyFile", [](const fs::path& save) { WriteBytes(save, ""); }, "", false},
    {"NewerSchema",
     [](const fs::path& save) { Execute(save, "UPDATE meta SET value = 99 WHERE name = 'schema_version'"); },
     "comes from a newer version of the game", false, true},
    {"ForeignDatabase",
     [](const fs::path& save) {
         // The game's file is removed first so that the statements build a new database: readable
         // SQLite, but with a table that is not the game's.
         fs::remove(save);
         Execute(save, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('hello')");
     },
     "not save data of this game", true},
    {"LevelStoredAsString",
     [](const fs::path& save) { SetValue(save, "CurrentLevelKey", "string", "'three'"); }, "CurrentLevelKey",
     false},
    {"LevelTextUnderIntType",
     [](const fs::path& save) { SetValue(save, "CurrentLevelKey", "int", "'three'"); }, "CurrentLevelKey",
     false},
    {"LevelOfUnknownType", [](const fs::path& save) { SetValue(save, "CurrentLevelKey", "blob", "x'00'"); },
     "CurrentLevelKey", false},
    {"LevelPastInt32", [](const fs::path& save) { SetValue(save, "CurrentLevelKey", "int", "4294967296"); },
     "CurrentLevelKey", false},
    {"LevelMinusFive", [](const fs::path& save) { SetValue(save, "CurrentLevelKey", "int", "-5"); },
     "stored level number -5", false},
    {"LevelTenThousand", [](const fs::path& save) { SetValue(save, "CurrentLevelKey", "int", "10000"); },
     "stored level number 10000", false},
    {"PalettePastTheList",
     [](const fs::path& save) { SetValue(save, "CurrentPaletteIndexKey", "int", "999"); },
     "CurrentPaletteIndexKey", false},
    {"ShopSelectionPastTheItems",
     [](const fs::path& save) { SetValue(save, "SelectedItemCars", "int", "99"); }, "stored selection 99",
     false},
    {"NegativeShopSelection", [](const fs::path& save) { SetValue(save, "SelectedItemCars", "int", "-1"); },
     "stored selection -1", false},
    {"StarsBelowZero",
     [](const fs::path& save) {
         // Goes to the preferences table, not save_values, so SetValue does not fit. No message is
         // required; the case checks that the game boots and the save stays usable.
         Execute(save, "INSERT OR REPLACE INTO preferences VALUES('StarsLevel1', -3)");
     },
     "", false},
};

// Each case works in a folder named by process id and case name, so cases can run in parallel
// without sharing a save.
class ReliabilityDamagedSave : public testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("vennor-damaged-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        // A real save made by the game itself, then damaged.
        EndToEnd::GameRun first = RunGame(_dir);
        // A fatal failure in SetUp keeps the test body from running, so no damage is planted
        // without a working save.
        ASSERT_EQ(first.status, 0) << first.output;
        ASSERT_TRUE(fs::exists(_dir / "save.db"));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
        // The log lies outside the folder and needs its own removal.
        fs::remove(_dir.parent_path() / (_dir.filename().string() + ".log"), ignored);
    }
    fs::path _dir;
};

TEST_P(ReliabilityDamagedSave, BootsWithAClearMessageAndKeepsTheDamagedFile) {
    const DamageCase& c = GetParam();
    const fs::path save = _dir / "save.db";
    c.damage(save);
    // Read after the damage and before the game starts, since these are the bytes that must
    // survive the boot.
    const std::string damagedBytes = ReadBytes(save);

    EndToEnd::GameRun run = RunGame(_dir);
    // Checked apart from the exit status so that a crash is named as one.
    EXPECT_EQ(run.signal, 0) << "the game crashed:\n" << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    if (*c.expectedLog) {
        EXPECT_NE(run.output.find(c.expectedLog), std::string::npos) << run.output;
    }

    auto aside = DamagedCopies(_dir);
    if (c.keptInPlace) {
        EXPECT_TRUE(aside.empty()) << run.output;
        EXPECT_NE(run.output.find("kept as it is"), std::string::npos) << run.output;
        EXPECT_EQ(ReadBytes(save), damagedBytes) << "the kept file changed";
        // A newer save is not repaired, so the checks below for a clean save with a valid level do
        // not apply to it.
        return;
    }
    if (c.movedAside) {
        // This has to be fatal, because front() on an empty list is undefined.
        ASSERT_EQ(aside.size(), 1u) << run.output;
        EXPECT_EQ(ReadBytes(aside.front()), damagedBytes) << "the damaged file was not kept as it was";
    } else {
        EXPECT_TRUE(aside.empty()) << "a readable save was moved aside:\n" << run.output;
    }

    // What the game left is a clean save with a level that exists: the next boot says nothing about it.
    EXPECT_EQ(Query(save, "PRAGMA integrity_check").value_or("unopenable"), "ok");
    // Filtering on the type means a row still labelled "string" or "blob" gives no value, so the
    // game must have stored the level again as an int.
    auto level = Query(save, "SELECT value FROM save_values WHERE key = 'CurrentLevelKey' AND type = 'int'");
    ASSERT_TRUE(level.has_value());
    // A stored -5 or 10000 must have been replaced by a level from 1 to 10. Text left under the
    // int label would make stoi throw, which also fails the test.
    EXPECT_GE(std::stoi(*level), 1);
    EXPECT_LE(std::stoi(*level), 10);
    // Ten frames are enough here, as only the messages about loading the save matter.
    EndToEnd::GameRun again = RunGame(_dir, 10);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("Save data"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("stored level number"), std::string::npos) << again.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReliabilityDamagedSave, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             // The name becomes part of the test's name, so case names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
