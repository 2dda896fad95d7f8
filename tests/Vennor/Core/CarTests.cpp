/*
 * Blows up a car with eight wheels and checks that each wheel ends in one of two states: still
 * kinematic with its collider off, or released, thrown and with its collider on.
 */
#include "Vennor/Core/ChaseTestWorld.h"

#include "Vennor/Core/Car.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace {

TEST(Car, EachWheelEitherLosesItsVolumeOrIsBlownOff) {
    ChaseTest::ChaseWorld world;
    auto* carObject = Engine::GameObject::Create("Car");
    auto* car = carObject->AddComponent<Vennor::Core::Car>();
    for (int i = 0; i < 8; ++i) {
        auto* wheel = Engine::GameObject::Create("Wheel" + std::to_string(i), *carObject);
        // Two columns and four rows: wheel 5 lands at x 1, z 2.
        wheel->GetTransform().SetLocalPosition({i % 2 ? 1.0f : -1.0f, 0, static_cast<float>(i / 2)});
        auto* body = wheel->AddComponent<Engine::Physics::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        wheel->AddComponent<Engine::Physics::SphereCollider>()->radius = 0.3f;
        car->wheelsRb.emplace_back(body);
    }
    world.Frames(1);

    // The blast sits one unit below the wheels and midway along rows 0 to 3.
    car->ExplodeCar({0, -1, 1.5f}, 10.0f);
    world.Frames(2);
    int blown = 0, kept = 0;
    for (auto& wheel : car->wheelsRb) {
        const bool volumeOn = wheel->GetComponent<Engine::Physics::Collider>()->Enabled();
        if (wheel->isKinematic) {
            EXPECT_FALSE(volumeOn) << "a wheel that stays on loses its volume";
            ++kept;
        } else {
            EXPECT_TRUE(volumeOn);
            EXPECT_GT(glm::length(wheel->Velocity()), 0.0f) << "a wheel that comes off is thrown";
            ++blown;
        }
    }
    EXPECT_EQ(blown + kept, 8);
    // Without these two checks, a car that treated all its wheels alike would pass.
    EXPECT_GT(blown, 0);
    EXPECT_GT(kept, 0);
}

} // namespace
