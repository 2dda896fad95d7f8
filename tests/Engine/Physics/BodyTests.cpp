#include "PhysicsFixture.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"

#include <gmock/gmock.h>

namespace PhysicsTests {
namespace {

using Engine::Vector3;
using Engine::Physics::ForceMode;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One step of 0.02 s on a 2 kg body in free space, for each way of pushing it.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedDv;
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeTheVelocityByTheirRule) {
    auto* go = Make("Ball", {0, 0, 0});
    auto* rb = Body(go, false, false);
    rb->mass = 2;
    Sphere(go, 0.5f, false);
    rb->AddForce({10, 0, 0}, GetParam().mode);
    Frames();
    ExpectNear(rb->Velocity(), {GetParam().expectedDv, 0, 0});
    // Forces last one step; the body then coasts and its transform follows.
    Frames();
    ExpectNear(rb->Velocity(), {GetParam().expectedDv, 0, 0});
    EXPECT_NEAR(go->GetTransform().Position().x, 2 * Step * GetParam().expectedDv, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, KinematicBodiesIgnoreForcesFollowTheirTransformAndReportItsVelocity) {
    auto* go = Make("Car", {0, 0, 0});
    auto* rb = Body(go, true);
    Box(go, {1, 1, 1}, false);
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Frames(5);
    ExpectNear(go->GetTransform().Position(), {0, 0, 0}, 0);
    go->GetTransform().SetPosition({0.1f, 0, 0});
    Frames();
    ExpectNear(rb->Velocity(), {5, 0, 0});
    ExpectNear(go->GetTransform().Position(), {0.1f, 0, 0}, 0);
}

TEST_F(PhysicsFixture, ExplosionPushesFromTheLoweredCentreAndFadesWithDistance) {
    struct Case {
        Vector3 position;
        float upwards;
        Vector3 expected;
    };
    // Strength 10, radius 6, as a velocity change so the numbers read directly. Distance is measured
    // from the real centre; the direction comes from the centre lowered by the modifier.
    const Case cases[] = {
        {{3, 0, 0}, 0, {5, 0, 0}},         // half the radius away: half the strength
        {{-3, 0, 0}, 4, {-3, 4, 0}},       // from (0, -4, 0): direction (-0.6, 0.8)
        {{0, 0, -1.5f}, 0, {0, 0, -7.5f}}, // a quarter of the radius: three quarters
        {{7, 0, 0}, 0, {0, 0, 0}},         // beyond the radius: nothing
    };
    std::vector<Engine::Physics::Rigidbody*> bodies;
    for (auto& c : cases) {
        auto* go = Make("Body", c.position);
        auto* rb = Body(go, false, false);
        Sphere(go, 0.1f, false);
        bodies.push_back(rb);
    }
    Frames();
    for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->AddExplosionForce(10, {0, 0, 0}, 6, cases[i].upwards, ForceMode::VelocityChange);
    Frames();
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(bodies[i]->Velocity(), cases[i].expected);
    }
}

// Crates resting on the ground (long enough to fall asleep) are thrown up and out by an explosion below
// and beside them, as the destroyed vehicle's parts are; one beyond the radius stays put.
TEST_F(PhysicsFixture, ExplosionLiftsRestingDynamicBodies) {
    auto* ground = Make("Ground", {0, -0.5f, 0});
    Box(ground, {40, 1, 40}, false);
    std::vector<Engine::GameObject*> crates;
    for (float x : {-1.5f, 1.5f, 12.0f}) {
        auto* crate = Make("Crate", {x, 0.5f, 0});
        Body(crate, false);
        Box(crate, {1, 1, 1}, false);
        crates.push_back(crate);
    }
    Frames(250);
    for (auto* crate : crates) {
        EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
        EXPECT_TRUE(crate->GetComponent<Engine::Physics::Rigidbody>()->IsSleeping());
    }
    for (auto* crate : crates)
        crate->GetComponent<Engine::Physics::Rigidbody>()->AddExplosionForce(10, {0, 0.5f, 0}, 5, 2,
                                                                             ForceMode::Impulse);
    Frames(10);
    EXPECT_GT(crates[0]->GetTransform().Position().y, 1.0f);
    EXPECT_GT(crates[1]->GetTransform().Position().y, 1.0f);
    EXPECT_LT(crates[0]->GetTransform().Position().x, -1.6f);
    EXPECT_GT(crates[1]->GetTransform().Position().x, 1.6f);
    ExpectNear(crates[2]->GetTransform().Position(), {12, 0.5f, 0}, 0.05f);
}

TEST_F(PhysicsFixture, KinematicBodyTurnedDynamicFallsOntoTheGround) {
    auto* ground = Make("Ground", {0, -0.5f, 0});
    Box(ground, {10, 1, 10}, false);
    auto* car = Make("Car", {0, 3, 0});
    auto* rb = Body(car, true);
    Box(car, {1, 1, 1}, true);
    Frames(20);
    ExpectNear(car->GetTransform().Position(), {0, 3, 0}, 0);
    // The vehicle's end: its volume turns solid and its body dynamic.
    car->GetComponent<Engine::Physics::BoxCollider>()->isTrigger = false;
    rb->isKinematic = false;
    Frames(5);
    EXPECT_LT(car->GetTransform().Position().y, 3.0f);
    EXPECT_LT(rb->Velocity().y, 0.0f);
    Frames(150);
    EXPECT_NEAR(car->GetTransform().Position().y, 0.5f, 0.05f);
}

// A body whose object grows step by step (a punch in scale) keeps colliding at its current size: its
// volumes are resized in place, box and sphere alike.
TEST_F(PhysicsFixture, DynamicBodiesGrownStepByStepRestOnTheGroundAtTheirNewSize) {
    auto* ground = Make("Ground", {0, -0.5f, 0});
    Box(ground, {40, 1, 40}, false);
    auto* box = Make("Crate", {-5, 0.5f, 0});
    Body(box, false);
    Box(box, {1, 1, 1}, false);
    auto* ball = Make("Ball", {5, 0.5f, 0});
    Body(ball, false);
    Sphere(ball, 0.5f, false);
    Frames(30);
    for (float scale = 1.25f; scale <= 3.0f; scale += 0.25f) {
        for (auto* go : {box, ball}) go->GetTransform().SetLocalScale(Vector3(scale));
        Frames();
    }
    Frames(150);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.5f, 0.06f);
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.5f, 0.06f);
}

TEST_F(PhysicsFixture, GravityIsPerBodyAndMovedDynamicBodiesJump) {
    auto* floating = Make("Floating", {0, 0, 0});
    Body(floating, false, false);
    Sphere(floating, 0.5f, false);
    auto* falling = Make("Falling", {5, 0, 0});
    auto* rb = Body(falling, false, true);
    Sphere(falling, 0.5f, false);
    Frames(50); // one second
    ExpectNear(floating->GetTransform().Position(), {0, 0, 0}, 0);
    EXPECT_NEAR(falling->GetTransform().Position().y, -0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.01f);
    // Placed by code: the body continues from there with its velocity.
    falling->GetTransform().SetPosition({5, 100, 0});
    Frames();
    EXPECT_NEAR(falling->GetTransform().Position().y, 100 - 10 * Step, 0.01f);
}

// Loose parts of a wreck are bodies under other bodies; each must move only by its own simulation.
TEST_F(PhysicsFixture, DynamicBodiesUnderDynamicBodiesFallOnlyOnce) {
    auto* wreck = Make("Wreck", {0, 10, 0});
    Body(wreck, false);
    Box(wreck, {1, 1, 1}, false);
    auto* wheel = Engine::GameObject::Create("Wheel", *wreck);
    wheel->GetTransform().SetLocalPosition({3, 0, 0});
    Body(wheel, false);
    Sphere(wheel, 0.3f, false);
    Frames(50);
    float drop = 0.5f * 9.81f;
    EXPECT_NEAR(wreck->GetTransform().Position().y, 10 - drop, 0.15f);
    EXPECT_NEAR(wheel->GetTransform().Position().y, 10 - drop, 0.15f);
    EXPECT_NEAR(wheel->GetTransform().Position().x, 3, 1e-3f);
}

TEST_F(PhysicsFixture, OverlapSphereFiltersByLayerAndTriggersAndSeesTransformsMovedSinceTheStep) {
    auto* ground = Make("Ground", {0, -0.5f, 0});
    ground->SetLayer(8);
    Box(ground, {10, 1, 10}, false);
    auto* coin = Make("Coin", {0, 0.1f, 0});
    Sphere(coin, 0.2f, true);
    auto* other = Make("Other", {0, 0.1f, 0.2f});
    other->SetLayer(31);
    Box(other, {0.2f, 0.2f, 0.2f}, false);
    Frames();

    auto names = [](const std::vector<Engine::Physics::Collider*>& found) {
        std::vector<std::string> out;
        for (auto* c : found)
            out.push_back(c->GetGameObject().Name());
        return out;
    };
    using Engine::Physics::OverlapSphere;
    using Engine::Physics::QueryTriggerInteraction;
    EXPECT_THAT(names(OverlapSphere({0, 0, 0}, 0.2f, 1 << 8)), ElementsAre("Ground"));
    EXPECT_THAT(names(OverlapSphere({0, 0, 0}, 0.2f)), UnorderedElementsAre("Ground", "Coin", "Other"));
    EXPECT_THAT(names(OverlapSphere({0, 0, 0}, 0.2f, ~0, QueryTriggerInteraction::Ignore)),
                UnorderedElementsAre("Ground", "Other"));
    EXPECT_THAT(names(OverlapSphere({0, 0, 0}, 0.2f, 1 << 31)), ElementsAre("Other"));
    // Feet just above the ground do not touch it; the sphere must really overlap.
    EXPECT_FALSE(Engine::Physics::CheckSphere({0, 0.25f, 0}, 0.2f, 1 << 8));
    ground->GetTransform().SetPosition({0, -0.4f, 0});
    EXPECT_TRUE(Engine::Physics::CheckSphere({0, 0.25f, 0}, 0.2f, 1 << 8));
    EXPECT_FALSE(Engine::Physics::CheckSphere({0, 0, 0}, 0.2f, 0));
}

TEST_F(PhysicsFixture, ZeroAndNegativeSizesAreContentErrorsThatNameObjectAndField) {
    Engine::LogCapture log;
    ASSERT_TRUE(Engine::SceneManager::LoadScene("BadSizes"));
    Frames(3);
    auto errors = log.Texts(Engine::LogSeverity::Error);
    const std::vector<std::string> expected = {
        "BoxCollider on \"Track/FlatGate\": field \"size\" must be greater than zero on every axis (got [2, "
        "0, 1])",
        "SphereCollider on \"Track/Pickup\": field \"radius\" must be greater than zero (got -1)",
        "CapsuleCollider on \"Track/Post\": field \"height\" must be greater than zero (got 0)",
        "Rigidbody on \"Track/Crate\": field \"mass\" must be greater than zero (got 0); using 1",
    };
    EXPECT_THAT(errors, UnorderedElementsAre(expected[0], expected[1], expected[2], expected[3]));
    // The checker sees the same through Validate.
    auto* gate = Engine::FindObjectByName("FlatGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_THAT(gate->GetComponent<Engine::Physics::BoxCollider>()->Validate(), ElementsAre(expected[0]));
    EXPECT_THAT(
        Engine::FindObjectByName("Crate")->GetComponent<Engine::Physics::Rigidbody>()->Validate(),
        ElementsAre("Rigidbody on \"Track/Crate\": field \"mass\" must be greater than zero (got 0)"));
    // A broken volume is out of the world: nothing meets it, and it is reported once, not every step.
    Mover("Car", gate->GetTransform().Position());
    Frames(3);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Error).size(), 4u);
    // The crate still works, with a mass of 1.
    EXPECT_LT(Engine::FindObjectByName("Crate")->GetTransform().Position().y, 0.0f);
    // Fixed at run time, the volume comes back.
    gate->GetComponent<Engine::Physics::BoxCollider>()->size = {2, 1, 1};
    Frames();
    EXPECT_THAT(Journal(), ElementsAre("Car.Enter(FlatGate)"));
}

} // namespace
} // namespace PhysicsTests
