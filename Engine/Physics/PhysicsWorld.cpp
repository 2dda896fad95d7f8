// PhysicsWorld's public API: stepping, gravity, queries and the components joining and leaving.
#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace Engine::Physics {

namespace {

// Collects the slots of the collider volumes that a query probe really penetrates. The hit list
// belongs to the caller and can be shared by several contact tests, so the duplicate check covers
// all of them.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::vector<int>* hits = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are close but still apart; a distance of zero or more is
        // not an overlap. The return value carries no result, the hits list does.
        if (cp.getDistance() >= 0) return 0;
        // The probe may arrive as either side of the contact, so the other object is found by
        // comparing pointers.
        const btCollisionObject* other =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (other->getUserIndex2() != ProxyTag) return 0;
        int slot = other->getUserIndex();
        // One volume can give several contact points, but its slot must be listed once.
        if (std::find(hits->begin(), hits->end(), slot) == hits->end()) hits->push_back(slot);
        return 0;
    }
};

} // namespace

// Constructor and destructor are defined here because the unique_ptr needs the complete Impl,
// which the public header only declares.
PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
    return SystemRegistry::Current().Get<PhysicsWorld>();
}

Vector3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    _impl->gravity = gravity;
    _impl->world.setGravity(ToBt(gravity));
    // Bullet's own setGravity passes the new value to active bodies only, so sleeping ones are
    // given it here and woken; otherwise they would hang still under the old gravity.
    for (auto& b : _impl->bodies)
        if (b.body && b.built && b.gravity) {
            b.rb->setGravity(ToBt(gravity));
            b.rb->activate(true);
        }
}

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    Impl& m = *_impl;
    m.ResolveAttachments();
    m.SyncColliders();
    m.SyncBodies(dt);
    // Zero substeps makes Bullet advance once by exactly dt, with no leftover time carried over or
    // interpolation.
    m.world.stepSimulation(dt, 0, dt);
    m.BalanceBroadphase();
    m.WriteBackBodies();
    // Only volumes on dynamic bodies moved during the step. Bullet's tree broadphase adds new pairs as
    // soon as a volume moves, so the pair list is complete without another pass.
    m.PlaceOnDynamicBodies();
    // Overlaps are worked out after the volumes have followed their bodies, and delivery comes
    // last, so handlers that add or remove colliders cannot disturb the passes above.
    m.FindOverlaps();
    m.Deliver();
}

int PhysicsWorld::TriggerPairCount() const {
    return static_cast<int>(_impl->overlaps.size());
}

void PhysicsWorld::Add(Collider& collider) {
    _impl->AddCollider(collider);
}

void PhysicsWorld::Remove(Collider& collider, bool notify) {
    _impl->RemoveCollider(collider, notify);
}

void PhysicsWorld::Add(Rigidbody& body) {
    _impl->AddBody(body);
}

void PhysicsWorld::Remove(Rigidbody& body) {
    _impl->RemoveBody(body);
}

void PhysicsWorld::WakeUp(Rigidbody& body) {
    if (body._slot < 0) return;
    auto& b = _impl->bodies[body._slot];
    // Kinematic bodies are left alone, since they follow their transforms.
    if (b.built && !b.kinematic) b.rb->activate(true);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& body) const {
    if (body._slot < 0) return false;
    auto& b = _impl->bodies[body._slot];
    return b.built && b.inWorld && b.rb->getActivationState() == ISLAND_SLEEPING;
}

int PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& out,
                                int layerMask, QueryTriggerInteraction triggers) {
    out.clear();
    // The negated comparison catches NaN as well as negative radii. The output is already cleared,
    // so a skipped query leaves no old results behind.
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::Warning("Physics overlap test skipped: radius must be zero or more (got {})", radius);
        return 0;
    }
    Impl& m = *_impl;
    // Queries see where things are now, not where the last step left them.
    m.PlaceAll();
    // A radius of zero is allowed and acts as a tiny sphere, close to a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    // The hit list is reused between queries to save allocations, so the previous query's slots
    // must go first.
    m.hits.clear();
    OverlapCallback cb;
    cb.probe = &probe;
    cb.hits = &m.hits;
    // Group and mask both name the proxy group, so the probe meets collider volumes and not the
    // solid bodies built from the same colliders.
    cb.m_collisionFilterGroup = ProxyGroup;
    cb.m_collisionFilterMask = ProxyGroup;
    m.world.contactTest(&probe, cb);
    // Triggers without a body live in the second world, so both must be asked. A collider's volume
    // is in one or the other.
    m.stillWorld.contactTest(&probe, cb);
    for (int slot : m.hits) {
        auto& r = m.colliders[slot];
        if (!r.collider || !r.valid) continue;
        if (triggers == QueryTriggerInteraction::Ignore && r.trigger) continue;
        int layer = r.collider->GetGameObject().Layer();
        // The range check keeps the shift defined. Layer 3 tests bit value 8, so a mask of 8
        // accepts it and a mask of 4 does not; a layer outside 0 to 31 is not matched even by
        // AllLayers.
        if (layer < 0 || layer > 31 || (static_cast<unsigned>(layerMask) & (1u << layer)) == 0) continue;
        out.push_back(r.collider);
    }
    return static_cast<int>(out.size());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphere(centre, radius, out, layerMask, triggers);
    return out;
}

std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, int layerMask,
                                     QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().OverlapSphere(centre, radius, layerMask, triggers);
}

bool CheckSphere(const Vector3& centre, float radius, int layerMask, QueryTriggerInteraction triggers) {
    // The buffer keeps its capacity between calls on the same thread, so repeated checks need not
    // allocate. Its contents are cleared by the next query.
    thread_local std::vector<Collider*> buffer;
    return PhysicsWorld::Get().OverlapSphere(centre, radius, buffer, layerMask, triggers) > 0;
}

} // namespace Engine::Physics
