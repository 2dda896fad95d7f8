/*
 * Checks how a score changes, reports, stores its best value and resets, alone and through its
 * manager. SetUp records three events of the main score: the current value, the best value and the
 * payload of each modification. Setup loads the best value from the key BestScoreKey plus the
 * score ID, so tests that need a stored one write it before Boot. Later changes reach storage only
 * through Save.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/ScoreSystem/ScoreManager.h"

#include "Engine/Storage/SaveStore.h"

namespace ModuleTests {
namespace {

using namespace Tollan::Modules::ScoreSystem;
using Engine::Storage::SaveStore;
using Tollan::Modules::Shared::ModifyOperation;
using Modify = ScoreData::ScoreModifyData;

class ScoreTest : public ::testing::Test {
protected:
    ModuleWorld world;
    ScoreData* main = world.MakeAsset<ScoreData>("Main");
    Recorded<int> changed, bestChanged;
    Recorded<Modify> modified;

    void SetUp() override {
        main->scoreID = "Main";
        changed.Follow(main->OnScoreChanged);
        bestChanged.Follow(main->OnBestScoreChanged);
        modified.Follow(main->OnScoreModified);
    }
    // `main` becomes the manager's main score in each test, but it is in the list only if the test
    // puts it there; two tests depend on that difference.
    ScoreManager& Boot(std::vector<Engine::Ref<ScoreData>> listed) {
        return world.Boot<ScoreManager>([&](ScoreManager& m) {
            m.mainScore = main;
            m.scores = listed;
        });
    }
};

TEST_F(ScoreTest, AddRemoveAndSetApplyTheFloorAndReportTheRequestedAmount) {
    struct Case {
        bool allowBelow0;
        int start;
        char op; // '+', '-', '='
        int amount;
        int expected;
        int reportedAmount;
        ModifyOperation operation;
    };
    // The floor of 0 applies to the result, never to the reported amount: 3 - 5 gives 0 but
    // reports 5, and adding -9 to 2 gives 0 but reports -9, still as Add. With allowBelow0 the
    // first becomes -2. SetScore reports as Reset with amount 0.
    const Case cases[] = {
        {false, 3, '-', 5, 0, 5, ModifyOperation::Remove}, {true, 3, '-', 5, -2, 5, ModifyOperation::Remove},
        {false, 0, '=', -4, 0, 0, ModifyOperation::Reset}, {false, 7, '+', 0, 7, 0, ModifyOperation::Add},
        {false, 2, '+', -9, 0, -9, ModifyOperation::Add},  {true, 0, '=', -4, -4, 0, ModifyOperation::Reset},
    };
    auto& scores = Boot({main});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.op << " " << c.amount);
        main->allowBelow0 = c.allowBelow0;
        main->SetScore(c.start);
        // Saving clears the changed flag that SetScore just raised, and the recorder is emptied
        // next, so the checks below see only the operation under test.
        scores.Save();
        modified.values.clear();
        switch (c.op) {
        case '+':
            main->Add(c.amount);
            break;
        case '-':
            main->Remove(c.amount);
            break;
        default:
            main->SetScore(c.amount);
            break;
        }
        EXPECT_EQ(main->CurrentScore(), c.expected);
        ASSERT_EQ(modified.values.size(), 1u);
        EXPECT_EQ(modified.values[0].CurrentScore, c.expected);
        EXPECT_EQ(modified.values[0].ModifiedAmount, c.reportedAmount);
        EXPECT_EQ(modified.values[0].Operation, c.operation);
        EXPECT_TRUE(main->HasChanged()); // also when nothing moved
    }
}

TEST_F(ScoreTest, ABestValueIsMadeOnlyByExceedingItAndThePayloadCarriesTheOldBest) {
    SaveStore::SaveInt("BestScoreKeyMain", 20);
    Boot({main});
    EXPECT_EQ(main->BestScore(), 20);
    // Drops whatever setup announced, so only later best values are counted.
    bestChanged.values.clear();

    main->Add(20); // equal is not a new best
    EXPECT_TRUE(bestChanged.values.empty());
    EXPECT_FALSE(main->HasBestScore());

    main->Add(1);
    EXPECT_EQ(bestChanged.values, std::vector<int>{21});
    EXPECT_TRUE(main->HasBestScore());
    // The payload holds the best value from before this modification, so a listener can still
    // compare 21 with the old 20.
    EXPECT_EQ(modified.values.back().BestScore, 20);

    // HasBestScore speaks of the latest modification only: the score stays at 21, which no longer
    // exceeds the best, so it turns false.
    main->Add(0);
    EXPECT_FALSE(main->HasBestScore());
    EXPECT_EQ(main->BestScore(), 21);
}

TEST_F(ScoreTest, TheBestValueIsStoredOnlyWhenSomethingChanged) {
    auto& scores = Boot({main});
    EXPECT_EQ(main->BestScore(), 0); // fresh install: startAmount
    scores.Save();
    EXPECT_FALSE(SaveStore::HasKey("BestScoreKeyMain"));

    main->Add(40);
    scores.Save();
    EXPECT_EQ(SaveStore::LoadInt("BestScoreKeyMain", 0), 40);

    // Returns the best value to startAmount and counts as a change, so the next save replaces the
    // stored 40.
    main->ResetBestScore();
    EXPECT_EQ(bestChanged.values.back(), 0);
    scores.Save();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(SaveStore::LoadInt("BestScoreKeyMain", -1), 0);
}

TEST_F(ScoreTest, ResetAllScoresStartsTheRunAgainAndResetsAListedMainScoreTwice) {
    auto* coins = world.MakeAsset<ScoreData>("Coins");
    coins->scoreID = "Coins";
    coins->startAmount = 5;
    auto& scores = Boot({main, coins});
    main->Add(12);
    coins->Add(3);
    modified.values.clear();
    changed.values.clear();

    scores.ResetAllScores();
    EXPECT_EQ(main->CurrentScore(), 0);
    EXPECT_EQ(coins->CurrentScore(), 5);
    EXPECT_EQ(main->BestScore(), 12);
    // One reset comes from its role as main score, the other from its place in the list.
    ASSERT_EQ(modified.values.size(), 2u);
    EXPECT_EQ(modified.values[1].Operation, ModifyOperation::Reset);
    EXPECT_EQ(changed.values, std::vector<int>{0}); // the second reset changed nothing
}

TEST_F(ScoreTest, LookupFindsTheFirstScoreOfAnIdAndAnUnlistedMainScoreStillLoads) {
    auto* first = world.MakeAsset<ScoreData>("First");
    auto* second = world.MakeAsset<ScoreData>("Second");
    first->scoreID = second->scoreID = "Shared";
    SaveStore::SaveInt("BestScoreKeyMain", 77);
    auto& scores = Boot({first, second});

    ScoreData* found = nullptr;
    EXPECT_TRUE(scores.TryGetScoreData("Shared", found));
    EXPECT_EQ(found, first);
    // A failed lookup also clears the pointer, which still held `first` from the call above.
    EXPECT_FALSE(scores.TryGetScoreData("Nope", found));
    EXPECT_EQ(found, nullptr);

    // Left out of the list, the main score is set up anyway, so a save keeps its stored best.
    EXPECT_EQ(main->BestScore(), 77);
    EXPECT_TRUE(scores.TryGetScoreData("Main", found));
    // A score of 1 is far below 77 but marks the asset as changed, so the save does write. Had the
    // stored best not been loaded, this would overwrite 77.
    main->Add(1);
    scores.Save();
    EXPECT_EQ(SaveStore::LoadInt("BestScoreKeyMain", 0), 77);
    EXPECT_EQ(&scores.MainScore(), main);
}

TEST(ScoreManagerTest, AMissingMainScoreIsAnErrorThatNamesIt) {
    ModuleWorld world;
    // Booting without a main score succeeds; the error comes only when MainScore is called.
    auto& scores = world.Boot<ScoreManager>();
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and rethrows, so EXPECT_THROW can still check
                // the type.
                scores.MainScore();
            } catch (const Engine::MissingReferenceError& e) {
                EXPECT_NE(std::string(e.what()).find("mainScore"), std::string::npos);
                throw;
            }
        },
        Engine::MissingReferenceError);
}

} // namespace
} // namespace ModuleTests
