#include "Vennor/Core/ChaseTestWorld.h"

#include "Vennor/Core/Level.h"
#include "Vennor/World/Thief.h"
#include "Vennor/World/ThiefHackTarget.h"
#include "Vennor/World/ThiefMan.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using ChaseTest::ChaseWorld;
using Vennor::World::Thief;

bool AnyIssueContains(const std::vector<std::string>& issues, const std::string& part) {
    return std::any_of(issues.begin(), issues.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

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
    EXPECT_EQ(thief.HackTargetIndex(), 3);

    world.RunFor(0.3f); // the body tilts after each hack
    const Engine::Vector3 tilt = thief.body2->GetTransform().LocalEulerAngles();
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(tilt.x, -5.0f), 0.0f, 0.05f);
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(tilt.z, -5.0f), 0.0f, 0.05f);
}

TEST(Thief, ValidateReportsTooSmallACrewAndNoHackTarget) {
    ChaseWorld world;
    auto* levelObject = Engine::GameObject::Create("Level");
    auto* level = levelObject->AddComponent<Vennor::Core::Level>();
    level->thiefHealth = 4;
    auto* thiefObject = Engine::GameObject::Create("Thief", *levelObject);
    thiefObject->SetTag("Thief");
    auto* thief = thiefObject->AddComponent<Thief>();
    thief->thiefMen.emplace_back(Engine::GameObject::Create("Man", *thiefObject)->AddComponent<Vennor::World::ThiefMan>());

    auto issues = thief->Validate();
    EXPECT_TRUE(AnyIssueContains(issues, "thiefMen holds 1 crew members but a health of 4 needs at least 3"));
    EXPECT_TRUE(AnyIssueContains(issues, "hackTargets is empty"));

    level->thiefHealth = 2;
    auto* target = Engine::GameObject::Create("Wheel", *thiefObject)->AddComponent<Vennor::World::ThiefHackTarget>();
    thief->hackTargets.emplace_back(target);
    issues = thief->Validate();
    EXPECT_FALSE(AnyIssueContains(issues, "thiefMen"));
    EXPECT_FALSE(AnyIssueContains(issues, "hackTargets"));
}

} // namespace
