/*
 * Exercises SaveStore and Preferences against a real save file. The fixture opens a SaveDatabase
 * in the test's own directory and makes it current, and the static store calls then reach it
 * without being handed a database. Reopen commits, closes and opens the file again, so later reads
 * show what reached the disk. The log captured by the base fixture is evidence too: tests check
 * both the texts and the number of messages.
 */
#include "Engine/Storage/CurrentDatabase.h"
#include "Engine/Storage/Preferences.h"
#include "Engine/Storage/SaveStore.h"
#include "StorageTestSupport.h"

#include <limits>

namespace StorageTests {
namespace {

using Engine::LogSeverity;
using Engine::Storage::CommitCurrentDatabase;
using Engine::Storage::CurrentDatabase;
using Engine::Storage::Preferences;
using Engine::Storage::SaveDatabase;
using Engine::Storage::SaveStore;
using Engine::Storage::SetCurrentDatabase;

// The stores act on whatever database is current; each test opens its own file.
class SaveStoreTest : public StorageTest {
protected:
    void SetUp() override {
        // The base creates the directory that SaveFile() points into, so it runs before the open.
        StorageTest::SetUp();
        _database = SaveDatabase::Open(SaveFile());
        SetCurrentDatabase(_database.get());
    }
    void TearDown() override {
        // Teardown runs in reverse: detach the pointer, close the file, then let the base delete
        // the directory.
        SetCurrentDatabase(nullptr);
        _database.reset();
        StorageTest::TearDown();
    }
    // A failed ASSERT_TRUE leaves only this helper, so the calling test carries on with the old
    // database.
    void Reopen() {
        ASSERT_TRUE(CommitCurrentDatabase());
        // Without this reset, the assignment below would open the file a second time before
        // closing the first.
        _database.reset();
        _database = SaveDatabase::Open(SaveFile());
        SetCurrentDatabase(_database.get());
    }

    // The fixture owns the database; SetCurrentDatabase receives just the raw pointer.
    std::unique_ptr<SaveDatabase> _database;
};

TEST_F(SaveStoreTest, TypedValuesLoadAsSavedAndAbsentKeysGiveTheDefault) {
    EXPECT_FALSE(SaveStore::HasKey("SaveItemKeyBoolSound"));
    EXPECT_TRUE(SaveStore::LoadBool("SaveItemKeyBoolSound", true));
    EXPECT_EQ(SaveStore::LoadInt("BestScoreKeyMain", 42), 42);
    EXPECT_EQ(SaveStore::LoadFloat("SaveItemKeyFloatVolume", 0.75f), 0.75f);
    EXPECT_EQ(SaveStore::LoadString("SelectedItemShop", "Default"), "Default");

    SaveStore::SaveBool("SaveItemKeyBoolSound", false);
    SaveStore::SaveInt("BestScoreKeyMain", std::numeric_limits<std::int32_t>::min());
    SaveStore::SaveFloat("SaveItemKeyFloatVolume", 0.3f);
    SaveStore::SaveString("SelectedItemShop", "Police Car");
    Preferences::SetInt("Stars Level 3", 2);
    Reopen();

    EXPECT_TRUE(SaveStore::HasKey("SaveItemKeyBoolSound"));
    // The default is the opposite of the saved false, so a lost value would show.
    EXPECT_FALSE(SaveStore::LoadBool("SaveItemKeyBoolSound", true));
    EXPECT_EQ(SaveStore::LoadInt("BestScoreKeyMain", 42), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(SaveStore::LoadFloat("SaveItemKeyFloatVolume", 0.75f), 0.3f);
    EXPECT_EQ(SaveStore::LoadString("SelectedItemShop", "Default"), "Police Car");
    EXPECT_EQ(Preferences::GetInt("Stars Level 3", 0), 2);
    // Covers the reads of absent keys above as well: a missing key gives its default without a
    // warning.
    EXPECT_TRUE(_log.Texts(LogSeverity::Warning).empty());
}

TEST_F(SaveStoreTest, AValueOfAnotherTypeGivesTheDefaultAndOneWarningPerKey) {
    SaveStore::SaveString("CurrentLevelKey", "three");
    SaveStore::SaveFloat("JumpCount", 2.0f);

    EXPECT_EQ(SaveStore::LoadInt("CurrentLevelKey", 1), 1);
    EXPECT_EQ(SaveStore::LoadInt("CurrentLevelKey", 1), 1);
    EXPECT_FALSE(SaveStore::LoadBool("CurrentLevelKey", false));
    // The stored 2.0f is a whole number, yet it is not converted: the read gives 0, not 2.
    EXPECT_EQ(SaveStore::LoadInt("JumpCount", 0), 0);
    // The stored value itself is untouched.
    EXPECT_EQ(SaveStore::LoadString("CurrentLevelKey", ""), "three");

    auto warnings = _log.Texts(LogSeverity::Warning);
    // Four mismatched reads give two warnings; CurrentLevelKey's names int, the first wrong type
    // asked for, and the later bool read adds none.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              "Save store key \"CurrentLevelKey\" holds a string value but was read as int; using the "
              "default");
    EXPECT_EQ(warnings[1],
              "Save store key \"JumpCount\" holds a float value but was read as int; using the default");
}

TEST_F(SaveStoreTest, PreferencesAreASeparateStoreInTheSameCommit) {
    // One key name holds 5 here and 9 in the preferences, so shared storage would fail one of the
    // reads.
    SaveStore::SaveInt("CurrentLevelKey", 5);
    Preferences::SetInt("CurrentLevelKey", 9);
    EXPECT_EQ(SaveStore::LoadInt("CurrentLevelKey", 0), 5);
    EXPECT_EQ(Preferences::GetInt("CurrentLevelKey", 0), 9);

    Preferences::SetInt("CurrentXpKeyHero", 120);
    Reopen();
    EXPECT_EQ(Preferences::GetInt("CurrentXpKeyHero", 0), 120);
    EXPECT_EQ(SaveStore::LoadInt("CurrentLevelKey", 0), 5);

    Preferences::DeleteKey("CurrentXpKeyHero");
    EXPECT_FALSE(Preferences::HasKey("CurrentXpKeyHero"));
    EXPECT_TRUE(Preferences::HasKey("CurrentLevelKey"));
    Preferences::DeleteAll();
    SaveStore::DeleteKey("CurrentLevelKey");
    Reopen();
    EXPECT_FALSE(Preferences::HasKey("CurrentLevelKey"));
    EXPECT_FALSE(SaveStore::HasKey("CurrentLevelKey"));
    // The default -1 cannot be confused with the 9 stored earlier.
    EXPECT_EQ(Preferences::GetInt("CurrentLevelKey", -1), -1);
}

TEST_F(SaveStoreTest, WithoutADatabaseTheStoresKeepWorkingInMemoryAndSayWhy) {
    // Only the pointer is cleared; _database stays open so the end of the test can look into it.
    SetCurrentDatabase(nullptr);
    SaveStore::SaveInt("BestScoreKeyMain", 77);
    Preferences::SetInt("Stars Level 1", 3);
    EXPECT_EQ(SaveStore::LoadInt("BestScoreKeyMain", 0), 77);
    EXPECT_EQ(Preferences::GetInt("Stars Level 1", 0), 3);
    EXPECT_TRUE(CommitCurrentDatabase());

    auto errors = _log.Texts(LogSeverity::Error);
    // Two writes, two reads and a commit without a database log a single error between them.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("before a save database was opened"), std::string::npos) << errors[0];
    // Nothing of it reached the real file.
    SetCurrentDatabase(_database.get());
    EXPECT_FALSE(SaveStore::HasKey("BestScoreKeyMain"));
}

TEST_F(SaveStoreTest, ADestroyedDatabaseStopsBeingCurrent) {
    SaveStore::SaveInt("JumpCount", 4);
    // Neither a commit nor SetCurrentDatabase(nullptr) comes first, so destruction alone must do
    // both jobs.
    _database.reset();
    EXPECT_EQ(CurrentDatabase(), nullptr);
    // Its pending write was committed on the way out.
    _database = SaveDatabase::Open(SaveFile());
    SetCurrentDatabase(_database.get());
    EXPECT_EQ(SaveStore::LoadInt("JumpCount", 0), 4);
}

} // namespace
} // namespace StorageTests
