/*
 * Exercises SaveDatabase on healthy files: what is set is visible in memory at once, waits as a
 * pending write, and reaches the file at Commit or on closing. Most tests therefore write through
 * one database and judge the result through another opened on the same path, since asking the
 * first would only show its memory. Some go below that level, comparing the bytes of the -wal file
 * or using a raw SqliteConnection to plant rows and query the journal mode. Values and preferences
 * are separate sets of keys throughout.
 */
#include "Engine/Storage/SaveDatabase.h"
#include "Engine/Storage/SqliteConnection.h"
#include "StorageTestSupport.h"

#include <cmath>
#include <limits>
#include <sys/wait.h>

namespace StorageTests {
namespace {

using Engine::LogSeverity;
using Engine::Storage::SaveDatabase;
using Engine::Storage::SqliteConnection;
using Engine::Storage::StoredValue;

using SaveDatabaseTest = StorageTest;

// Plain == cannot judge these round trips: NaN is unequal to itself, and -0.0f equals 0.0f, so a
// lost sign would go unnoticed.
bool SameBits(const StoredValue& a, const StoredValue& b) {
    return Engine::Storage::Identical(a, b);
}

TEST_F(SaveDatabaseTest, ValuesOfEveryKindSurviveReopeningTheFile) {
    // The cases sit where storage tends to lose something. SQLite turns a NaN bound as a number
    // into NULL, the text has a null byte in the middle and needs its explicit length of 12 to
    // keep "world", and the last key would break a statement if it were pasted into the SQL
    // instead of bound.
    const std::vector<std::pair<std::string, StoredValue>> cases = {
        {"flag", true},
        {"off", false},
        {"lowest", std::numeric_limits<std::int32_t>::min()},
        {"highest", std::numeric_limits<std::int32_t>::max()},
        {"ratio", 0.1f},
        {"negative zero", -0.0f},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"empty", std::string()},
        {"text", std::string("h\xc3\xa9llo\0world", 12)},
        {"'); DROP TABLE save_values; --", std::string("quotes ' \" survive")},
    };
    {
        auto database = SaveDatabase::Open(SaveFile());
        for (const auto& [key, value] : cases)
            database->SetValue(key, value);
        database->SetPreference("Stars Level 1", 3);
        database->SetPreference("negative", -7);
        ASSERT_TRUE(database->Commit());
    }
    // The first database went out of scope above, so these values can only come from the file.
    auto reopened = SaveDatabase::Open(SaveFile());
    EXPECT_FALSE(reopened->IsInMemory());
    for (const auto& [key, value] : cases) {
        const StoredValue* loaded = reopened->FindValue(key);
        ASSERT_NE(loaded, nullptr) << key;
        EXPECT_TRUE(SameBits(*loaded, value)) << key;
    }
    EXPECT_EQ(reopened->FindPreference("Stars Level 1"), 3);
    EXPECT_EQ(reopened->FindPreference("negative"), -7);
    EXPECT_TRUE(_log.Texts(LogSeverity::Error).empty());
    // A row that fails to load is skipped with a warning, so silence here means that none was.
    EXPECT_TRUE(_log.Texts(LogSeverity::Warning).empty());
}

TEST_F(SaveDatabaseTest, ACommitSurvivesTheProcessEndingAbruptly) {
    // The child reports through its exit code, because an assertion failing there would be
    // recorded only in the child's own copy of the test state.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto database = SaveDatabase::Open(SaveFile());
        database->SetValue("BestScoreKeyMain", 1234);
        database->SetPreference("CurrentXpKeyPlayer", 55);
        bool committed = database->Commit();
        // Gone without closing anything: no destructor, no checkpoint.
        _exit(committed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The child never checkpointed, so opening has to recover the commit from the log it left
    // behind.
    auto database = SaveDatabase::Open(SaveFile());
    ASSERT_NE(database->FindValue("BestScoreKeyMain"), nullptr);
    EXPECT_EQ(std::get<std::int32_t>(*database->FindValue("BestScoreKeyMain")), 1234);
    EXPECT_EQ(database->FindPreference("CurrentXpKeyPlayer"), 55);
}

TEST_F(SaveDatabaseTest, WritesAreVisibleAtOnceAndReachTheFileOnlyAtCommit) {
    auto database = SaveDatabase::Open(SaveFile());
    database->SetValue("CurrentLevelKey", 4);
    database->SetPreference("Stars Level 2", 2);
    EXPECT_EQ(std::get<std::int32_t>(*database->FindValue("CurrentLevelKey")), 4);
    EXPECT_EQ(database->FindPreference("Stars Level 2"), 2);
    // Reading the values back does not depend on a commit; they are still only queued here.
    EXPECT_TRUE(database->HasPendingWrites());

    // A second connection sees the file only.
    EXPECT_FALSE(SaveDatabase::Open(SaveFile())->HasValue("CurrentLevelKey"));
    ASSERT_TRUE(database->Commit());
    EXPECT_FALSE(database->HasPendingWrites());
    auto other = SaveDatabase::Open(SaveFile());
    EXPECT_TRUE(other->HasValue("CurrentLevelKey"));
    EXPECT_EQ(other->FindPreference("Stars Level 2"), 2);
}

TEST_F(SaveDatabaseTest, CommitTouchesTheFileOnlyWhenSomethingChanged) {
    auto database = SaveDatabase::Open(SaveFile());
    database->SetValue("CurrentPaletteIndexKey", 2);
    database->SetPreference("Stars Level 1", 1);
    ASSERT_TRUE(database->Commit());
    const fs::path wal = fs::path(SaveFile().string() + "-wal");
    const std::string before = ReadBytes(wal);
    // In write-ahead mode a commit appends to this log, so equal bytes mean no write took place.
    // An empty log would make that comparison prove nothing.
    ASSERT_FALSE(before.empty());

    // Nothing pending, and saves of values already stored: nothing to write.
    EXPECT_TRUE(database->Commit());
    database->SetValue("CurrentPaletteIndexKey", 2);
    database->SetPreference("Stars Level 1", 1);
    // Setting an equal value queues nothing, so the commit after it has no work to do.
    EXPECT_FALSE(database->HasPendingWrites());
    EXPECT_TRUE(database->Commit());
    EXPECT_TRUE(ReadBytes(wal) == before) << "the log changed";

    // The same number under another type is a change.
    database->SetValue("CurrentPaletteIndexKey", 2.0f);
    // 2 and 2.0f are equal as numbers but differ in stored type, and the type must survive a
    // reload.
    EXPECT_TRUE(database->HasPendingWrites());
    EXPECT_TRUE(database->Commit());
    EXPECT_TRUE(ReadBytes(wal) != before) << "the log did not change";
}

TEST_F(SaveDatabaseTest, DeletionsAreCommittedLikeWrites) {
    {
        auto database = SaveDatabase::Open(SaveFile());
        // The same names go into both sets, so deleting value "a" and preference "b" also shows
        // that neither deletion reaches across to the other set.
        for (const char* key : {"a", "b", "c"}) {
            database->SetValue(key, 1);
            database->SetPreference(key, 1);
        }
        ASSERT_TRUE(database->Commit());
        database->DeleteValue("a");
        database->DeletePreference("b");
        EXPECT_FALSE(database->HasValue("a"));
        EXPECT_FALSE(database->HasPreference("b"));
        ASSERT_TRUE(database->Commit());
    }
    {
        auto database = SaveDatabase::Open(SaveFile());
        EXPECT_FALSE(database->HasValue("a"));
        EXPECT_TRUE(database->HasValue("b"));
        EXPECT_FALSE(database->HasPreference("b"));
        EXPECT_TRUE(database->HasPreference("a"));
        // Clearing, then writing again in the same frame, keeps only the new key.
        database->DeleteAllValues();
        // Order matters: the clearing must apply to what came before it and spare "d", both in
        // memory and when the commit replays it on the file.
        database->SetValue("d", 4);
        database->DeleteAllPreferences();
        ASSERT_TRUE(database->Commit());
    }
    auto database = SaveDatabase::Open(SaveFile());
    EXPECT_FALSE(database->HasValue("b"));
    EXPECT_FALSE(database->HasValue("c"));
    EXPECT_TRUE(database->HasValue("d"));
    EXPECT_FALSE(database->HasPreference("a"));
    EXPECT_FALSE(database->HasPreference("c"));
}

TEST_F(SaveDatabaseTest, ClosingCommitsWhatIsPending) {
    // The temporary database is destroyed at the end of this statement with no call to Commit, so
    // the write depends on closing alone.
    SaveDatabase::Open(SaveFile())->SetValue("JumpCount", 9);
    auto database = SaveDatabase::Open(SaveFile());
    ASSERT_TRUE(database->HasValue("JumpCount"));
    EXPECT_EQ(std::get<std::int32_t>(*database->FindValue("JumpCount")), 9);
}

TEST_F(SaveDatabaseTest, AFailedCommitKeepsTheFileAsItWasAndRetriesLater) {
    auto database = SaveDatabase::Open(SaveFile());
    database->SetValue("CurrentWalletValueCoins", 100);
    ASSERT_TRUE(database->Commit());

    // The file may not grow any more, as on a full disk.
    ASSERT_TRUE(database->SetPageLimit(1));
    database->SetValue("CurrentWalletValueCoins", 250);
    // 256 KiB cannot fit in the existing pages, so the commit must fail. The coin change travels
    // in the same commit and has to fail with it.
    database->SetValue("big", std::string(256 * 1024, 'x'));
    _log.Clear();
    EXPECT_FALSE(database->Commit());
    ASSERT_EQ(_log.Texts(LogSeverity::Error).size(), 1u);
    const std::string error = _log.Texts(LogSeverity::Error)[0];
    EXPECT_NE(error.find(SaveFile().string()), std::string::npos) << error;
    EXPECT_NE(error.find("full"), std::string::npos) << error;
    EXPECT_TRUE(database->HasPendingWrites());
    // The failed commit rolls back the file, not the memory: the player keeps 250 while the disk
    // still says 100.
    EXPECT_EQ(std::get<std::int32_t>(*database->FindValue("CurrentWalletValueCoins")), 250);

    // Failing again, as it will each frame until there is room, does not repeat the error.
    EXPECT_FALSE(database->Commit());
    EXPECT_EQ(_log.Texts(LogSeverity::Error).size(), 1u);
    {
        auto onDisk = SaveDatabase::Open(SaveFile());
        // Seeing 250 here would mean half a commit had reached the file.
        EXPECT_EQ(std::get<std::int32_t>(*onDisk->FindValue("CurrentWalletValueCoins")), 100);
        EXPECT_FALSE(onDisk->HasValue("big"));
    }

    ASSERT_TRUE(database->SetPageLimit(1'000'000));
    // Nothing is set again before this call; the writes kept from the failed attempt are what gets
    // stored.
    EXPECT_TRUE(database->Commit());
    EXPECT_FALSE(database->HasPendingWrites());
    EXPECT_TRUE(_log.ContainsSubstring("written to " + SaveFile().string() + " again"));
    auto onDisk = SaveDatabase::Open(SaveFile());
    EXPECT_EQ(std::get<std::int32_t>(*onDisk->FindValue("CurrentWalletValueCoins")), 250);
    EXPECT_EQ(std::get<std::string>(*onDisk->FindValue("big")).size(), 256u * 1024u);
}

TEST_F(SaveDatabaseTest, UnreadableRowsAreSkippedWithAWarningAndTheRestLoads) {
    // Creates the tables and one good row, then closes, so that the raw connection can add bad
    // rows beside it.
    SaveDatabase::Open(SaveFile())->SetValue("good", 1);
    {
        SqliteConnection raw;
        ASSERT_TRUE(raw.Open(SaveFile()));
        // Each row breaks one rule: text under an int type, an unknown type name, a bool other
        // than 0 or 1, an int above the 32-bit maximum of 2,147,483,647, and a preference that is
        // not a whole number.
        ASSERT_TRUE(raw.Execute("INSERT INTO save_values VALUES('text as int', 'int', 'abc');"
                                "INSERT INTO save_values VALUES('odd type', 'vector', 1);"
                                "INSERT INTO save_values VALUES('bool five', 'bool', 5);"
                                "INSERT INTO save_values VALUES('too big', 'int', 5000000000);"
                                "INSERT INTO preferences VALUES('float pref', 1.5);"));
    }
    auto database = SaveDatabase::Open(SaveFile());
    EXPECT_FALSE(database->IsInMemory());
    EXPECT_TRUE(database->HasValue("good"));
    for (const char* key : {"text as int", "odd type", "bool five", "too big"}) {
        EXPECT_FALSE(database->HasValue(key)) << key;
        EXPECT_TRUE(_log.ContainsSubstring(std::string("\"") + key + "\"")) << key;
    }
    EXPECT_FALSE(database->HasPreference("float pref"));
    EXPECT_TRUE(_log.ContainsSubstring("\"float pref\""));
    // One warning for each of the five planted rows, and no error, since the file as a whole
    // remains usable.
    EXPECT_EQ(_log.Texts(LogSeverity::Warning).size(), 5u);
    EXPECT_TRUE(_log.Texts(LogSeverity::Error).empty());

    // Saving over a skipped row replaces it.
    database->SetValue("text as int", 3);
    ASSERT_TRUE(database->Commit());
    database.reset();
    // The temporary database lives until the comparison ends, so the pointer from FindValue is
    // still valid when it is read.
    EXPECT_EQ(std::get<std::int32_t>(*SaveDatabase::Open(SaveFile())->FindValue("text as int")), 3);
}

TEST_F(SaveDatabaseTest, TheFileIsInWriteAheadLogMode) {
    auto database = SaveDatabase::Open(SaveFile());
    database->SetValue("k", 1);
    ASSERT_TRUE(database->Commit());
    // Checked while the database is open, because SQLite normally removes the log when the last
    // connection closes.
    EXPECT_TRUE(fs::exists(SaveFile().string() + "-wal"));
    SqliteConnection raw;
    ASSERT_TRUE(raw.Open(SaveFile()));
    // Write-ahead mode is recorded in the file itself, so a connection that never asked for it
    // reports it too.
    EXPECT_EQ(raw.QueryText("PRAGMA journal_mode"), "wal");
}

TEST_F(SaveDatabaseTest, AnInMemoryDatabaseWorksWithoutAFile) {
    auto database = SaveDatabase::OpenInMemory();
    EXPECT_TRUE(database->IsInMemory());
    database->SetValue("k", std::string("v"));
    database->SetPreference("p", 5);
    EXPECT_TRUE(database->Commit());
    EXPECT_EQ(std::get<std::string>(*database->FindValue("k")), "v");
    EXPECT_EQ(database->FindPreference("p"), 5);
    // Checked after the commit, the step that would have created a file if any did.
    EXPECT_TRUE(fs::is_empty(Directory()));
}

} // namespace
} // namespace StorageTests
