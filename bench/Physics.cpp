// Physics steps through the engine's wrapper, and the wrapper's overhead against raw Bullet doing the same
// work: kinematic trigger spheres moved along circles through static trigger gates, with exact enter and
// leave found from the broadphase pairs confirmed by a contact test and diffed against the last step.
// The road benchmark shows what still trigger volumes cost a step as their number grows.
//
// The raw-Bullet peer calls Bullet directly, so it is built only when this program links Bullet itself
// (libengine links it privately): bench/CMakeLists.txt needs
//   target_link_libraries(bench_Physics PRIVATE ${BULLET_LIBRARIES})
//   target_compile_definitions(bench_Physics PRIVATE VENNOR_BENCH_RAW_BULLET)
#include "AllocationCounter.h"
#include "Engine/Content/RegisterType.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Runtime/Runtime.h"

#include <benchmark/benchmark.h>
#ifdef VENNOR_BENCH_RAW_BULLET
#include <btBulletDynamicsCommon.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using Engine::Vector3;
namespace Physics = Engine::Physics;

namespace {

// Simulated seconds per step, so 50 steps make one second; the crate kicks and the road speed
// below are worked out from this.
constexpr float Dt = 0.02f;
constexpr int Gates = 16;

// Where mover i is at step n: circles of radius 6 around the origin, in four rings, 0.1 units a step.
Vector3 MoverPosition(int i, int step) {
    // The rings have radii 6, 7.5, 9 and 10.5, chosen by i % 4.
    float ring = 6.0f + static_cast<float>(i % 4) * 1.5f;
    // Dividing the step length by the radius gives every ring the same speed along its arc. The
    // position depends only on i and step, so the wrapper and raw Bullet scenes follow identical
    // paths.
    float angle = static_cast<float>(i) * 0.7f + static_cast<float>(step) * (0.1f / ring);
    return {ring * std::cos(angle), 0.0f, ring * std::sin(angle)};
}
// Sixteen gates stand 22.5 degrees apart at radius 8. Only a position is given, so the boxes are
// not turned to face the circle.
Vector3 GatePosition(int g) {
    float angle = static_cast<float>(g) * (6.2831853f / Gates);
    return {8.0f * std::cos(angle), 0.0f, 8.0f * std::sin(angle)};
}

// Gates and movers both carry one, so an enter or exit can be counted once on each side. The raw
// scene doubles its changes to count the same way.
class Counter : public Engine::Component {
    ENGINE_OBJECT(Counter)
public:
    // One total shared by every instance and every benchmark in the process, so each run must zero
    // it after its warm-up.
    static inline std::uint64_t notifications = 0;
    void OnTriggerEnter(Physics::Collider&) override { ++notifications; }
    void OnTriggerExit(Physics::Collider&) override { ++notifications; }
};

// A kinematic trigger sphere that counts its enters and exits: the moving volume of these benchmarks.
Engine::GameObject* MakeMover(const Engine::Vector3& position) {
    auto* go = Engine::GameObject::Create("Mover");
    go->GetTransform().SetPosition(position);
    go->AddComponent<Counter>();
    // Kinematic, because the benchmarks place the sphere themselves before each step instead of
    // letting forces move it.
    go->AddComponent<Physics::Rigidbody>()->isKinematic = true;
    auto* sphere = go->AddComponent<Physics::SphereCollider>();
    sphere->radius = 0.3f;
    sphere->isTrigger = true;
    return go;
}
ENGINE_REGISTER_COMPONENT(Counter)

struct EngineScene {
    std::unique_ptr<Engine::Runtime> runtime;
    // These pointers do not own their objects. They are used only while the runtime above is
    // alive.
    std::vector<Engine::GameObject*> movers;
    std::vector<Physics::Rigidbody*> dynamics;

    EngineScene(int moverCount, int dynamicCount) {
        Engine::Log::SetConsoleMinimumSeverity(Engine::LogSeverity::Error);
        // Created before the first GameObject, because everything below is built inside this
        // runtime.
        runtime = std::make_unique<Engine::Runtime>(
            Engine::RuntimeOptions{.inMemoryStorage = true, .randomSeed = 1});
        for (int g = 0; g < Gates; ++g) {
            auto* gate = Engine::GameObject::Create("Gate");
            gate->GetTransform().SetPosition(GatePosition(g));
            gate->AddComponent<Counter>();
            auto* box = gate->AddComponent<Physics::BoxCollider>();
            // Full extents; the raw scene's box has the same size, given there as half extents.
            box->size = {3.0f, 2.0f, 0.3f};
            box->isTrigger = true;
        }
        for (int i = 0; i < moverCount; ++i) {
            movers.push_back(MakeMover(MoverPosition(i, 0)));
        }
        // Only the crates need something to land on. The slab is 1 thick and centred at -1.5, so
        // its top is at -1, clear of the movers, whose spheres reach down to -0.3.
        if (dynamicCount > 0) {
            auto* ground = Engine::GameObject::Create("Ground");
            ground->GetTransform().SetPosition({0, -1.5f, 0});
            ground->AddComponent<Physics::BoxCollider>()->size = {60, 1, 60};
        }
        for (int d = 0; d < dynamicCount; ++d) {
            auto* go = Engine::GameObject::Create("Crate");
            // Five crates to a row, with integer division picking the row: crate 7 is in column 2
            // of row 1, at (0, 2.2, 0).
            go->GetTransform().SetPosition(
                {static_cast<float>(d % 5) * 1.5f - 3.0f, 1.0f + static_cast<float>(d / 5) * 1.2f, 0});
            dynamics.push_back(go->AddComponent<Physics::Rigidbody>());
            go->AddComponent<Physics::BoxCollider>();
        }
        // Takes one step with the movers at their step 0 places, so callers continue from step 1.
        Physics::PhysicsWorld::Get().Step(Dt);
    }

    // The caller must raise step by one each time: positions are computed from it, so a gap would
    // make the movers jump. It also times the kicks: crate 0 is kicked at steps 50 and 100, crate
    // 1 at 47 and 97.
    void Step(int step) {
        for (size_t i = 0; i < movers.size(); ++i)
            movers[i]->GetTransform().SetPosition(MoverPosition(static_cast<int>(i), step));
        // Keep the crates awake and tumbling: each is kicked up once a second, staggered.
        for (size_t d = 0; d < dynamics.size(); ++d)
            if ((step + static_cast<int>(d) * 3) % 50 == 0)
                dynamics[d]->AddExplosionForce(8, {0, -2, 0}, 20, 1, Physics::ForceMode::Impulse);
        // Comes after the moves and kicks, so this step already sees them.
        Physics::PhysicsWorld::Get().Step(Dt);
    }
};

// Shared by the wrapper benchmarks on the ring of gates. The step number runs on from warm-up into
// the timed loop, so the motion has no break where measuring starts.
void RunEngine(benchmark::State& state, int movers, int dynamics) {
    EngineScene scene(movers, dynamics);
    int step = 1;
    for (int i = 0; i < 200; ++i)
        scene.Step(step++); // warm up: pairs, pools and caches filled
    // Both counts start here, after warm-up, so the first enters and the growth of buffers do not
    // weigh on the averages.
    Counter::notifications = 0;
    AllocationCounter::Scope allocations;
    for (auto _ : state)
        scene.Step(step++);
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations.Read()) / state.iterations());
    state.counters["notifications/step"] =
        benchmark::Counter(static_cast<double>(Counter::notifications) / state.iterations());
}

void BM_Step_40KinematicTriggers_20Dynamic(benchmark::State& state) {
    RunEngine(state, 40, 20);
}

// A road of still trigger gates, one every 4 units, with a few kinematic trigger spheres driving along it
// at 25 units a second: what each still volume costs a step.
constexpr int RoadMovers = 8;
Vector3 RoadGatePosition(int g) {
    return {0.0f, 0.0f, 4.0f * static_cast<float>(g)};
}
// Back and forth along the whole road, so every run of the benchmark sees the same traffic.
Vector3 RoadMoverPosition(int i, int step, int gates) {
    // 100 gates make a road 400 units long.
    const float length = 4.0f * static_cast<float>(gates);
    // Distance runs over a there-and-back lap of twice the length. With 100 gates, mover 0 at step
    // 900 has gone 450, which folds back to z = 350 on the return leg.
    const float travelled =
        std::fmod(10.0f * static_cast<float>(i) + 0.5f * static_cast<float>(step), 2.0f * length);
    // The lanes are at x = -1, 0 and 1, so a sphere of radius 0.3 stays within the gates' half
    // width of 1.5.
    return {static_cast<float>(i % 3) - 1.0f, 0.0f,
            travelled < length ? travelled : 2.0f * length - travelled};
}

void BM_Wrapper_RoadOfStillTriggers(benchmark::State& state) {
    const int gates = static_cast<int>(state.range(0));
    Engine::Log::SetConsoleMinimumSeverity(Engine::LogSeverity::Error);
    Engine::Runtime runtime(Engine::RuntimeOptions{.inMemoryStorage = true, .randomSeed = 1});
    auto* road = Engine::GameObject::Create("Road");
    for (int g = 0; g < gates; ++g) {
        auto* gate = Engine::GameObject::Create("Gate", *road);
        gate->GetTransform().SetPosition(RoadGatePosition(g));
        gate->AddComponent<Counter>();
        auto* box = gate->AddComponent<Physics::BoxCollider>();
        box->size = {3.0f, 2.0f, 0.3f};
        box->isTrigger = true;
    }
    std::vector<Engine::GameObject*> movers;
    for (int i = 0; i < RoadMovers; ++i) {
        movers.push_back(MakeMover(RoadMoverPosition(i, 0, gates)));
    }
    auto& world = Physics::PhysicsWorld::Get();
    int step = 0;
    // Raises the step first, because the movers were created at their step 0 positions. Warm-up
    // and timed loop share the same counter.
    auto stepOnce = [&] {
        ++step;
        for (int i = 0; i < RoadMovers; ++i)
            movers[i]->GetTransform().SetPosition(RoadMoverPosition(i, step, gates));
        world.Step(Dt);
    };
    for (int i = 0; i < 50; ++i)
        stepOnce();
    Counter::notifications = 0;
    AllocationCounter::Scope allocations;
    for (auto _ : state)
        stepOnce();
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations.Read()) / state.iterations());
    state.counters["notifications/step"] =
        benchmark::Counter(static_cast<double>(Counter::notifications) / state.iterations());
}
// Same mover count and gates as the raw Bullet benchmark, and no crates or ground, so the two
// times can be set side by side.
void BM_Wrapper_48KinematicTriggers(benchmark::State& state) {
    RunEngine(state, 48, 0);
}

// ---- raw Bullet ------------------------------------------------------------------------------------
#ifdef VENNOR_BENCH_RAW_BULLET

constexpr int MoverGroup = 1 << 6;
// Gates accept only movers, so no gate-to-gate pairs are made; movers accept both groups. Both
// bits lie above the ones Bullet's built-in filter groups use.
constexpr int GateGroup = 1 << 7;

// Trigger volumes need no contact points from the step; they are confirmed below.
void SkipTriggerPairs(btBroadphasePair&, btCollisionDispatcher&, const btDispatcherInfo&) {}

// Tells whether two objects really overlap. The flag is only ever set, so each pair needs a fresh
// one.
struct Touch : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // A negative distance means the shapes penetrate; merely touching at zero does not count.
        if (cp.getDistance() < 0) touching = true;
        return 0;
    }
};

// The raw peer of EngineScene. The world refers to the dispatcher, broadphase, solver and
// configuration, so they must stay declared before it, and all objects share the two shapes.
struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btSphereShape sphere{0.3f};
    btBoxShape box{btVector3(1.5f, 1.0f, 0.15f)};
    std::vector<std::unique_ptr<btRigidBody>> movers;
    std::vector<std::unique_ptr<btCollisionObject>> gates;
    // Sorted pair keys of the last step and this one, and the keys found in just one of them.
    // Being members, they keep their capacity between steps and stop allocating once large enough.
    std::vector<std::uint64_t> previous, current, changes;
    std::uint64_t notifications = 0;

    explicit RawScene(int moverCount) {
        // Broadphase pairs are still kept, but the step does no narrow-phase work on them; Step
        // tests each pair itself.
        dispatcher.setNearCallback(&SkipTriggerPairs);
        for (int g = 0; g < Gates; ++g) {
            auto gate = std::make_unique<btCollisionObject>();
            gate->setCollisionShape(&box);
            Vector3 p = GatePosition(g);
            // Set before the gate is added, because the world takes its broadphase bounds from the
            // transform at that moment.
            gate->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            gate->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
            gate->setUserIndex(g);
            world.addCollisionObject(gate.get(), GateGroup, MoverGroup);
            gates.push_back(std::move(gate));
        }
        for (int i = 0; i < moverCount; ++i) {
            // Zero mass, as a kinematic body needs, and no motion state, so the transform set
            // directly in Step is the one Bullet uses.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &sphere);
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Keeps Bullet from putting the body to sleep, since it is moved by hand and not by
            // the solver.
            body->setActivationState(DISABLE_DEACTIVATION);
            // Gates use 0 to 15 and movers start at 16, so an index names one object across both
            // kinds; the pair keys rely on this.
            body->setUserIndex(Gates + i);
            Vector3 p = MoverPosition(i, 0);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addRigidBody(body.get(), MoverGroup, MoverGroup | GateGroup);
            movers.push_back(std::move(body));
        }
    }

    ~RawScene() {
        // The world goes last (members die in reverse order); take its objects out first.
        for (auto& body : movers)
            world.removeRigidBody(body.get());
        for (auto& gate : gates)
            world.removeCollisionObject(gate.get());
    }

    // Moves the spheres, lets Bullet refresh the broadphase, confirms each candidate pair, then
    // compares the touching pairs with those of the step before.
    void Step(int step) {
        for (size_t i = 0; i < movers.size(); ++i) {
            Vector3 p = MoverPosition(static_cast<int>(i), step);
            movers[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        // With zero substeps allowed, Bullet takes exactly one step of the given length instead of
        // saving up time for fixed steps.
        world.stepSimulation(Dt, 0, Dt);
        current.clear();
        // These pairs only have overlapping bounds, so they are candidates, mover against mover
        // included.
        auto& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int k = 0; k < pairs.size(); ++k) {
            auto* a = static_cast<btCollisionObject*>(pairs[k].m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pairs[k].m_pProxy1->m_clientObject);
            Touch touch;
            world.contactPairTest(a, b, touch);
            if (!touch.touching) continue;
            // Lower index first, so a pair gets the same key whichever way round Bullet lists it:
            // gate 3 and mover 2, whose index is 18, always give 3 in the high half and 18 in the
            // low.
            auto lo = static_cast<std::uint32_t>(std::min(a->getUserIndex(), b->getUserIndex()));
            auto hi = static_cast<std::uint32_t>(std::max(a->getUserIndex(), b->getUserIndex()));
            current.push_back((static_cast<std::uint64_t>(lo) << 32) | hi);
        }
        // The difference below needs both lists sorted, and Bullet's pair order is not by key. The
        // previous list was sorted in its own step.
        std::sort(current.begin(), current.end());
        changes.clear();
        // A key in only one list is an enter or an exit. Going from {A, B} to {B, C} leaves {A,
        // C}: A ended, C began, and four notifications are counted.
        std::set_symmetric_difference(previous.begin(), previous.end(), current.begin(), current.end(),
                                      std::back_inserter(changes));
        notifications += 2 * changes.size(); // one notification to each side
        // Swapping keeps both buffers allocated; the old contents now in current are cleared at
        // the next step.
        previous.swap(current);
    }
};

void BM_RawBullet_48KinematicTriggers(benchmark::State& state) {
    RawScene scene(48);
    int step = 1;
    for (int i = 0; i < 200; ++i)
        scene.Step(step++);
    // The first step counts every pair already touching as an enter, so the total is zeroed once
    // warm-up has absorbed that.
    scene.notifications = 0;
    AllocationCounter::Scope allocations;
    for (auto _ : state)
        scene.Step(step++);
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations.Read()) / state.iterations());
    state.counters["notifications/step"] =
        benchmark::Counter(static_cast<double>(scene.notifications) / state.iterations());
}
#endif

} // namespace

BENCHMARK(BM_Step_40KinematicTriggers_20Dynamic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Wrapper_48KinematicTriggers)->Unit(benchmark::kMicrosecond);
// The argument is the number of gates, so the roads are 400 and 4,000 units long.
BENCHMARK(BM_Wrapper_RoadOfStillTriggers)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
#ifdef VENNOR_BENCH_RAW_BULLET
BENCHMARK(BM_RawBullet_48KinematicTriggers)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK_MAIN();
