// A vehicle's wheel rolls by the distance its vehicle travels forward: with the speed, backwards when it
// reverses, not at all when it slides sideways or has come off.
#include "Vennor/World/WheelSpin.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

TEST(WheelSpin, TurnsByTheDistanceItsVehicleRollsForward) {
    const fs::path dir = fs::temp_directory_path() / ("vennor-wheels-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::optional<Runtime> rt;
    rt.emplace(RuntimeOptions{.contentDir = dir, .inMemoryStorage = true, .randomSeed = 1});
    const float radius = 0.35f, quarter = 2.0f * Mathf::PI * radius / 4.0f;
    struct Case {
        const char* what;
        Vector3 step; // the vehicle's move per frame, in its own axes (it faces +x in the world)
        float angle;  // after four frames, degrees
    };
    for (const Case& c : {Case{"forward", {0, 0, quarter / 4}, 90}, Case{"reversing", {0, 0, -quarter / 4}, 270},
                          Case{"sliding sideways", {quarter / 4, 0, 0}, 0}}) {
        auto* car = GameObject::Create("Car");
        car->GetTransform().SetRotation(EulerToQuaternion({0, 90, 0}));
        auto* wheel = GameObject::Create("Wheel", *car);
        wheel->GetTransform().SetLocalPosition({0.65f, 0.35f, 0.75f});
        auto* spin = wheel->AddComponent<Vennor::World::WheelSpin>();
        spin->radius = radius;
        rt->Frame(1.0f / 60.0f);
        for (int i = 0; i < 4; ++i) {
            const Transform& t = car->GetTransform();
            car->GetTransform().SetPosition(t.Position() + t.Rotation() * c.step);
            rt->Frame(1.0f / 60.0f);
        }
        EXPECT_NEAR(spin->Angle(), c.angle, 0.5f) << c.what;
        // The wheel turns about its axle: its own x stays the vehicle's x.
        Vector3 axle = wheel->GetTransform().Rotation() * Vector3(1, 0, 0);
        EXPECT_NEAR(glm::dot(axle, car->GetTransform().Right()), 1.0f, 1e-4f) << c.what;

        // Off its vehicle (blown away at the catch) it keeps its last turn.
        const float before = spin->Angle();
        wheel->SetParent(nullptr, true);
        car->GetTransform().SetPosition(car->GetTransform().Position() + Vector3(3, 0, 0));
        rt->Frame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(spin->Angle(), before) << c.what;
        Destroy(car);
        Destroy(wheel);
        rt->Frame(1.0f / 60.0f);
    }
    // Thrown by physics while still under its vehicle (the crash), it tumbles without being turned.
    auto* car = GameObject::Create("Car");
    auto* wheel = GameObject::Create("Wheel", *car);
    wheel->AddComponent<Physics::Rigidbody>()->isKinematic = false;
    auto* spin = wheel->AddComponent<Vennor::World::WheelSpin>();
    for (int i = 0; i < 3; ++i) { // three quarter turns, were it rolled
        car->GetTransform().SetPosition(car->GetTransform().Position() + Vector3(0, 0, quarter));
        rt->Frame(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(spin->Angle(), 0.0f);
    rt.reset();
    fs::remove_all(dir);
}

} // namespace
