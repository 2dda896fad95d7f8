// A save file the game cannot use now, or must not write, is not damage: it stays in place byte for byte,
// the run shows what it could read and does not save, and an error names the file and the reason. Saving
// resumes when the obstacle goes, but only for a file this run read and holds alone.
#include "Engine/Storage/SaveDatabase.h"
#include "Engine/Storage/SqliteConnection.h"
#include "StorageTestSupport.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace StorageTests {
namespace {

using Engine::LogSeverity;
using Engine::Storage::SaveDatabase;
using Engine::Storage::SqliteConnection;

void WriteGoodSave(const fs::path& file) {
    auto database = SaveDatabase::Open(file);
    database->SetValue("CurrentLevelKey", 7);
    database->SetPreference("Level 1_stars", 1);
}

void RunSql(const fs::path& file, const char* sql) {
    SqliteConnection raw;
    ASSERT_TRUE(raw.Open(file));
    ASSERT_TRUE(raw.Execute(sql)) << raw.ErrorMessage();
}

// A newer build's save whose last commits are still in the -wal file, as after a crash.
void WriteNewerSaveWithLog(const fs::path& file) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto database = SaveDatabase::Open(file);
        database->SetValue("CurrentLevelKey", 7);
        SqliteConnection raw;
        bool ok = database->Commit() && raw.Open(file) &&
                  raw.Execute("UPDATE meta SET value = 2 WHERE name = 'schema_version'");
        _exit(ok ? 0 : 1); // no close, so no checkpoint
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
}

struct KeptCase {
    const char* name;
    std::function<void(const fs::path&)> obstruct; // after a healthy save with level 7 was written
    std::function<void(const fs::path&)> clear;    // takes the obstacle away; null when saving never resumes
    const char* problem;                           // part of the error line
    bool progressShown;                            // whether the run sees level 7
};

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    return fs::path(file.string() + suffix);
}

const KeptCase KeptCases[] = {
    {"DirectoryInPlaceOfTheLog", [](const fs::path& f) { fs::create_directory(WithSuffix(f, "-wal")); },
     [](const fs::path& f) { fs::remove(WithSuffix(f, "-wal")); }, "could not be opened", true},
    {"DirectoryInPlaceOfTheSharedMemory", [](const fs::path& f) { fs::create_directory(WithSuffix(f, "-shm")); },
     [](const fs::path& f) { fs::remove(WithSuffix(f, "-shm")); }, "can be read but not written now", true},
    {"NewerSchemaVersion",
     [](const fs::path& f) { RunSql(f, "UPDATE meta SET value = 2 WHERE name = 'schema_version'"); }, nullptr,
     "newer version of the game (schema version 2", false},
    {"NewerSchemaVersionWithUncheckpointedLog",
     [](const fs::path& f) {
         fs::remove(f);
         WriteNewerSaveWithLog(f);
     },
     nullptr, "newer version of the game", false},
};

void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

// The save file and its companions, as bytes, to show that nothing of them changed (an empty log holds
// nothing, so it counts as none).
std::string Snapshot(const fs::path& file) {
    std::string out;
    for (const char* suffix : {"", "-wal", "-journal"}) {
        fs::path part = WithSuffix(file, suffix);
        std::string bytes = fs::is_regular_file(part) ? ReadBytes(part) : "";
        out += std::string(suffix) + ":" + std::to_string(bytes.size()) + ":" + bytes + "|";
    }
    return out;
}

class KeptSaveTest : public StorageTest, public testing::WithParamInterface<KeptCase> {};

TEST_P(KeptSaveTest, StaysInPlaceUntouchedAndTheRunDoesNotSave) {
    const KeptCase& c = GetParam();
    WriteGoodSave(SaveFile());
    c.obstruct(SaveFile());
    const std::string before = Snapshot(SaveFile());
    _log.Clear();

    {
        auto database = SaveDatabase::Open(SaveFile());
        auto errors = _log.Texts(LogSeverity::Error);
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_NE(errors[0].find(SaveFile().string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("kept as it is"), std::string::npos) << errors[0];
        EXPECT_FALSE(database->NotSavingReason().empty());
        EXPECT_EQ(database->HasValue("CurrentLevelKey"), c.progressShown);
        if (c.progressShown) {
            EXPECT_EQ(std::get<std::int32_t>(*database->FindValue("CurrentLevelKey")), 7);
            EXPECT_EQ(database->FindPreference("Level 1_stars"), 1);
        }

        database->SetValue("CurrentLevelKey", 8);
        database->Commit();
        EXPECT_FALSE(database->TryResumeSaving() && !c.clear) << "a newer file is never written";
    }
    EXPECT_TRUE(FilesStartingWith("save.db.damaged-").empty());
    EXPECT_TRUE(Snapshot(SaveFile()) == before) << "the kept file changed";
}

TEST_P(KeptSaveTest, SavingResumesOnceTheFileCanBeWrittenWhenThisRunReadIt) {
    const KeptCase& c = GetParam();
    if (!c.clear) GTEST_SKIP() << "this file is never written by this build";
    WriteGoodSave(SaveFile());
    c.obstruct(SaveFile());
    {
        auto database = SaveDatabase::Open(SaveFile());
        database->SetValue("CurrentLevelKey", 8);
        EXPECT_FALSE(database->Commit());
        EXPECT_FALSE(database->TryResumeSaving()) << "the obstacle is still there";

        c.clear(SaveFile());
        ASSERT_TRUE(database->TryResumeSaving());
        EXPECT_TRUE(database->NotSavingReason().empty());
        EXPECT_EQ(database->File(), SaveFile());
        ASSERT_TRUE(database->Commit());
    }
    auto reopened = SaveDatabase::Open(SaveFile());
    EXPECT_EQ(std::get<std::int32_t>(*reopened->FindValue("CurrentLevelKey")), 8);
    EXPECT_EQ(reopened->FindPreference("Level 1_stars"), 1) << "what the run did not change is kept";
}

INSTANTIATE_TEST_SUITE_P(Storage, KeptSaveTest, testing::ValuesIn(KeptCases),
                         [](const testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

using SecondGameTest = StorageTest;

TEST_F(SecondGameTest, IsToldTheFileIsInUseAndNeverOverwritesTheFirst) {
    auto first = SaveDatabase::Open(SaveFile());
    first->SetValue("CurrentLevelKey", 9);
    ASSERT_TRUE(first->Commit());
    _log.Clear();

    auto second = SaveDatabase::Open(SaveFile());
    ASSERT_TRUE(_log.ContainsSubstring("is in use by another running game")) << ::testing::PrintToString(_log.Texts(LogSeverity::Error));
    EXPECT_FALSE(second->NotSavingReason().empty());
    EXPECT_EQ(std::get<std::int32_t>(*second->FindValue("CurrentLevelKey")), 9) << "it shows the progress";
    second->SetValue("CurrentLevelKey", 1);
    second->Commit();
    EXPECT_FALSE(second->TryResumeSaving());

    first->SetValue("Coins", 5);
    ASSERT_TRUE(first->Commit());
    second.reset();
    first.reset();

    auto reopened = SaveDatabase::Open(SaveFile());
    EXPECT_TRUE(reopened->NotSavingReason().empty()) << "the lock goes with the game that held it";
    EXPECT_EQ(std::get<std::int32_t>(*reopened->FindValue("CurrentLevelKey")), 9);
    EXPECT_EQ(std::get<std::int32_t>(*reopened->FindValue("Coins")), 5);
}

} // namespace
} // namespace StorageTests
