/*
 * Gives SaveDatabase::Open files it cannot use and checks that they survive under a
 * save.db.damaged- name while play goes on. Each row of DamageCases builds one kind of damage at
 * the save path; the parameterized test records the bytes, opens the file, then checks the moved
 * copy, the single error line and the fresh save in its place. Two further tests cover damage that
 * strikes twice and a path where no file can be created.
 */
#include "Engine/Storage/SaveDatabase.h"
#include "Engine/Storage/SqliteConnection.h"
#include "StorageTestSupport.h"

#include <functional>
#include <random>
#include <unistd.h>

namespace StorageTests {
namespace {

using Engine::LogSeverity;
using Engine::Storage::SaveDatabase;
using Engine::Storage::SqliteConnection;

// A save with enough rows to span several pages, closed cleanly (so everything is in the main file).
void WriteGoodSave(const fs::path& file) {
    // 300 values of 100 characters are about 30,000 bytes, over seven pages at SQLite's default of
    // 4096, so halving the file loses real data.
    auto database = SaveDatabase::Open(file);
    for (int i = 0; i < 300; ++i)
        database->SetValue("ItemOpen" + std::to_string(i), std::string(100, 'v'));
    database->SetValue("CurrentLevelKey", 7);
}

std::string RandomBytes(size_t size) {
    // The fixed seed gives the same bytes for the same size on every run, so a failing case can be
    // repeated.
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

void RunSql(const fs::path& file, const char* sql) {
    SqliteConnection raw;
    ASSERT_TRUE(raw.Open(file));
    ASSERT_TRUE(raw.Execute(sql)) << raw.ErrorMessage();
}

struct DamageCase {
    const char* name;
    // Must leave a regular file at the given path, since the test reads its bytes before opening
    // it.
    std::function<void(const fs::path&)> make;
    const char* problem; // part of the error line
};

const DamageCase DamageCases[] = {
    {"TruncatedFile",
     [](const fs::path& file) {
         WriteGoodSave(file);
         fs::resize_file(file, fs::file_size(file) / 2);
     },
     "is corrupt"},
    {"TruncatedHeader",
     [](const fs::path& file) {
         WriteGoodSave(file);
         // 60 bytes end inside SQLite's 100-byte header, though the 16-byte signature at its start
         // survives.
         fs::resize_file(file, 60);
     },
     "is corrupt"},
    {"RandomBytes", [](const fs::path& file) { WriteBytes(file, RandomBytes(8192)); }, "is not a database"},
    {"DatabaseHeaderThenGarbage",
     [](const fs::path& file) { WriteBytes(file, std::string("SQLite format 3\0", 16) + RandomBytes(8176)); },
     "is not a database"},
    {"SomeOtherDatabase",
     [](const fs::path& file) {
         // SQLite can read this file without complaint, so the refusal has to come from looking at
         // which tables it holds.
         RunSql(file, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');");
     },
     "not save data of this game"},
    {"MissingTable",
     [](const fs::path& file) {
         WriteGoodSave(file);
         RunSql(file, "DROP TABLE preferences");
     },
     "does not have the tables"},
};

// GoogleTest calls this to print a parameter; without it a failure would show the struct as raw
// bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedSaveTest : public StorageTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, IsMovedAsideKeptAndReplacedByAFreshSave) {
    GetParam().make(SaveFile());
    // A -wal file moves with it, untouched.
    const bool hadWal = fs::exists(SaveFile().string() + "-wal");
    const std::string damagedBytes = ReadBytes(SaveFile());
    const std::string walBytes = hadWal ? ReadBytes(SaveFile().string() + "-wal") : "";
    // Building the damage opens databases too, and the errors counted below must come from the
    // next Open alone.
    _log.Clear();

    auto database = SaveDatabase::Open(SaveFile());

    // Kept, byte for byte, under a new name next to it.
    auto moved = FilesStartingWith("save.db.damaged-");
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(ReadBytes(moved[0]) == damagedBytes) << "the moved file differs from the damaged one";
    if (hadWal) {
        EXPECT_TRUE(ReadBytes(moved[0].string() + "-wal") == walBytes) << "the -wal file did not move intact";
    }

    auto errors = _log.Texts(LogSeverity::Error);
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
    EXPECT_NE(errors[0].find(SaveFile().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().problem), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(moved[0].string()), std::string::npos) << errors[0];

    // Defaults, in a fresh file at the same place that saves normally.
    EXPECT_FALSE(database->IsInMemory());
    // WriteGoodSave stored 7 here, so finding the key would mean old data had leaked into the
    // fresh save.
    EXPECT_FALSE(database->HasValue("CurrentLevelKey"));
    database->SetValue("CurrentLevelKey", 2);
    ASSERT_TRUE(database->Commit());
    database.reset();
    auto reopened = SaveDatabase::Open(SaveFile());
    EXPECT_EQ(std::get<std::int32_t>(*reopened->FindValue("CurrentLevelKey")), 2);
    // Reopening must not move anything again. The list can include a -wal file, so its size is
    // compared with the earlier one, not with 1.
    EXPECT_EQ(FilesStartingWith("save.db.damaged-").size(), moved.size());
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Storage, DamagedSaveTest, testing::ValuesIn(DamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

using DamagedSaveTwiceTest = StorageTest;

TEST_F(DamagedSaveTwiceTest, ASecondDamagedFileNeverOverwritesTheFirst) {
    WriteBytes(SaveFile(), RandomBytes(4096));
    SaveDatabase::Open(SaveFile());
    // Differs from the first damaged file, so that two unequal moved files prove both were kept.
    WriteBytes(SaveFile(), "not a database either, and longer than a header of one hundred bytes........"
                           "...............................................................");
    SaveDatabase::Open(SaveFile());

    auto moved = FilesStartingWith("save.db.damaged-");
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_TRUE(ReadBytes(moved[0]) != ReadBytes(moved[1]));
}

TEST_F(DamagedSaveTwiceTest, AFileThatCannotBeReplacedLeavesTheGameRunningInMemory) {
    // A directory where the file should be: nothing to move, nothing to create.
    fs::create_directories(SaveFile());
    auto database = SaveDatabase::Open(SaveFile());
    EXPECT_TRUE(database->IsInMemory());
    EXPECT_TRUE(_log.ContainsSubstring(SaveFile().string()));
    EXPECT_EQ(_log.Texts(LogSeverity::Error).size(), 1u);
    EXPECT_TRUE(fs::is_directory(SaveFile()));

    database->SetValue("CurrentLevelKey", 3);
    // In memory a commit still reports success, although nothing reaches the disk.
    EXPECT_TRUE(database->Commit());
    EXPECT_EQ(std::get<std::int32_t>(*database->FindValue("CurrentLevelKey")), 3);
}

} // namespace
} // namespace StorageTests
