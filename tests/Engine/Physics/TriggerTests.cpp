#include "PhysicsFixture.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"

#include <gmock/gmock.h>

#include <functional>

namespace PhysicsTests {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void TriggerLog::OnTriggerEnter(Engine::Physics::Collider& other) {
    Journal().push_back(GetGameObject().Name() + ".Enter(" + other.GetGameObject().Name() + ")");
}
void TriggerLog::OnTriggerExit(Engine::Physics::Collider& other) {
    Journal().push_back(GetGameObject().Name() + ".Exit(" + other.GetGameObject().Name() + ")");
}
ENGINE_REGISTER_COMPONENT(TriggerLog)

namespace {

using Engine::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Moves a kinematic sphere (radius 0.25) in steps of 0.5 along x through a unit trigger box at the
// origin and records at which step each notification came: they overlap while |x| < 0.75.
TEST_F(PhysicsFixture, KinematicBodyThroughVolumeEntersAndLeavesOnceAtTheRightSteps) {
    auto* gate = Make("Gate", {0, 0, 0});
    Box(gate, {1, 1, 1}, true);
    auto* car = Mover("Car", {-2, 0, 0});
    std::vector<std::string> timeline;
    for (float x = -2.0f; x <= 2.01f; x += 0.5f) {
        car->GetTransform().SetPosition({x, 0, 0});
        Journal().clear();
        Frames();
        for (auto& line : Journal())
            timeline.push_back(fmt::format("{}@{}", line, x));
    }
    EXPECT_THAT(timeline, ElementsAre("Gate.Enter(Car)@-0.5", "Car.Enter(Gate)@-0.5", "Gate.Exit(Car)@1",
                                      "Car.Exit(Gate)@1"));
    EXPECT_EQ(World().TriggerPairCount(), 0);
}

TEST_F(PhysicsFixture, FastBodyThroughThinTriggerGivesExactlyOneEnterAndOneExit) {
    auto* wall = Make("Wall", {0, 0, 0});
    Box(wall, {0.05f, 4, 4}, true);
    auto* car = Mover("Car", {-3, 0, 0}, 0.1f);
    Frames();
    // One step carries it from well before to well past the wall; then it keeps going.
    car->GetTransform().SetPosition({3, 0, 0});
    Frames();
    car->GetTransform().SetPosition({6, 0, 0});
    Frames(3);
    EXPECT_THAT(Journal(),
                ElementsAre("Wall.Enter(Car)", "Car.Enter(Wall)", "Wall.Exit(Car)", "Car.Exit(Wall)"));
    // Landing inside after a long jump is a plain enter, with no second one on the way out.
    Journal().clear();
    car->GetTransform().SetPosition({0.02f, 0, 0});
    Frames();
    car->GetTransform().SetPosition({0.05f, 0, 0});
    Frames();
    car->GetTransform().SetPosition({5, 0, 0});
    Frames();
    EXPECT_THAT(Journal(),
                ElementsAre("Wall.Enter(Car)", "Car.Enter(Wall)", "Wall.Exit(Car)", "Car.Exit(Wall)"));
}

// Which volumes make a pair: one trigger, one body, and not both on the same body.
struct PairCase {
    const char* name;
    bool aTrigger, aBody, bTrigger, bBody;
    bool expectPair;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PairRules : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRules, DecideWhetherOverlapsAreReported) {
    const PairCase& c = GetParam();
    auto* a = Make("A", {0, 0, 0});
    if (c.aBody) Body(a, true);
    Box(a, {1, 1, 1}, c.aTrigger);
    auto* b = Make("B", {0.5f, 0, 0});
    if (c.bBody) Body(b, true);
    Sphere(b, 0.5f, c.bTrigger);
    Frames();
    if (c.expectPair) {
        EXPECT_THAT(Journal(), ElementsAre("A.Enter(B)", "B.Enter(A)"));
    } else {
        EXPECT_THAT(Journal(), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, PairRules,
    ::testing::Values(PairCase{"TriggerBodyAndStaticTrigger", true, true, true, false, true},
                      PairCase{"TriggerBodyAndStaticSolid", true, true, false, false, true},
                      PairCase{"SolidBodyAndStaticTrigger", false, true, true, false, true},
                      PairCase{"TwoTriggerBodies", true, true, true, true, true},
                      PairCase{"TwoStaticTriggers", true, false, true, false, false},
                      PairCase{"TwoSolidBodies", false, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, VolumesOnOneBodyNeverPairAndAChildVolumeAlsoTellsTheBodysObject) {
    auto* car = Mover("Car", {0, 0, 0});
    auto* nose = Engine::GameObject::Create("Nose", *car);
    nose->AddComponent<TriggerLog>();
    Box(nose, {0.5f, 0.5f, 0.5f}, true);
    Frames();
    EXPECT_THAT(Journal(), IsEmpty());

    auto* coin = Make("Coin", {3, 0, 0});
    Sphere(coin, 0.2f, true);
    nose->GetTransform().SetLocalPosition({3, 0, 0});
    Frames();
    EXPECT_THAT(Journal(), ElementsAre("Nose.Enter(Coin)", "Car.Enter(Coin)", "Coin.Enter(Nose)"));
}

// Switching either side off, deactivating it or destroying it ends the overlap with a leave to the
// other side at once (the switched-off collider gets nothing); switching it back on enters again.
enum class SwitchOff { DisableCollider, DeactivateObject, DestroyObject };
struct SwitchCase {
    const char* name;
    bool moverSide;
    SwitchOff how;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchingOff : public PhysicsFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchingOff, SendsOneLeaveToTheOtherSide) {
    const SwitchCase& c = GetParam();
    auto* zone = Make("Zone", {0, 0, 0});
    auto* zoneCollider = Box(zone, {2, 2, 2}, true);
    auto* car = Mover("Car", {0, 0, 0});
    Frames();
    ASSERT_EQ(Journal().size(), 2u);
    Journal().clear();

    Engine::GameObject* target = c.moverSide ? car : zone;
    Engine::Physics::Collider* collider =
        c.moverSide
            ? static_cast<Engine::Physics::Collider*>(car->GetComponent<Engine::Physics::SphereCollider>())
            : zoneCollider;
    std::string other = c.moverSide ? "Zone" : "Car";
    std::string self = c.moverSide ? "Car" : "Zone";
    switch (c.how) {
    case SwitchOff::DisableCollider:
        collider->SetEnabled(false);
        // The rest of the object still hears about it; the collider itself does not.
        EXPECT_THAT(Journal(),
                    UnorderedElementsAre(self + ".Exit(" + other + ")", other + ".Exit(" + self + ")"));
        break;
    case SwitchOff::DeactivateObject:
        target->SetActive(false);
        EXPECT_THAT(Journal(), ElementsAre(other + ".Exit(" + self + ")"));
        break;
    case SwitchOff::DestroyObject:
        Engine::Destroy(target);
        Frames(); // destruction happens at the end of the frame
        EXPECT_THAT(Journal(), ElementsAre(other + ".Exit(" + self + ")"));
        break;
    }
    Journal().clear();
    Frames(2);
    EXPECT_THAT(Journal(), IsEmpty());
    EXPECT_EQ(World().TriggerPairCount(), 0);

    if (c.how == SwitchOff::DestroyObject) return;
    if (c.how == SwitchOff::DisableCollider)
        collider->SetEnabled(true);
    else
        target->SetActive(true);
    Frames();
    EXPECT_EQ(Journal().size(), 2u);
    EXPECT_EQ(World().TriggerPairCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(EitherSide, SwitchingOff,
                         ::testing::Values(SwitchCase{"VolumeDisabled", false, SwitchOff::DisableCollider},
                                           SwitchCase{"VolumeDeactivated", false,
                                                      SwitchOff::DeactivateObject},
                                           SwitchCase{"VolumeDestroyed", false, SwitchOff::DestroyObject},
                                           SwitchCase{"MoverDisabled", true, SwitchOff::DisableCollider},
                                           SwitchCase{"MoverDeactivated", true, SwitchOff::DeactivateObject},
                                           SwitchCase{"MoverDestroyed", true, SwitchOff::DestroyObject}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pick-up that switches itself off when touched, as money does, and destroys the next thing it meets.
class Pickup : public Engine::Component {
    ENGINE_OBJECT(Pickup)
public:
    void OnTriggerEnter(Engine::Physics::Collider& other) override {
        Journal().push_back("Pickup.Enter(" + other.GetGameObject().Name() + ")");
        GetComponent<Engine::Physics::Collider>()->SetEnabled(false);
        Engine::Destroy(&other.GetGameObject());
    }
    void OnTriggerExit(Engine::Physics::Collider& other) override {
        Journal().push_back("Pickup.Exit(" + other.GetGameObject().Name() + ")");
    }
};
ENGINE_REGISTER_COMPONENT(Pickup)

TEST_F(PhysicsFixture, HandlersMaySwitchOffAndDestroyWhileNotificationsAreDelivered) {
    auto* coin = Engine::GameObject::Create("Coin");
    coin->AddComponent<Pickup>();
    Sphere(coin, 0.5f, true);
    Mover("CarA", {0.6f, 0, 0});
    Mover("CarB", {-0.6f, 0, 0});
    Frames();
    // The first car's enter switches the coin off: that pair leaves right after its enter, and the second
    // car's enter, not yet delivered, is dropped with its leave; the destroyed car leaves nothing behind.
    EXPECT_THAT(Journal(), ElementsAre("Pickup.Enter(CarA)", "CarA.Enter(Coin)", "Pickup.Exit(CarA)",
                                       "CarA.Exit(Coin)"));
    Journal().clear();
    Frames(2);
    EXPECT_THAT(Journal(), IsEmpty());
    EXPECT_EQ(Engine::FindObjectByName("CarA"), nullptr);
}

TEST_F(PhysicsFixture, VolumeTurnedSolidStillPairsWithTriggersAndStaticsFollowTheirTransforms) {
    auto* car = Mover("Car", {-5, 0, 0});
    auto* gate = Make("Gate", {5, 0, 0});
    Box(gate, {1, 1, 1}, true);
    Frames();
    // An obstacle without a body, moved by an animation, runs into the car.
    gate->GetTransform().SetPosition({-5, 0.3f, 0});
    car->GetComponent<Engine::Physics::SphereCollider>()->isTrigger = false;
    Frames();
    EXPECT_THAT(Journal(), UnorderedElementsAre("Gate.Enter(Car)", "Car.Enter(Gate)"));
}

// Nothing moves the two objects themselves: a volume changed in place (its offset, size or role) or
// carried by an ancestor still enters and leaves at the step of the change, and a pair that stays as it
// is stays overlapping without a word, also while the still volume is given a body and loses it again.
TEST_F(PhysicsFixture, VolumesChangedWithoutMovingTheirObjectEnterAndLeave) {
    auto* holder = Engine::GameObject::Create("Holder");
    auto* far = Engine::GameObject::Create("Far");
    far->GetTransform().SetPosition({100, 0, 0});
    auto* gate = Engine::GameObject::Create("Gate", *holder);
    gate->AddComponent<TriggerLog>();
    auto* box = Box(gate, {1, 1, 1}, true);
    auto* car = Mover("Car", {2, 0, 0});
    auto* sphere = car->GetComponent<Engine::Physics::SphereCollider>();
    Frames(2);
    ASSERT_THAT(Journal(), IsEmpty());
    Engine::Physics::Rigidbody* gateBody = nullptr;

    const std::vector<std::string> enter{"Gate.Enter(Car)", "Car.Enter(Gate)"};
    const std::vector<std::string> exit{"Gate.Exit(Car)", "Car.Exit(Gate)"};
    const std::vector<std::string> none;
    struct Change {
        const char* what;
        std::function<void()> make;
        const std::vector<std::string>& expected;
    };
    // clang-format off
    const Change changes[] = {
        {"offset onto the car",             [&] { box->center = {2, 0, 0}; }, enter},
        {"nothing",                         [] {}, none},
        {"offset off the car",              [&] { box->center = {0.5f, 0, 0}; }, exit},
        {"car's sphere grown to reach it",  [&] { sphere->radius = 1.2f; }, enter},
        {"car's sphere shrunk back",        [&] { sphere->radius = 0.25f; }, exit},
        {"grown over the car",              [&] { box->size = {4, 1, 1}; }, enter},
        {"both solid",                      [&] { box->isTrigger = sphere->isTrigger = false; }, exit},
        {"trigger again",                   [&] { box->isTrigger = true; }, enter},
        {"given a body of its own",         [&] { gateBody = Body(gate, true); }, none},
        {"its body taken away",             [&] { Engine::Destroy(gateBody); }, none},
        {"ancestor moved away",             [&] { holder->GetTransform().SetPosition({0, 0, 5}); }, exit},
        {"ancestor back",                   [&] { holder->GetTransform().SetPosition({0, 0, 0}); }, enter},
        {"given to a far parent",           [&] { gate->SetParent(far, false); }, exit},
        {"back at the scene root",          [&] { gate->SetParent(nullptr, false); }, enter},
    };
    // clang-format on
    for (const Change& change : changes) {
        Journal().clear();
        change.make();
        Frames();
        EXPECT_THAT(Journal(), ::testing::UnorderedElementsAreArray(change.expected)) << change.what;
        Journal().clear();
        Frames(2);
        EXPECT_THAT(Journal(), IsEmpty()) << "after " << change.what;
    }
}

// A road of still volumes, each under its own holder under one track object, as a level's track
// objects are: once they settle, a step compares only their fields, yet every way one of them can
// come to the car (moved itself, by its holder, by the track, by a holder made later, deeper than
// usual, or after its holder's transform was replaced) still enters, and going back still leaves.
TEST_F(PhysicsFixture, SettledStillVolumesFollowEveryMoveOfThemselvesAndTheirAncestors) {
    auto* track = Engine::GameObject::Create("Track");
    const auto volumeUnder = [this](Engine::GameObject& parent, const std::string& name, Vector3 at) {
        auto* volume = Engine::GameObject::Create(name, parent);
        volume->GetTransform().SetPosition(at);
        volume->AddComponent<TriggerLog>();
        Box(volume, {1, 1, 1}, true);
        return volume;
    };
    std::vector<Engine::GameObject*> holders, volumes;
    for (int i = 0; i < 8; ++i) {
        holders.push_back(Engine::GameObject::Create("Holder" + std::to_string(i), *track));
        volumes.push_back(volumeUnder(*holders.back(), "V" + std::to_string(i), {0, 0, 10.0f * (i + 1)}));
    }
    // Deeper than the cached chain of ancestors.
    Engine::GameObject* deep = track;
    for (int i = 0; i < 5; ++i) deep = Engine::GameObject::Create("Deep" + std::to_string(i), *deep);
    volumeUnder(*deep, "VDeep", {0, 0, 200});
    Engine::GameObject* deepTop = track->Child("Deep0");
    ASSERT_NE(deepTop, nullptr);
    // Where Holder6, taken there without keeping its world place, carries V6 onto the car.
    auto* elsewhere = Engine::GameObject::Create("Elsewhere");
    elsewhere->GetTransform().SetPosition({0, 0, -90});
    Mover("Car", {0, 0, -20});
    Frames(3);
    ASSERT_THAT(Journal(), IsEmpty());

    Engine::GameObject* lateHolder = nullptr;
    struct Move {
        const char* what;
        std::string volume;
        std::function<void(bool)> there; // true: onto the car, false: back
    };
    const auto moveTo = [](Engine::GameObject* o, Vector3 onto, Vector3 back) {
        return [o, onto, back](bool go) { o->GetTransform().SetLocalPosition(go ? onto : back); };
    };
    // clang-format off
    const Move moves[] = {
        {"the volume itself",     "V2", moveTo(volumes[2], {0, 0, -20}, {0, 0, 30})},
        {"its holder",            "V5", moveTo(holders[5], {0, 0, -80}, {0, 0, 0})},
        {"the track",             "V0", moveTo(track, {0, 0, -30}, {0, 0, 0})},
        {"its holder, rotated",   "V3", [&](bool go) {
             holders[3]->GetTransform().SetLocalRotation(go ? Engine::EulerToQuaternion({180, 0, 0})
                                                            : Engine::Quaternion(1, 0, 0, 0));
             holders[3]->GetTransform().SetLocalPosition(go ? Vector3{0, 0, 20} : Vector3{0});
         }},
        {"the top of a deep chain", "VDeep", moveTo(deepTop, {0, 0, -220}, {0, 0, 0})},
        {"a holder made later",   "VLate", [&](bool go) {
             lateHolder->GetTransform().SetLocalPosition(go ? Vector3{0, 0, -520} : Vector3{0});
         }},
        {"a holder whose transform was replaced", "V7", [&](bool go) {
             if (go) holders[7]->EnsureRectTransform();
             holders[7]->GetTransform().SetLocalPosition(go ? Vector3{0, 0, -100} : Vector3{0});
         }},
        {"a holder given to a new parent", "V6", [&](bool go) { holders[6]->SetParent(go ? elsewhere : track, false); }},
    };
    // clang-format on
    for (const Move& move : moves) {
        if (move.volume == "VLate") {
            lateHolder = Engine::GameObject::Create("LateHolder", *track);
            volumeUnder(*lateHolder, "VLate", {0, 0, 500});
            Frames(3);
        }
        const std::string& v = move.volume;
        Journal().clear();
        move.there(true);
        Frames();
        EXPECT_THAT(Journal(), UnorderedElementsAre(v + ".Enter(Car)", "Car.Enter(" + v + ")")) << move.what;
        Journal().clear();
        Frames(2);
        EXPECT_THAT(Journal(), IsEmpty()) << "staying, " << move.what;
        move.there(false);
        Frames();
        EXPECT_THAT(Journal(), UnorderedElementsAre(v + ".Exit(Car)", "Car.Exit(" + v + ")")) << "back, " << move.what;
        Journal().clear();
        Frames(2);
        EXPECT_THAT(Journal(), IsEmpty()) << "settled again, " << move.what;
    }
}

} // namespace
} // namespace PhysicsTests

namespace PhysicsTests {
namespace {

// Drives its object 0.5 along x in every fixed step and notes the steps around it.
class FixedMover : public Engine::Component {
    ENGINE_OBJECT(FixedMover)
public:
    void FixedUpdate() override {
        GetTransform().Translate({0.5f, 0, 0});
        Journal().push_back("FixedUpdate");
    }
    void Update() override { Journal().push_back("Update"); }
};
ENGINE_REGISTER_COMPONENT(FixedMover)

TEST_F(PhysicsFixture, StepsRunAfterFixedUpdateAndNotifyBeforeUpdate) {
    auto* gate = Make("Gate", {0.5f, 0, 0});
    Box(gate, {0.2f, 1, 1}, true);
    auto* car = Engine::GameObject::Create("Car");
    car->AddComponent<FixedMover>();
    Body(car, true);
    Sphere(car, 0.2f, true);
    Frames(); // FixedUpdate waits for Start, which runs in this frame
    Journal().clear();
    runtime->Frame(2 * Step); // two fixed steps in one frame: x = 0.5 (inside), then 1.0 (out)
    EXPECT_THAT(Journal(),
                ElementsAre("FixedUpdate", "Gate.Enter(Car)", "FixedUpdate", "Gate.Exit(Car)", "Update"));
}

} // namespace
} // namespace PhysicsTests
