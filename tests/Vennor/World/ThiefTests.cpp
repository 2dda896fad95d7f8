/*
 * Follows a thief's vehicle through a chase: its hack targets break off, hits cost it health and
 * crew, a boost carries it away after a damaging hit, and the last hit turns it into a wreck.
 * Tests that need a running level boot a ChaseWorld, load "ChaseLevel" and reach the thief through
 * the manager that LoadGame returns. Hits come in through OnPlayerHit with the police controller
 * or through HitFrom with a position, and the returned HitType tells whether the vehicle was
 * damaged, killed or already done for. The wreck tests also break a plain vehicle without a Thief,
 * to show that ThiefWreck works from the drawn parts alone.
 */
#include "Vennor/Core/ChaseTestWorld.h"

#include "Vennor/Core/Level.h"
#include "Vennor/World/ObstacleGate.h"
#include "Vennor/World/Thief.h"
#include "Vennor/World/ThiefHackTarget.h"
#include "Vennor/World/ThiefMan.h"
#include "Vennor/World/ThiefWreck.h"

#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Road.h"

#include "Vennor/Core/ThiefGameEvent.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/TextAndSprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ChaseTest::ChaseWorld;
using Vennor::World::HitType;
using Vennor::World::Thief;

// An offset two units back along z. Most uses add it to the vehicle's position; the gate test
// passes it as a world point.
const Engine::Vector3 Behind{0, 0, -2}; // where the police vehicle hits from

// Matches any part of an issue's text, so a check can name just the field; an empty list gives
// false.
bool AnyIssueContains(const std::vector<std::string>& issues, const std::string& part) {
    return std::any_of(issues.begin(), issues.end(),
                       [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

// The test level's thief draws nothing and has its parts at its origin: meshes where a car has them give
// it something to break.
void DrawParts(Thief& thief) {
    const std::pair<const char*, Engine::Vector3> parts[] = {
        {"Body2", {0, 1.1f, -0.1f}}, {"Wheel0", {-0.65f, 0.35f, 0.8f}}, {"Wheel1", {0.65f, 0.35f, -0.8f}}};
    for (const auto& [name, at] : parts) {
        Engine::GameObject* part = thief.GetGameObject().Child(name);
        // A fatal check needs a void function, and its failure leaves only this helper, not the
        // test that called it.
        ASSERT_NE(part, nullptr) << name;
        part->GetTransform().SetLocalPosition(at);
        part->AddComponent<Engine::Render::MeshFilter>();
        part->AddComponent<Engine::Render::MeshRenderer>();
    }
}

// With two targets, each hack moves on by one until the last, which then stays the current target
// however often it is hacked.
TEST(Thief, HackingWalksTheTargetsAndStaysOnTheLastOne) {
    ChaseWorld world;
    world.Boot(1);
    auto& manager = world.LoadGame({"ChaseLevel"});
    Thief& thief = *manager.Thief();
    auto* first = thief.hackTargets[0].Get();
    auto* last = thief.hackTargets[1].Get();

    EXPECT_TRUE(thief.HasMoreTargetToHack());
    EXPECT_EQ(thief.CurrentHackTarget(), first);

    thief.HackCurrentTarget();
    // The first wheel blew off: detached to the scene root and thrown as a dynamic body.
    EXPECT_EQ(first->GetGameObject().Parent(), nullptr);
    EXPECT_FALSE(first->GetComponent<Engine::Physics::Rigidbody>()->isKinematic);
    EXPECT_EQ(thief.CurrentHackTarget(), last);
    EXPECT_TRUE(thief.HasMoreTargetToHack());

    thief.HackCurrentTarget();
    EXPECT_FALSE(thief.HasMoreTargetToHack());
    EXPECT_EQ(thief.CurrentHackTarget(), last);
    thief.HackCurrentTarget(); // past the end: clamped, nothing breaks
    EXPECT_EQ(thief.CurrentHackTarget(), last);
    // The index itself is not clamped: three calls give 3 with only two targets. Only
    // CurrentHackTarget holds to the last entry, so the index must not be used directly on
    // hackTargets.
    EXPECT_EQ(thief.HackTargetIndex(), 3);

    world.RunFor(0.3f); // the body tilts after each hack
    // Euler angles may read 355 for -5, and DeltaAngle treats the two as equal. The tilt is still
    // 5 degrees after three hacks, so it does not add up.
    const Engine::Vector3 tilt = thief.body2->GetTransform().LocalEulerAngles();
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(tilt.x, -5.0f), 0.0f, 0.05f);
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(tilt.z, -5.0f), 0.0f, 0.05f);
}

TEST(Thief, ValidateReportsTooSmallACrewAndNoHackTarget) {
    ChaseWorld world;
    auto* levelObject = Engine::GameObject::Create("Level");
    auto* level = levelObject->AddComponent<Vennor::Core::Level>();
    // The crew needed is one less than the health, because the hit on the last point destroys the
    // vehicle: 4 points need 3 members, and the one man here is too few.
    level->thiefHealth = 4;
    auto* thiefObject = Engine::GameObject::Create("Thief", *levelObject);
    thiefObject->SetTag("Thief");
    auto* thief = thiefObject->AddComponent<Thief>();
    thief->thiefMen.emplace_back(
        Engine::GameObject::Create("Man", *thiefObject)->AddComponent<Vennor::World::ThiefMan>());

    auto issues = thief->Validate();
    EXPECT_TRUE(AnyIssueContains(issues, "thiefMen holds 1 crew members but a health of 4 needs at least 3"));
    EXPECT_TRUE(AnyIssueContains(issues, "hackTargets is empty"));

    // Two points need just one member, so the same crew now passes, and a single target is enough
    // to clear the other issue.
    level->thiefHealth = 2;
    auto* target =
        Engine::GameObject::Create("Wheel", *thiefObject)->AddComponent<Vennor::World::ThiefHackTarget>();
    thief->hackTargets.emplace_back(target);
    issues = thief->Validate();
    EXPECT_FALSE(AnyIssueContains(issues, "thiefMen"));
    EXPECT_FALSE(AnyIssueContains(issues, "hackTargets"));
}

// One result per hit, but one health event only for a hit that costs a point: with 3 health, four
// hits give four results and the three events 2, 1, 0.
struct HitCase {
    int health;
    std::vector<HitType> results;
    std::vector<int> healthEvents;
    // Stable test names (the default printer would show the vectors' addresses).
    friend void PrintTo(const HitCase& c, std::ostream* os) { *os << "health " << c.health; }
};

class ThiefHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(ThiefHitTest, EachHitCostsOnePointAndTheLastDestroysTheVehicle) {
    const HitCase c = GetParam();
    ChaseWorld world;
    world.Boot(1);
    auto& manager = world.LoadGame({"ChaseLevel"});
    manager.CurrentLevel()->thiefHealth = c.health;
    Thief& thief = *manager.Thief();
    DrawParts(thief);
    // The health was changed after loading, so Setup has to run again, before the game starts, for
    // the thief to take it over.
    thief.Setup(nullptr, *manager.CurrentLevel());
    ASSERT_TRUE(manager.StartGame());
    world.Frames(2);

    std::vector<int> events;
    // Subscribed after Setup and the first frames, so the list holds only the values sent by the
    // hits below.
    thief.OnHealthChanged.Subscribe([&](int h) { events.push_back(h); });
    Engine::LogCapture log;
    Vennor::Player::PlayerController& police = *manager.PlayerController();
    // Puts the police behind the vehicle, so the hit has a direction and the wreck can be expected
    // to fly forward along z.
    police.GetTransform().SetPosition(thief.GetTransform().Position() + Behind);
    std::vector<HitType> results;
    // No frame is stepped between the hits, so a running boost does not shield the thief from the
    // next one.
    for (size_t i = 0; i < c.results.size(); ++i) {
        results.push_back(thief.OnPlayerHit(police));
        if (results.back() == HitType::Damaged) {
            // One crew member per damaging hit, in array order.
            EXPECT_TRUE(thief.thiefMen[i]->IsDead());
            EXPECT_EQ(thief.thiefMen[i]->GetGameObject().Parent(), nullptr);
            // The next member must still be aboard, which shows that a hit takes one and not
            // several; the test on the size keeps the index inside the crew.
            if (i + 1 < thief.thiefMen.size()) {
                EXPECT_FALSE(thief.thiefMen[i + 1]->IsDead());
            }
        }
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(events, c.healthEvents);
    EXPECT_EQ(thief.CurrentHealth(), 0);
    // Counts the damaging hits only: 3 health ends at 2 and 1 health at 0, as the killing hit does
    // not move it on.
    EXPECT_EQ(thief.ThiefDieIndex(), c.health - 1);

    // Destroyed: every crew member out, the wreck solid where it was caught, the follower off, health hidden.
    EXPECT_FALSE(thief.IsAlive());
    for (auto& man : thief.thiefMen)
        EXPECT_TRUE(man->IsDead());
    EXPECT_FALSE(thief.PathFollower()->Enabled());
    EXPECT_EQ(thief.PathFollower()->followSpeed, 0.0f);
    EXPECT_TRUE(thief.rb->isKinematic) << "no ground body holds it: a dynamic wreck would fall away";
    EXPECT_FALSE(thief.col->isTrigger);
    EXPECT_FALSE(thief.healthContainer->ActiveSelf());
    EXPECT_EQ(thief.healthText->Text(), "1"); // the killing hit leaves the label as it was
    // A damaging hit starts the boost and the kill does not clear it, so only a vehicle killed by
    // its very first hit has none.
    EXPECT_EQ(thief.HasBoost(), c.health > 1);

    // The message is evaluated only when the check fails, so front() is not reached with an empty
    // list.
    EXPECT_TRUE(log.Texts(Engine::LogSeverity::Error).empty())
        << log.Texts(Engine::LogSeverity::Error).front();

    // The vehicle breaks apart: its parts are thrown on, away from the hit behind it.
    auto* wreck = thief.GetComponent<Vennor::World::ThiefWreck>();
    ASSERT_NE(wreck, nullptr);
    ASSERT_TRUE(wreck->IsBroken());
    ASSERT_FALSE(wreck->Pieces().empty());
    const float z0 = wreck->Pieces().front()->GetTransform().Position().z;
    world.RunFor(0.2f);
    EXPECT_GT(wreck->Pieces().front()->GetTransform().Position().z, z0);
}

INSTANTIATE_TEST_SUITE_P(ByHealth, ThiefHitTest,
                         ::testing::Values(HitCase{3,
                                                   {HitType::Damaged, HitType::Damaged, HitType::Killed,
                                                    HitType::Nothing},
                                                   {2, 1, 0}},
                                           HitCase{1, {HitType::Killed, HitType::Nothing}, {0}}),
                         [](const auto& info) { return "Health" + std::to_string(info.param.health); });

// Takes the speed through a whole cycle: cruising at 3, stopped by a hit, carried off by a boost
// of 10 on top, stopped and boosted again, then back to cruising.
TEST(Thief, DamagingHitStopsTheThiefAndABoostCarriesItOffAgain) {
    ChaseWorld world;
    world.Boot(1);
    auto& manager = world.LoadGame({"ChaseLevel"});
    Thief& thief = *manager.Thief();
    ASSERT_TRUE(manager.StartGame());
    world.RunFor(1.0f);
    ASSERT_NEAR(thief.CurrentSpeed(), 3.0f, 1e-3f);
    ASSERT_FALSE(thief.HasBoost());

    ASSERT_EQ(thief.HitFrom(thief.GetTransform().Position() + Behind), HitType::Damaged);
    EXPECT_EQ(thief.CurrentSpeed(), 0.0f);
    EXPECT_EQ(thief.BoostSpeed(), 0.0f);
    EXPECT_EQ(thief.BoostTimer(), thief.boostDuration);
    EXPECT_EQ(thief.healthText->Text(), "2");

    // Each frame the cruising speed closes 10 x dt of its gap, the extra speed 30 x dt of its own.
    world.Frames(1);
    // At 60 frames a second, 10 x dt is 1/6 and 30 x dt is 1/2. From zero, the cruising speed gets
    // 0.5 of its 3 and the boost 5 of its 10, so the follower moves at 5.5.
    EXPECT_NEAR(thief.CurrentSpeed(), 3.0f * (1.0f / 6.0f), 1e-5f);
    EXPECT_NEAR(thief.BoostSpeed(), 10.0f * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(thief.PathFollower()->followSpeed, thief.GetSpeedWithBoosters());

    world.RunFor(0.5f);
    EXPECT_NEAR(thief.BoostSpeed(), 10.0f, 1e-3f);
    // The looser tolerance is needed because the cruising speed closes its gap more slowly: after
    // 31 frames it is still about 0.01 short of 3, while the boost has practically arrived.
    EXPECT_NEAR(thief.GetSpeedWithBoosters(), 13.0f, 0.02f);

    // A hit during the boost restarts it from nothing.
    ASSERT_EQ(thief.HitFrom(thief.GetTransform().Position() + Behind), HitType::Damaged);
    EXPECT_EQ(thief.BoostSpeed(), 0.0f);
    EXPECT_EQ(thief.BoostTimer(), thief.boostDuration);
    EXPECT_EQ(thief.CurrentSpeed(), 0.0f);
    // Brackets the boost's length from the second hit: still on after 0.9 s, over by 1.1 s. Time
    // left over from the first boost would have run out earlier.
    world.RunFor(0.9f);
    EXPECT_TRUE(thief.HasBoost());
    world.RunFor(0.2f);
    EXPECT_FALSE(thief.HasBoost());
    EXPECT_EQ(thief.BoostSpeed(), 0.0f);
    EXPECT_NEAR(thief.PathFollower()->followSpeed, 3.0f, 1e-3f);
}

TEST(Thief, ReactsToTheBoostDoneEventOnlyWhileOnTheBus) {
    ChaseWorld world;
    world.Boot(1);
    auto& manager = world.LoadGame({"ChaseLevel"});
    Thief& thief = *manager.Thief();
    auto* reaction = thief.GetGameObject().AddComponent<Engine::Render::FeedbackPlayer>();
    Engine::Render::FeedbackItem punch;
    punch.duration = 1.0f;
    reaction->items.push_back(punch);
    thief.reactionFeedbacks = reaction;

    EXPECT_TRUE(Vennor::Core::ThiefGameEvent::HasListener(&thief));
    Vennor::Core::ThiefGameEvent::Trigger("SomethingElse");
    EXPECT_FALSE(reaction->IsPlaying());
    Vennor::Core::ThiefGameEvent::Trigger(Thief::PlayerBoostDoneAction);
    EXPECT_TRUE(reaction->IsPlaying());

    // Without this the first reaction would still be playing, and the last check could not tell
    // whether the disabled thief had heard the event.
    reaction->Stop();
    thief.SetEnabled(false); // off the bus while disabled
    Vennor::Core::ThiefGameEvent::Trigger(Thief::PlayerBoostDoneAction);
    EXPECT_FALSE(reaction->IsPlaying());
}

// The parameter says whether the thief is destroyed before it leaves the gate.
class DestroyedGateTest : public ::testing::TestWithParam<bool> {};

// The thief leaves an exit gate's volume (here: the gate is switched off around it).
TEST_P(DestroyedGateTest, OnlyALiveThiefActivatesAGate) {
    const bool destroyed = GetParam();
    ChaseWorld world;
    world.Boot(1);
    Vennor::World::ObstacleGate* gate = nullptr;
    auto& manager = world.LoadGame({"ChaseLevel"}, [&](Engine::Scene& scene) {
        auto* go = Engine::GameObject::Create("Gate", &scene);
        go->SetTag("ObstacleGate");
        auto* box = go->AddComponent<Engine::Physics::BoxCollider>();
        box->isTrigger = true;
        // Wide enough for the thief to be inside from the first frames, so that switching the gate
        // off counts as leaving it.
        box->size = {6, 6, 6};
        gate = go->AddComponent<Vennor::World::ObstacleGate>();
        gate->activeType = Vennor::World::ObstacleGate::ObstacleActiveType::OnExit;
    });
    Thief& thief = *manager.Thief();
    world.Frames(3); // inside the gate at the road's start
    if (destroyed) {
        // The level's thief has three health points, so the third hit is the one that destroys it.
        thief.HitFrom(Behind);
        thief.HitFrom(Behind);
        thief.HitFrom(Behind);
        ASSERT_FALSE(thief.IsAlive());
    }
    gate->GetGameObject().SetActive(false);
    // The exit is noticed on a later step, not by SetActive itself, so the count is read after two
    // frames.
    world.Frames(2);
    EXPECT_EQ(gate->ActivationCount(), destroyed ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(AliveOrDestroyed, DestroyedGateTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Destroyed" : "Alive"; });

} // namespace

namespace {

// The vehicle's parts, their distances to one another (each pair once).
std::vector<float> PairDistances(const std::vector<Engine::GameObject*>& parts) {
    // The order of the pairs is fixed, (0,1), (0,2), (1,2) for three parts, so two lists taken
    // from the same parts can be compared index by index.
    std::vector<float> out;
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            out.push_back(
                glm::distance(parts[i]->GetTransform().Position(), parts[j]->GetTransform().Position()));
    return out;
}

bool IsBelow(const Engine::GameObject& object, const Engine::GameObject& ancestor) {
    // Starts at the parent, so an object is not below itself; a root object has no parent and
    // gives false.
    for (const Engine::GameObject* o = object.Parent(); o; o = o->Parent())
        if (o == &ancestor) return true;
    return false;
}

Engine::GameObject* Part(const char* name, Engine::GameObject& parent, Engine::Vector3 at) {
    auto* part = Engine::GameObject::Create(name, parent);
    part->AddComponent<Engine::Render::MeshFilter>();
    part->AddComponent<Engine::Render::MeshRenderer>();
    // The part already hangs under its parent, so the position is relative to it.
    part->GetTransform().SetLocalPosition(at);
    return part;
}

// Whatever draws the vehicle, boxes on the vehicle itself or a model's named nodes under a group: each
// drawn part flies off on its own, the crew and the labels stay out of it, the parts part from one
// another, never sink into the road, come to rest on it, and stay below the vehicle (so they leave with
// its level).
struct WreckCase {
    const char* name;
    // Builds the vehicle; returns it with the names of the parts that must fly.
    std::function<Engine::GameObject*(ChaseWorld&, std::vector<std::string>&)> build;
    friend void PrintTo(const WreckCase& c, std::ostream* os) { *os << c.name; }
};

class ThiefWreckTest : public ::testing::TestWithParam<WreckCase> {};

TEST_P(ThiefWreckTest, PartsFlyApartLandOnTheRoadAndStayWithTheVehicle) {
    ChaseWorld world;
    world.Boot(1);
    std::vector<std::string> expected;
    Engine::GameObject* vehicle = GetParam().build(world, expected);
    ASSERT_NE(vehicle, nullptr);
    auto* wreck = vehicle->GetComponent<Vennor::World::ThiefWreck>();
    ASSERT_NE(wreck, nullptr);
    ASSERT_TRUE(wreck->IsBroken());
    // The road is taken to be at the height of the vehicle's own origin, which is 0.5 for the
    // model case.
    const float road = vehicle->GetTransform().Position().y;

    std::vector<Engine::GameObject*> parts = wreck->Pieces();
    std::vector<std::string> names;
    for (auto* p : parts)
        names.push_back(p->Name());
    EXPECT_EQ(names, expected);
    ASSERT_GE(parts.size(), 3u);

    std::vector<float> before = PairDistances(parts);
    // The second span follows the first, so the checks fall at 0.15 s and 0.65 s. Each pair must
    // gain more than 0.2 in each span, as the distances are compared with the previous reading and
    // not with the start.
    for (float seconds : {0.15f, 0.5f}) {
        world.RunFor(seconds);
        const std::vector<float> now = PairDistances(parts);
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_GT(now[i], before[i] + 0.2f) << "pair " << i << " after " << seconds;
        before = now;
    }
    // Allows five seconds at most and stops once all is at rest. Checking each frame catches a
    // part that dips below the road and comes up again, which the final check would miss.
    for (int i = 0; i < 300 && !wreck->HasSettled(); ++i) {
        world.Frames(1);
        for (auto* p : parts)
            ASSERT_GE(p->GetTransform().Position().y, road - 1e-3f) << p->Name() << " sank into the road";
    }
    EXPECT_TRUE(wreck->HasSettled()) << "the parts never came to rest";
    for (auto* p : parts) {
        EXPECT_LE(p->GetTransform().Position().y, road + wreck->restHeight + 1e-3f) << p->Name();
        EXPECT_TRUE(IsBelow(*p, *vehicle)) << p->Name() << " left the vehicle's hierarchy";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, ThiefWreckTest,
    ::testing::Values(
        WreckCase{"TheLevelsThiefKilledByARam",
                  [](ChaseWorld& world, std::vector<std::string>& expected) -> Engine::GameObject* {
                      auto& manager = world.LoadGame({"ChaseLevel"});
                      Thief& thief = *manager.Thief();
                      DrawParts(thief);
                      EXPECT_TRUE(manager.StartGame());
                      world.Frames(2);
                      // Collected before the first hit, because hits take crew members out of the
                      // hierarchy and the break changes the parts. Anything drawn under a ThiefMan
                      // is left out.
                      for (auto* r :
                           thief.GetGameObject().GetComponentsInChildren<Engine::Render::MeshRenderer>())
                          if (!r->GetGameObject().GetComponentInParent<Vennor::World::ThiefMan>())
                              expected.push_back(r->GetGameObject().Name());
                      const Engine::Vector3 at = thief.GetTransform().Position();
                      // Each hit costs a point, so the loop ends with the killing one, and that
                      // hit breaks the vehicle without a direct call to BreakApart.
                      while (thief.IsAlive())
                          thief.HitFrom(at + Behind);
                      return &thief.GetGameObject();
                  }},
        WreckCase{
            "AModelsNamedNodesUnderAGroup",
            [](ChaseWorld& world, std::vector<std::string>& expected) -> Engine::GameObject* {
                world.LoadGame({"ChaseLevel"});
                auto* vehicle = Engine::GameObject::Create("Car");
                // Away from the origin and above zero, so a wreck that took the road to be at
                // world height 0 would sink below this vehicle's road and fail.
                vehicle->GetTransform().SetPosition({3, 0.5f, 7});
                auto* model = Engine::GameObject::Create("Model", *vehicle);
                Part("body", *model, {0, 0.6f, 0});
                auto* cabin = Part("cabin", *model, {0, 1.1f, -0.2f});
                Part("window", *cabin, {0, 0.1f, 0.3f}); // flies with its cabin
                Part("wheel_fl", *model, {-0.7f, 0.35f, 0.8f});
                Part("wheel_rr", *model, {0.7f, 0.35f, -0.8f});
                // The man has a drawn shape and the label draws text, yet neither is in the
                // expected names: the wreck must pass over both.
                auto* man = Engine::GameObject::Create("Man", *vehicle);
                man->AddComponent<Vennor::World::ThiefMan>();
                Part("Shape", *man, {0, 0.3f, 0});
                Engine::GameObject::Create("Label", *vehicle)->AddComponent<Engine::Render::WorldText>();
                expected = {"body", "cabin", "wheel_fl", "wheel_rr"};
                auto* wreck = vehicle->AddComponent<Vennor::World::ThiefWreck>();
                // Assigned before BreakApart, which has to set it off at once: the particles are
                // counted with no frame in between.
                wreck->burst = Engine::GameObject::Create("Burst", *vehicle)
                                   ->AddComponent<Engine::Render::ParticleEffect>();
                wreck->BreakApart(vehicle->GetTransform().Position() + Behind);
                EXPECT_GT(wreck->burst->ParticleCount(), 0) << "no burst of particles";
                return vehicle;
            }}),
    [](const ::testing::TestParamInfo<WreckCase>& info) { return std::string(info.param.name); });

} // namespace
