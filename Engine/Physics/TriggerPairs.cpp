// Trigger pairs: which collider volumes began or stopped overlapping in a step, and sending
// OnTriggerEnter / OnTriggerExit to the objects on both sides.
#include "Engine/Physics/PhysicsWorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <iterator>

namespace Engine::Physics {

namespace {

struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < 0) touching = true;
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    std::vector<int>* hits = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        if (result.m_hitCollisionObject->getUserIndex2() == ProxyTag)
            hits->push_back(result.m_hitCollisionObject->getUserIndex());
        return m_closestHitFraction; // keep going: every volume on the way counts
    }
};

// Collects the slots of the still volumes whose bounds overlap the ones asked about.
struct StillBoundsCallback : btBroadphaseAabbCallback {
    std::vector<int>* hits = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        hits->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        return true;
    }
};

} // namespace

bool PhysicsWorld::Impl::Qualifies(int a, int b) const {
    const ColliderRec& ra = colliders[a];
    const ColliderRec& rb = colliders[b];
    if (!ra.collider || !rb.collider || !ra.valid || !rb.valid) return false;
    if (!ra.trigger && !rb.trigger) return false;
    if (ra.body < 0 && rb.body < 0) return false;
    return ra.body != rb.body;
}

// How far outside a shape's core (the shape without its margin) the shape may reach: a sphere or a
// capsule is its core grown by the margin, a box has sharp corners the margin's cube reaches.
static btScalar Reach(const btConvexShape& shape) {
    const btScalar margin = shape.getMargin();
    return shape.getShapeType() == BOX_SHAPE_PROXYTYPE ? margin * btScalar(1.7320508) : margin;
}

bool PhysicsWorld::Impl::Touching(int a, int b) {
    const btCollisionObject& objectA = *colliders[a].object;
    const btCollisionObject& objectB = *colliders[b].object;
    const btCollisionShape* shapeA = objectA.getCollisionShape();
    const btCollisionShape* shapeB = objectB.getCollisionShape();
    if (shapeA->isConvex() && shapeB->isConvex()) {
        // The cores alone settle most pairs at the cost of a distance query: overlapping cores touch
        // (the full contact test would measure how deep, which is not needed), and cores further apart
        // than both shapes reach do not. Near misses take the full contact test.
        const auto& convexA = static_cast<const btConvexShape&>(*shapeA);
        const auto& convexB = static_cast<const btConvexShape&>(*shapeB);
        btGjkEpaSolver2::sResults result;
        const btTransform& at = objectA.getWorldTransform();
        const btTransform& bt = objectB.getWorldTransform();
        if (btGjkEpaSolver2::Distance(&convexA, at, &convexB, bt, bt.getOrigin() - at.getOrigin(), result)) {
            const btScalar reach = Reach(convexA) + Reach(convexB);
            if (result.distance > reach * btScalar(1.001) + btScalar(1e-3)) return false;
        } else if (result.status == btGjkEpaSolver2::sResults::Penetrating) {
            return true;
        }
    }
    TouchCallback cb;
    world.contactPairTest(colliders[a].object.get(), colliders[b].object.get(), cb);
    return cb.touching;
}

void PhysicsWorld::Impl::Queue(bool enter, int a, int b, bool mayCancel) {
    std::uint64_t key = PairKey(a, b);
    if (!enter && mayCancel) {
        // An enter not yet delivered and its leave cancel out: the pair never showed.
        for (size_t i = delivering ? deliverIndex + 1 : 0; i < events.size(); ++i)
            if (events[i].enter && !events[i].cancelled && events[i].key == key) {
                events[i].cancelled = true;
                return;
            }
    }
    events.push_back(
        {enter, false, key, Ref<Collider>(colliders[a].collider), Ref<Collider>(colliders[b].collider)});
}

void PhysicsWorld::Impl::QueueExitsFor(int slot) {
    auto out = overlaps.begin();
    for (auto it = overlaps.begin(); it != overlaps.end(); ++it) {
        if (KeyFirst(*it) == slot || KeySecond(*it) == slot)
            Queue(false, KeyFirst(*it), KeySecond(*it));
        else
            *out++ = *it;
    }
    overlaps.erase(out, overlaps.end());
}

void PhysicsWorld::Impl::DropPairsOf(int slot) {
    std::erase_if(overlaps,
                  [&](std::uint64_t key) { return KeyFirst(key) == slot || KeySecond(key) == slot; });
}

void PhysicsWorld::Impl::ConsiderPair(int sa, int sb) {
    if (!Qualifies(sa, sb)) return;
    const std::uint64_t key = PairKey(sa, sb);
    // Neither volume changed since the overlaps were last worked out: the pair is as it was.
    const bool same = colliders[sa].changedAt <= confirmedAt && colliders[sb].changedAt <= confirmedAt;
    if (same ? !std::binary_search(overlaps.begin(), overlaps.end(), key) : !Touching(sa, sb)) return;
    current.push_back(key);
}

void PhysicsWorld::Impl::FindOverlaps() {
    current.clear();
    passed.clear();
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (a->getUserIndex2() != ProxyTag || b->getUserIndex2() != ProxyTag) continue;
        ConsiderPair(a->getUserIndex(), b->getUserIndex());
    }
    // Still triggers pair only with volumes on bodies: ask their tree around each of those.
    if (stillBroadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET].m_leaves + stillBroadphase.m_sets[btDbvtBroadphase::FIXED_SET].m_leaves > 0) {
        StillBoundsCallback cb;
        cb.hits = &stillHits;
        for (int slot : OnBodies()) {
            const ColliderRec& r = colliders[static_cast<size_t>(slot)];
            if (!r.inWorld || r.inStillWorld) continue;
            const btBroadphaseProxy* proxy = r.object->getBroadphaseHandle();
            stillHits.clear();
            stillBroadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, cb);
            for (int other : stillHits) ConsiderPair(slot, other);
        }
    }
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    confirmedAt = changeClock;

    // A volume that moved further than its own thickness may have jumped over a thin trigger.
    for (int slot : OnBodies()) {
        const auto i = static_cast<size_t>(slot);
        ColliderRec& r = colliders[i];
        if (!r.inWorld || !r.hasStepTransform) continue;
        const btTransform& to = r.object->getWorldTransform();
        if ((to.getOrigin() - r.stepTransform.getOrigin()).length2() <= r.thinnestHalf * r.thinnestHalf)
            continue;
        if (!r.shape->isConvex()) continue;
        hits.clear();
        SweepCallback cb;
        cb.self = r.object.get();
        cb.hits = &hits;
        cb.m_collisionFilterGroup = ProxyGroup;
        cb.m_collisionFilterMask = ProxyGroup;
        world.convexSweepTest(static_cast<const btConvexShape*>(r.shape.get()), r.stepTransform, to, cb, 0);
        stillWorld.convexSweepTest(static_cast<const btConvexShape*>(r.shape.get()), r.stepTransform, to, cb, 0);
        for (int other : hits) {
            if (!Qualifies(static_cast<int>(i), other)) continue;
            std::uint64_t key = PairKey(static_cast<int>(i), other);
            if (std::binary_search(current.begin(), current.end(), key)) continue;
            if (std::binary_search(overlaps.begin(), overlaps.end(), key)) continue;
            if (std::find(passed.begin(), passed.end(), key) == passed.end()) passed.push_back(key);
        }
    }
    for (int slot : OnBodies()) {
        ColliderRec& r = colliders[static_cast<size_t>(slot)];
        if (!r.inWorld) continue;
        r.stepTransform = r.object->getWorldTransform();
        r.hasStepTransform = true;
    }

    // Leaves first, then enters, then volumes crossed within the step (enter and leave).
    scratchKeys.clear();
    std::set_difference(overlaps.begin(), overlaps.end(), current.begin(), current.end(),
                        std::back_inserter(scratchKeys));
    for (auto key : scratchKeys)
        Queue(false, KeyFirst(key), KeySecond(key));
    scratchKeys.clear();
    std::set_difference(current.begin(), current.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(scratchKeys));
    for (auto key : scratchKeys)
        Queue(true, KeyFirst(key), KeySecond(key));
    for (auto key : passed) {
        Queue(true, KeyFirst(key), KeySecond(key));
        Queue(false, KeyFirst(key), KeySecond(key), false);
    }
    overlaps.swap(current);
}

void PhysicsWorld::Impl::SendTo(GameObject& target, Collider& other, bool enter) {
    receivers.clear();
    for (auto& comp : target.Components())
        if (comp->IsActiveAndEnabled()) receivers.emplace_back(comp.get(), comp->LifeTokenPtr());
    auto otherLife = other.LifeTokenPtr();
    for (auto& [comp, life] : receivers) {
        if (!life->alive || !otherLife->alive || !comp->IsActiveAndEnabled()) continue;
        if (enter)
            comp->OnTriggerEnter(other);
        else
            comp->OnTriggerExit(other);
    }
}

void PhysicsWorld::Impl::SendBothWays(Collider& a, Collider& b, bool enter) {
    auto lifeA = a.LifeTokenPtr(), lifeB = b.LifeTokenPtr();
    GameObject& objA = a.GetGameObject();
    GameObject& objB = b.GetGameObject();
    SendTo(objA, b, enter);
    // A collider on a child of a body also tells the body's object.
    Rigidbody* bodyA = a.AttachedRigidbody();
    if (lifeA->alive && lifeB->alive && bodyA && &bodyA->GetGameObject() != &objA)
        SendTo(bodyA->GetGameObject(), b, enter);
    if (!lifeA->alive || !lifeB->alive) return;
    SendTo(objB, a, enter);
    Rigidbody* bodyB = b.AttachedRigidbody();
    if (lifeA->alive && lifeB->alive && bodyB && &bodyB->GetGameObject() != &objB)
        SendTo(bodyB->GetGameObject(), a, enter);
}

void PhysicsWorld::Impl::Deliver() {
    if (delivering) return;
    delivering = true;
    size_t i = 0;
    try {
        for (; i < events.size(); ++i) {
            deliverIndex = i;
            if (events[i].cancelled) continue;
            PendingEvent ev = events[i];
            Collider* a = ev.a.Get();
            Collider* b = ev.b.Get();
            if (a && b) SendBothWays(*a, *b, ev.enter);
        }
    } catch (...) {
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(i + 1));
        delivering = false;
        throw;
    }
    events.clear();
    delivering = false;
}

} // namespace Engine::Physics
