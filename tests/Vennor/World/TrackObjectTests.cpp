/*
 * Runs a small chase level frame by frame and checks how the things on the track react to the
 * thief: gates, money, speed areas, boosters and the camera cut scene. Three of the tests share
 * one order of calls: Boot, then LoadGame with a callback that builds the props into the scene,
 * then StartGame. Pointers needed later are filled in by that callback, so they are null until
 * LoadGame has run it. The booster test needs no level and only lets time pass. Positions along z
 * serve as the clock, since a test drives the thief to a given z and then looks at the state.
 */
#include "Vennor/Core/ChaseTestWorld.h"

#include "Vennor/Core/Level.h"
#include "Vennor/World/AdjustSpeedArea.h"
#include "Vennor/World/CutScene.h"
#include "Vennor/World/Money.h"
#include "Vennor/World/Obstacle.h"
#include "Vennor/World/ObstacleGate.h"
#include "Vennor/World/SpeedBooster.h"
#include "Vennor/World/Thief.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/AutoRotate.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CameraRig.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Render/TextAndSprites.h"
#include "Engine/Render/Timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ChaseTest::ChaseWorld;
using Vennor::World::ObstacleGate;
using Vennor::World::Thief;

Engine::GameObject* TriggerBox(Engine::Scene& scene, const char* name, float z, Engine::Vector3 size) {
    auto* go = Engine::GameObject::Create(name, &scene);
    go->GetTransform().SetPosition({0, 0, z});
    auto* box = go->AddComponent<Engine::Physics::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return go;
}

// A gate with one obstacle beside it, under their own parent.
ObstacleGate* GateWithObstacle(Engine::Scene& scene, const char* name, float z,
                               ObstacleGate::ObstacleActiveType type) {
    // Each gate gets a group of its own, so a gate finds just the obstacle beside it. With two
    // gates in one scene, the size check of 1 on Obstacles() depends on this.
    auto* group = Engine::GameObject::Create(name, &scene);
    auto* obstacle = Engine::GameObject::Create("Obstacle", *group);
    obstacle->GetTransform().SetPosition({20, 0, z}); // off the road: only the gate meets the thief
    // Nothing here assigns the obstacle's autoRotate, yet the gate test reads through it, so the
    // obstacle has to pick up this component by itself.
    obstacle->AddComponent<Engine::Render::AutoRotate>();
    obstacle->AddComponent<Vennor::World::Obstacle>();
    auto* gateObject = Engine::GameObject::Create("Gate", *group);
    gateObject->SetTag(ObstacleGate::GateTag);
    gateObject->GetTransform().SetPosition({0, 0, z});
    auto* box = gateObject->AddComponent<Engine::Physics::BoxCollider>();
    box->isTrigger = true;
    // One unit deep along z and centred on the gate: a gate at 4 spans 3.5 to 4.5.
    box->size = {6, 6, 1};
    auto* label = Engine::GameObject::Create("Label", *gateObject)->AddComponent<Engine::Render::WorldText>();
    auto* gate = gateObject->AddComponent<ObstacleGate>();
    gate->activeType = type;
    gate->text = label;
    return gate;
}

// Steps single frames and stops at the first one at or past z, so the thief may overshoot by up to
// one frame's travel. The cap of 1200 frames turns a stuck thief into a failure instead of an
// endless loop. ASSERT_GE needs a void function and, on failure, leaves only this helper; the
// calling test carries on.
void DriveUntil(ChaseWorld& world, const Thief& thief, float z) {
    for (int i = 0; i < 1200 && thief.GetTransform().Position().z < z; ++i)
        world.Frames(1);
    ASSERT_GE(thief.GetTransform().Position().z, z) << "the thief never got there";
}

TEST(TrackObjects, GateOnEnterFiresOnEntryAndGateOnExitOnlyWhenTheThiefLeaves) {
    ChaseWorld world;
    world.Boot(1);
    ObstacleGate* onEnter = nullptr;
    ObstacleGate* onExit = nullptr;
    auto& manager = world.LoadGame({"ChaseLevel"}, [&](Engine::Scene& scene) {
        onEnter = GateWithObstacle(scene, "EnterGate", 4, ObstacleGate::ObstacleActiveType::OnEnter);
        onExit = GateWithObstacle(scene, "ExitGate", 8, ObstacleGate::ObstacleActiveType::OnExit);
        // Money on the way: its volume sits on a child, the Money on the parent.
        auto* money = Engine::GameObject::Create("Money", &scene);
        money->AddComponent<Vennor::World::Money>();
        auto* coin = Engine::GameObject::Create("Coin", *money);
        coin->SetTag(Vennor::World::Money::MoneyTag);
        coin->GetTransform().SetPosition({0, 0, 6});
        auto* coinBox = coin->AddComponent<Engine::Physics::BoxCollider>();
        coinBox->isTrigger = true;
    });
    // Looked up by name because the pointer made in the callback is local to it.
    Engine::GameObject* money = Engine::FindObjectByName("Money");
    ASSERT_TRUE(money->ActiveSelf());
    // The label was created without text, so the gate itself has written its idle state by now.
    EXPECT_EQ(onEnter->text->Text(), "OFF");
    ASSERT_EQ(onExit->Obstacles().size(), 1u);
    EXPECT_FALSE(onExit->Obstacles()[0]->IsMoving());

    Thief& thief = *manager.Thief();
    ASSERT_TRUE(manager.StartGame());
    DriveUntil(world, thief, 3.2f); // the thief's volume reaches into the first gate
    EXPECT_EQ(onEnter->ActivationCount(), 1);
    EXPECT_TRUE(onEnter->Obstacles()[0]->IsMoving());
    EXPECT_TRUE(onEnter->Obstacles()[0]->autoRotate->Enabled());
    EXPECT_EQ(onEnter->text->Text(), "ON");

    // The exit gate spans 7.5 to 8.5, so at 8 the thief is in its middle: entered, not yet left.
    DriveUntil(world, thief, 8.0f); // inside the second gate, past the money
    EXPECT_FALSE(money->ActiveSelf());
    EXPECT_EQ(onExit->ActivationCount(), 0);
    EXPECT_FALSE(onExit->Obstacles()[0]->IsMoving());

    // 1.5 past the gate's far face at 8.5, which leaves room for the thief's own volume to clear
    // it.
    DriveUntil(world, thief, 10.0f); // out of it
    EXPECT_EQ(onExit->ActivationCount(), 1);
    EXPECT_TRUE(onExit->Obstacles()[0]->IsMoving());
    EXPECT_EQ(onEnter->ActivationCount(), 1); // leaving an entry gate does nothing
}

TEST(TrackObjects, FastAreaScalesTheCruisingSpeedWhileTheThiefIsInside) {
    ChaseWorld world;
    world.Boot(1);
    auto& manager = world.LoadGame({"ChaseLevel"}, [](Engine::Scene& scene) {
        auto* area = TriggerBox(scene, "Fast", 11, {6, 6, 14}); // z 4 to 18
        area->SetTag("Untagged");
        area->AddComponent<Vennor::World::AdjustSpeedArea>()->modifySpeed = 1.2f;
    });
    Thief& thief = *manager.Thief();
    // Has to exist before the drive starts, as the messages checked below are logged on the way.
    Engine::LogCapture log;
    ASSERT_TRUE(manager.StartGame());

    world.RunFor(1.0f);
    EXPECT_NEAR(thief.CurrentSpeed(), 3.0f, 1e-3f); // settled at moveSpeed (the level's 3)
    EXPECT_FLOAT_EQ(thief.PathFollower()->followSpeed, thief.CurrentSpeed());

    DriveUntil(world, thief, 4.0f);
    EXPECT_TRUE(log.Contains("New Modify Speed"));
    // Time for the speed to settle at 3 * 1.2 = 3.6. The thief covers about 3.6 units meanwhile,
    // from 4 to under 8, and so stays well inside the area, which ends at 18.
    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(thief.ModifySpeed(), 1.2f);
    EXPECT_NEAR(thief.CurrentSpeed(), 3.6f, 1e-3f);

    // Two units beyond the area's far edge, after which the factor returns to 1 and the speed to
    // 3.
    DriveUntil(world, thief, 20.0f);
    EXPECT_TRUE(log.Contains("Reset Modify Speed"));
    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(thief.ModifySpeed(), 1.0f);
    EXPECT_NEAR(thief.CurrentSpeed(), 3.0f, 1e-3f);
}

TEST(TrackObjects, BoosterRunsItsDurationAndRestartsWhenEnteredAgain) {
    ChaseWorld world;
    auto* booster = Engine::GameObject::Create("Booster")->AddComponent<Vennor::World::SpeedBooster>();
    std::vector<std::string> calls;
    booster->SetActive(true, [&](bool flag) { calls.push_back(flag ? "true" : "false"); });
    EXPECT_TRUE(booster->IsActive());

    world.RunFor(0.3f, 0.05f);
    // 0.3 s giving a ratio of 0.6 means the boost lasts 0.5 s.
    EXPECT_NEAR(booster->GetTimeRatio(), 0.6f, 1e-4f);
    booster->SetActive(true, [&](bool) { calls.push_back("second"); }); // driven through again
    EXPECT_EQ(booster->GetTimeRatio(), 0.0f);
    // Since the restart 0.45 of 0.5 s have passed, so the boost still runs. Without the restart
    // the total would be 0.75 s and it would have ended.
    world.RunFor(0.45f, 0.05f);
    EXPECT_TRUE(booster->IsActive());
    // Neither starting nor restarting calls a callback, and the replaced first one is dropped
    // silently.
    EXPECT_TRUE(calls.empty());
    // The last step completes the 0.5 s, and only the callback from the restart is called.
    world.RunFor(0.05f, 0.05f);
    EXPECT_FALSE(booster->IsActive());
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

    // Stopping calls the stored callback, not the one passed along.
    booster->SetActive(true, [&](bool flag) { calls.push_back(flag ? "stored true" : "stored false"); });
    booster->SetActive(false, [&](bool) { calls.push_back("argument"); });
    EXPECT_EQ(calls.back(), "stored false");
    EXPECT_EQ(booster->GetTimeRatio(), 0.0f);
}

TEST(CutScene, CameraTracksDriveTheMainCameraAndTheStartPlaysTheTransition) {
    ChaseWorld world;
    world.Boot(1);
    Engine::Render::CameraBrain* brain = nullptr;
    Vennor::World::CutScene* cut = nullptr;
    world.LoadGame({"ChaseLevel"}, [&](Engine::Scene& scene) {
        auto* camera = Engine::GameObject::Create("Main Camera", &scene);
        camera->SetTag(Engine::Render::Camera::MainCameraTag);
        camera->AddComponent<Engine::Render::Camera>();
        brain = camera->AddComponent<Engine::Render::CameraBrain>();
        auto* director = Engine::GameObject::Create("Director", &scene);
        auto* player = director->AddComponent<Engine::Render::TimelinePlayer>();
        // Keeps the director from starting by itself, so loading only sets up its bindings.
        player->playOnAwake = false;
        player->timeline =
            Engine::ContentDatabase::Get().FindAsset<Engine::Render::TimelineAsset>("IntroCameras");
        auto* transition = director->AddComponent<Engine::Render::FeedbackPlayer>();
        transition->items.emplace_back();
        transition->items.back().duration = 1.0f;
        cut = director->AddComponent<Vennor::World::CutScene>();
        cut->director = player;
        cut->transitionOutFeedbacks = transition;
    });
    // The test binds nothing itself, so the camera track was given the main camera's brain during
    // loading.
    EXPECT_EQ(cut->director->GetBinding("Cameras"), brain);
    EXPECT_EQ(cut->director->GetBinding("Props"), nullptr); // only camera tracks are rebound
    EXPECT_FALSE(cut->transitionOutFeedbacks->IsPlaying());
    ASSERT_TRUE(Vennor::Core::LevelManager::Instance().StartGame());
    // No frame runs in between, so the transition has to start within the StartGame call.
    EXPECT_TRUE(cut->transitionOutFeedbacks->IsPlaying());
}

} // namespace
