/*
 * Gives physics tests a fresh engine per test and short helpers for building objects with
 * colliders and bodies. A test assembles its objects, moves them through their transforms and
 * calls Frames(), which is where the physics steps run. Objects built by Make() or Mover() carry a
 * TriggerLog, which turns trigger callbacks into text in the shared Journal(), and the test
 * compares that text with what it expects.
 */
#pragma once
#include "Engine/Core/GameObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PhysicsTests {

// Every trigger notification of every TriggerLog, as "Receiver.Enter(OtherObject)".
std::vector<std::string>& Journal();

class TriggerLog : public Engine::Component {
    ENGINE_OBJECT(TriggerLog)
public:
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    void OnTriggerExit(Engine::Physics::Collider& other) override;
};

// A runtime on the physics test content; each frame of 0.02 s runs exactly one physics step.
class PhysicsFixture : public ::testing::Test {
protected:
    // Passing a multiple of this straight to runtime->Frame() runs several steps in one frame: 2 *
    // Step gives two FixedUpdate calls before a single Update.
    static constexpr float Step = 0.02f;
    void SetUp() override {
        // The journal is a static that outlives each test, so entries left by the previous test
        // would otherwise show up in this one.
        Journal().clear();
        runtime = std::make_unique<Engine::Runtime>(
            Engine::RuntimeOptions{.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/physics",
                                   .inMemoryStorage = true,
                                   .randomSeed = 3});
    }
    void TearDown() override { runtime.reset(); }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(Step);
    }
    Engine::Physics::PhysicsWorld& World() { return Engine::Physics::PhysicsWorld::Get(); }

    // An object with a TriggerLog at a position.
    Engine::GameObject* Make(const std::string& name, Engine::Vector3 position) {
        auto* go = Engine::GameObject::Create(name);
        go->GetTransform().SetPosition(position);
        go->AddComponent<TriggerLog>();
        return go;
    }
    Engine::Physics::BoxCollider* Box(Engine::GameObject* go, Engine::Vector3 size, bool trigger) {
        // The collider exists with its default fields until the lines below set them; no step runs
        // in between, because steps run only when a test advances the runtime.
        auto* c = go->AddComponent<Engine::Physics::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    Engine::Physics::SphereCollider* Sphere(Engine::GameObject* go, float radius, bool trigger) {
        auto* c = go->AddComponent<Engine::Physics::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    Engine::Physics::Rigidbody* Body(Engine::GameObject* go, bool kinematic, bool gravity = true) {
        auto* rb = go->AddComponent<Engine::Physics::Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    }
    // A kinematic mover with a trigger sphere, the usual vehicle.
    Engine::GameObject* Mover(const std::string& name, Engine::Vector3 position, float radius = 0.25f) {
        auto* go = Make(name, position);
        Body(go, true);
        Sphere(go, radius, true);
        return go;
    }

    std::unique_ptr<Engine::Runtime> runtime;
};

} // namespace PhysicsTests
