/*
 * Plays the chase from level spawn to win or loss on a real runtime and checks the order in which
 * its parts react. Each test boots a ChaseWorld at a level number, then calls LoadGame, whose
 * manager leads to the thief, the police vehicle and the road. ActionSpy listens on the
 * game-action bus, and its hook reads state in the middle of a dispatch, which shows what had and
 * had not yet happened when an action was announced. A log capture is opened before the step whose
 * message it has to catch.
 */
#include "Vennor/Core/ChaseTestWorld.h"

#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Core/ObstaclesManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Goal.h"
#include "Vennor/World/Obstacle.h"
#include "Vennor/World/ObstacleGate.h"
#include "Vennor/World/Road.h"
#include "Vennor/World/Thief.h"

#include "Tollan/Core/GameActionEvent.h"
#include "Tollan/Core/GameManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/AutoRotate.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Storage/SaveStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ChaseTest::ChaseWorld;
using Tollan::Core::GameAction;
using Tollan::Core::GameManager;
using Tollan::Core::GameState;
using Vennor::Core::LevelManager;

// Calls a hook for every action on the game-action bus while it lives.
struct ActionSpy : Tollan::Core::IGameActionListener {
    // May stay empty; it runs inside the delivery of the action, before the bus call has returned.
    std::function<void(GameAction)> hook;
    std::vector<GameAction> seen;
    // The bus is given this object's address, so a spy must not be copied or moved: a copy would
    // never be registered. The tests declare it after the world, so it leaves the bus before the
    // runtime is torn down.
    ActionSpy() { Tollan::Core::GameActionEvent::AddListener(this); }
    ~ActionSpy() override { Tollan::Core::GameActionEvent::RemoveListener(this); }
    void OnGameAction(GameAction action) override {
        seen.push_back(action);
        if (hook) hook(action);
    }
};

struct SpawnCase {
    int levelNumber;
    const char* thiefName;
    const char* sky;
    // GoogleTest finds this by argument-dependent lookup and names a failing case "level 2"
    // instead of printing the struct's raw bytes.
    friend void PrintTo(const SpawnCase& c, std::ostream* os) { *os << "level " << c.levelNumber; }
};

class LevelSpawnTest : public ::testing::TestWithParam<SpawnCase> {};

// Level numbers start at 1 and the list at 0: level 2 takes entry 1, ChaseLevelCut, with thief B
// and SkyB. Level 3 takes entry 2, which is ChaseLevel again, so it expects the same as level 1.
TEST_P(LevelSpawnTest, LevelNumberSpawnsTheTemplateBeforeItAndDressesTheScene) {
    const SpawnCase c = GetParam();
    ChaseWorld world;
    world.Boot(c.levelNumber);
    LevelManager& manager = world.LoadGame({"ChaseLevel", "ChaseLevelCut", "ChaseLevel"});

    // An ASSERT, because the lines below dereference the level.
    ASSERT_NE(manager.CurrentLevel(), nullptr);
    EXPECT_EQ(manager.CurrentLevel()->ThiefName(), c.thiefName);
    EXPECT_NE(manager.CurrentLevel()->GetGameObject().GetScene(), nullptr);
    ASSERT_NE(Engine::Render::RenderSettings::Skybox(), nullptr);
    EXPECT_EQ(Engine::Render::RenderSettings::Skybox()->Name(), c.sky);
    // The shared road materials carry the level's colours.
    EXPECT_EQ(manager.RoadMaterial()->GetColor("_BaseColor").r, 1.0f);
    EXPECT_EQ(manager.RoadLineMaterial()->GetColor("_BaseColor").b, 1.0f);
    EXPECT_EQ(manager.RoadLineMaterial()->GetColor("_BaseColor").r, 0.0f);
    ASSERT_NE(manager.PlayerController(), nullptr);
    EXPECT_EQ(manager.PlayerController()->CurrentLevel(), manager.CurrentLevel());
    EXPECT_EQ(manager.PlayerController()->Thief(), manager.Thief());
    // The travelled-path strip starts empty.
    auto* strip = manager.Road()->PlayerPath();
    EXPECT_EQ(strip->ClipFrom(), 0.0);
    EXPECT_EQ(strip->ClipTo(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Numbers, LevelSpawnTest,
                         ::testing::Values(SpawnCase{1, "A", "SkyA"}, SpawnCase{2, "B", "SkyB"},
                                           SpawnCase{3, "A", "SkyA"}));

TEST(LevelFlow, LevelNumberBeyondTheTemplatesIsReportedAndSpawnsNothing) {
    ChaseWorld world;
    // Level 4 would need entry 3, one past the end of a list of three.
    world.Boot(4);
    Engine::LogCapture log;
    LevelManager& manager = world.LoadGame({"ChaseLevel", "ChaseLevelCut", "ChaseLevel"});
    EXPECT_EQ(manager.CurrentLevel(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("no level template for level 4 (the list holds 3)"));
    world.Frames(3); // nothing else falls over
    // The missing level does not hold the start back.
    EXPECT_TRUE(manager.StartGame());
}

TEST(LevelFlow, WithoutCutSceneTheLevelIsStartableAtOnceAndLateSubscribersHearIt) {
    ChaseWorld world;
    world.Boot(1);
    // Opened before LoadGame, because the message checked below is logged while the level is
    // spawned.
    Engine::LogCapture log;
    LevelManager& manager = world.LoadGame({"ChaseLevel"});

    EXPECT_TRUE(log.Contains("Kdkdk"));
    EXPECT_TRUE(manager.CanStartGame());
    EXPECT_TRUE(manager.IsStartCutSceneDone());
    // The gate opened while the level was spawned: a subscriber on its first frame is still told, once.
    int told = 0;
    manager.OnCanStartGame.Subscribe([&] { ++told; });
    // No frame runs between subscribing and this check, so the call must come from within
    // Subscribe.
    EXPECT_EQ(told, 1);

    Vennor::World::Thief* thief = manager.Thief();
    ASSERT_NE(thief, nullptr);
    EXPECT_TRUE(thief->GetGameObject().ActiveSelf());
    EXPECT_EQ(thief->CurrentHealth(), 3);
    EXPECT_EQ(thief->moveSpeed, 3.0f);
    EXPECT_EQ(thief->PathFollower()->Spline(), manager.Road()->RoadCurve());
    EXPECT_EQ(thief->healthText->Text(), "3");
    EXPECT_FALSE(manager.CurrentLevel()->GetGameObject().Child("CutThief")->ActiveSelf());

    world.Frames(5);
    // followSpeed is separate from moveSpeed, which is already 3 at this point.
    EXPECT_EQ(thief->PathFollower()->followSpeed, 0.0f); // standing until the start
    // The police vehicle subscribed on its first frame, after the gate had opened: its speed display
    // still appears.
    EXPECT_TRUE(manager.PlayerController()->speedContainer->ActiveSelf());

    EXPECT_TRUE(manager.StartGame());
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::InGame);
    EXPECT_TRUE(thief->IsGameOn());
    // A second start still answers true; the game manager refuses it with its warning.
    EXPECT_TRUE(manager.StartGame());
    EXPECT_TRUE(log.Contains(GameManager::CantStartWarning));
    // Neither of the two starts notifies the subscriber again.
    EXPECT_EQ(told, 1);
}

TEST(LevelFlow, CutSceneHoldsTheStartBackUntilTheTimelineSignals) {
    ChaseWorld world;
    world.Boot(1);
    Engine::LogCapture log;
    LevelManager& manager = world.LoadGame({"ChaseLevelCut"});
    int told = 0;
    // Subscribed while the gate is still shut, so unlike a late subscriber it hears nothing until
    // the signal.
    manager.OnCanStartGame.Subscribe([&] { ++told; });

    EXPECT_FALSE(manager.CanStartGame());
    // A refused start must also leave the game state alone, hence the PreGame check after it.
    EXPECT_FALSE(manager.StartGame());
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::PreGame);
    EXPECT_FALSE(manager.Thief()->GetGameObject().ActiveSelf());
    EXPECT_EQ(told, 0);
    world.Frames(2);
    EXPECT_FALSE(manager.PlayerController()->speedContainer->ActiveSelf());

    // 0.7 s is 42 frames, which leaves about 0.2 s of margin after the timeline's end.
    world.RunFor(0.7f); // the opening timeline lasts 0.5 s and ends with "OnSceneCutDone"
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(log.Contains("Kdkdk"));
    EXPECT_TRUE(manager.CanStartGame());
    EXPECT_TRUE(manager.PlayerController()->speedContainer->ActiveSelf());
    // The signal swaps the two figures: the real thief appears and CutThief is off.
    EXPECT_TRUE(manager.Thief()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(manager.CurrentLevel()->GetGameObject().Child("CutThief")->ActiveSelf());
    EXPECT_TRUE(manager.StartGame());
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::InGame);
}

TEST(LevelFlow, ThiefAtTheGoalLosesBeforeTheThiefReactsAndDrivesOnStraight) {
    ChaseWorld world;
    world.Boot(1);
    LevelManager& manager = world.LoadGame({"ChaseLevel"}, [](Engine::Scene& scene) {
        auto* goal = Engine::GameObject::Create("Goal", &scene);
        goal->GetTransform().SetPosition({0, 0, 4});
        goal->AddComponent<Engine::Physics::BoxCollider>()->isTrigger = true;
        // The box is 1 deep along z. At moveSpeed 3 the thief covers 0.05 in a frame, so it cannot
        // skip over the trigger between two frames.
        goal->GetComponent<Engine::Physics::BoxCollider>()->size = {6, 6, 1};
        goal->AddComponent<Vennor::World::Goal>();
    });
    Vennor::World::Thief* thief = manager.Thief();
    Vennor::Player::PlayerController* police = manager.PlayerController();

    ActionSpy spy;
    // Words make a failure readable, and the length counts too: a second loss would leave six
    // entries instead of three.
    std::vector<std::string> atLoss;
    spy.hook = [&](GameAction a) {
        if (a != GameAction::LoseGame) return;
        atLoss.push_back(thief->HasReachedGoal() ? "escaped" : "on path");
        atLoss.push_back(thief->PathFollower()->Enabled() ? "following" : "stopped");
        atLoss.push_back(police->IsAlive() ? "police driving" : "police stopped");
    };
    ASSERT_TRUE(manager.StartGame());
    // The limit of 300 frames is 5 s of game time, so a thief that never arrives fails the ASSERT
    // below instead of hanging the test.
    for (int i = 0; i < 300 && !thief->HasReachedGoal(); ++i)
        world.Frames(1);

    ASSERT_TRUE(thief->HasReachedGoal());
    EXPECT_EQ(atLoss, (std::vector<std::string>{"on path", "following", "police driving"}));
    // The hook still saw the police vehicle driving; by the end of the same frame it has stopped.
    // The two checks together pin the order: announce the loss first, then shut things down.
    EXPECT_FALSE(police->IsAlive());
    EXPECT_FALSE(police->PathFollower()->Enabled());
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::Lose);
    EXPECT_FALSE(thief->PathFollower()->Enabled());

    // From now on it drives along its own forward direction at moveSpeed, off the road's control.
    const Engine::Vector3 before = thief->GetTransform().Position();
    world.Frames(30);
    const Engine::Vector3 after = thief->GetTransform().Position();
    // 30 frames at 3 units a second make 1.5 units. The tolerance of 0.05 is one frame's travel.
    EXPECT_NEAR(after.z - before.z, 3.0f * 30 / 60.0f, 0.05f);

    // A second outcome changes nothing in the game state.
    Engine::LogCapture log;
    // Catching the thief would normally win, but the game is already lost, so the game manager
    // refuses with its warning and the state stays Lose.
    manager.PlayerCatchThief(*thief);
    EXPECT_TRUE(log.Contains(GameManager::CantWinWarning));
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::Lose);
    // The spy has listened since before the start, so this count covers the goal as well as the
    // late catch.
    EXPECT_EQ(std::count(spy.seen.begin(), spy.seen.end(), GameAction::LoseGame), 1);
}

TEST(LevelFlow, CrashOnAnObstacleLosesAndPlaysTheThiefsReaction) {
    ChaseWorld world;
    world.Boot(1);
    LevelManager& manager = world.LoadGame({"ChaseLevel"});
    Vennor::World::Thief& thief = *manager.Thief();
    auto* reaction = thief.GetGameObject().AddComponent<Engine::Render::FeedbackPlayer>();
    Engine::Render::FeedbackItem punch;
    punch.kind = Engine::Render::FeedbackKind::ScalePunch;
    // Long enough to be still running when the test looks: the three frames below take only 0.05
    // s.
    punch.duration = 1.0f;
    reaction->items.push_back(punch);
    thief.playerDieFeedbacks = reaction;
    ActionSpy spy;
    std::vector<bool> reactedAtLoss;
    // Set before the start, so it catches the loss whenever it comes.
    spy.hook = [&](GameAction a) {
        if (a == GameAction::LoseGame) reactedAtLoss.push_back(reaction->IsPlaying());
    };
    ASSERT_TRUE(manager.StartGame());

    // An obstacle that never moved, right where the police vehicle stands.
    auto* obstacle = Engine::GameObject::Create("Obstacle");
    // Read after the start with no frame in between, so the vehicle has not moved and the box
    // surrounds it.
    obstacle->GetTransform().SetPosition(manager.PlayerController()->GetTransform().Position());
    auto* box = obstacle->AddComponent<Engine::Physics::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    obstacle->AddComponent<Vennor::World::Obstacle>();
    Engine::LogCapture log;
    world.Frames(3);

    EXPECT_TRUE(log.Contains("Should Die!"));
    EXPECT_EQ(GameManager::Instance().CurrentState(), GameState::Lose);
    // The braces make a vector with one element, false, so this also checks that the loss was
    // announced exactly once.
    EXPECT_EQ(reactedAtLoss, std::vector<bool>{false}); // the loss first, then the thief's reaction
    EXPECT_TRUE(reaction->IsPlaying());
    EXPECT_FALSE(manager.PlayerController()->IsAlive());
}

// The parameter is true for a win and false for a loss. Both tests on this fixture run once for
// each.
class ObstacleFreezeTest : public ::testing::TestWithParam<bool> {};

TEST_P(ObstacleFreezeTest, EndOfTheGameStopsEveryObstacle) {
    const bool win = GetParam();
    ChaseWorld world;
    world.Boot(1);
    Vennor::Core::ObstaclesManager* obstacles = nullptr;
    LevelManager& manager = world.LoadGame({"ChaseLevel"}, [&](Engine::Scene& scene) {
        auto* root = Engine::GameObject::Create("Obstacles", &scene);
        // Written through the reference capture while LoadGame runs the scene builder, so the
        // pointer is set by the time LoadGame returns.
        obstacles = root->AddComponent<Vennor::Core::ObstaclesManager>();
        auto* group = Engine::GameObject::Create("Group", *root);
        for (const char* name : {"Spinner1", "Spinner2"}) {
            auto* o = Engine::GameObject::Create(name, *group);
            o->AddComponent<Engine::Render::AutoRotate>();
            o->AddComponent<Vennor::World::Obstacle>();
        }
        auto* gate = Engine::GameObject::Create("Gate", *group);
        gate->SetTag("ObstacleGate");
        gate->AddComponent<Vennor::World::ObstacleGate>();
    });
    // The spinners sit two levels below the manager's object, so it has to look deeper than its
    // direct children. The gate in the same group is not counted.
    ASSERT_EQ(obstacles->Obstacles().size(), 2u);
    // The test only adds an AutoRotate beside each Obstacle; the reference read here is filled in
    // by the game code.
    auto rotator = [&](size_t i) { return obstacles->Obstacles()[i]->autoRotate.Get(); };
    EXPECT_FALSE(rotator(0)->Enabled()); // still until a gate activates them

    auto* gate = Engine::FindObjectOfType<Vennor::World::ObstacleGate>();
    // The rotators must be running before the game ends, or finding them disabled afterwards would
    // prove nothing.
    gate->ActivateObstacle();
    EXPECT_TRUE(rotator(0)->Enabled());
    EXPECT_TRUE(rotator(1)->Enabled());

    ASSERT_TRUE(manager.StartGame());
    EXPECT_TRUE(obstacles->IsGameOn());
    if (win)
        GameManager::Instance().WinGame();
    else
        GameManager::Instance().Lose();
    EXPECT_FALSE(obstacles->IsGameOn());
    EXPECT_FALSE(rotator(0)->Enabled());
    EXPECT_FALSE(rotator(1)->Enabled());
}

// A level's end saves every module at once, so a crash after it cannot keep the stars of a level while
// losing the level number that went with them.
TEST_P(ObstacleFreezeTest, EndOfTheGameSavesTheProgressAtOnce) {
    const bool win = GetParam();
    ChaseWorld world;
    world.Boot(1);
    LevelManager& manager = world.LoadGame({"ChaseLevel"});
    ASSERT_TRUE(manager.StartGame());
    // Created after the start, so a Save it records belongs to the end of the game and not to
    // booting or starting.
    ActionSpy spy;
    // With the key gone, the number read below can only come from a save made after this line.
    Engine::Storage::SaveStore::DeleteKey(Tollan::Modules::LevelsSystem::LevelsManager::CurrentLevelKey);
    if (win)
        GameManager::Instance().WinGame();
    else
        GameManager::Instance().Lose();
    EXPECT_NE(std::find(spy.seen.begin(), spy.seen.end(), GameAction::Save), spy.seen.end());
    // The fallback 0 differs from both expected values, so a save that never happened fails either
    // way. A win moves level 1 on to 2, while a loss stays at 1.
    EXPECT_EQ(Engine::Storage::SaveStore::LoadInt(Tollan::Modules::LevelsSystem::LevelsManager::CurrentLevelKey, 0),
              win ? 2 : 1);
}

// The last argument names the cases Win and Lose instead of 0 and 1; GoogleTest needs these names
// to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(WinOrLose, ObstacleFreezeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Win" : "Lose"; });

} // namespace
