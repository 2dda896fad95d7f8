#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace Engine::Physics {

namespace {

// Collision filter groups. Bodies collide with bodies and static solids; every collider also has a volume
// of its own (a "proxy") that only pairs with other proxies, for trigger pairs and queries.
constexpr int BodyGroup = 1 << 6;
constexpr int ProxyGroup = 1 << 7;
constexpr int StaticSolidGroup = 1 << 8;
// btCollisionObject user index 2: what the object stands for; user index 1: its slot.
constexpr int ProxyTag = 1;
constexpr int BodyTag = 2;
constexpr float DefaultBoxMargin = 0.04f;
// Fewer new volumes than this leave the broadphase's tree of still volumes as Bullet keeps it.
constexpr int MinAddedForBalance = 32;
constexpr int BalanceGroupSize = 8;

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

template <typename T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

std::uint64_t PairKey(int a, int b) {
    auto lo = static_cast<std::uint32_t>(std::min(a, b));
    auto hi = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}
int KeyFirst(std::uint64_t key) {
    return static_cast<int>(key >> 32);
}
int KeySecond(std::uint64_t key) {
    return static_cast<int>(key & 0xffffffffu);
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Collider volumes are confirmed exactly after the step; only bodies need contact points, and two
    // kinematic bodies never push each other.
    if (a->getUserIndex2() == ProxyTag && b->getUserIndex2() == ProxyTag) return;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d) {
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(d.dims));
        // The margin sits inside the box; thin boxes need a thinner one to keep their size.
        float smallest = std::min({d.dims.x, d.dims.y, d.dims.z});
        box->setMargin(std::min(DefaultBoxMargin, smallest * 0.25f));
        return box;
    }
    case ShapeDesc::Kind::Sphere:
        return std::make_unique<btSphereShape>(d.dims.x);
    case ShapeDesc::Kind::Capsule: {
        float radius = d.dims.x;
        float cylinder = d.dims.y - 2.0f * radius;
        if (cylinder <= 0.0f) return std::make_unique<btSphereShape>(radius);
        if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    }
    return nullptr;
}

// Half of the thinnest extent: how far a volume may move in one step without skipping a thin trigger.
float ThinnestHalf(const ShapeDesc& d) {
    switch (d.kind) {
    case ShapeDesc::Kind::Box:
        return std::min({d.dims.x, d.dims.y, d.dims.z});
    case ShapeDesc::Kind::Sphere:
    case ShapeDesc::Kind::Capsule:
        return d.dims.x;
    }
    return 0.0f;
}

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// World placement in one walk; objects at the scene root (the usual vehicle or volume) skip the chain.
Pose WorldPose(const GameObject& object) {
    const Transform& t = object.GetTransform();
    if (!object.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    return {t.Position(), t.Rotation(), t.LossyScale()};
}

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

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::vector<int>* hits = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() >= 0) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (other->getUserIndex2() != ProxyTag) return 0;
        int slot = other->getUserIndex();
        if (std::find(hits->begin(), hits->end(), slot) == hits->end()) hits->push_back(slot);
        return 0;
    }
};

} // namespace

struct PhysicsWorld::Impl {
    struct Link {
        const GameObject* object = nullptr;
        Vector3 position{0}, scale{1};
        Quaternion rotation{1, 0, 0, 0};
    };
    static constexpr int ChainCapacity = 4;
    struct ColliderRec {
        Collider* collider = nullptr;
        GameObject* owner = nullptr;
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCollisionShape> shape;
        ShapeDesc shapeDesc;
        bool valid = false;
        std::string lastError;
        int body = -1; // slot of the attached Rigidbody
        bool sameObjectAsBody = false;
        bool trigger = false;
        bool inWorld = false;
        int group = 0;
        float thinnestHalf = 0;
        Vector3 placedPos{0}, placedScale{1}, placedCenter{0};
        Vector4 shapeFields{0}; // the collider's ShapeFields() its shape was made from
        Quaternion placedRot{1, 0, 0, 0};
        bool placed = false;
        // The local placements of the object and its ancestors when it was placed: while they read the
        // same, so does its world pose, and the step need not work it out again.
        std::array<Link, ChainCapacity> chain;
        int chainLength = 0; // 0: unknown (or deeper than the capacity), always worked out
        // When its volume last changed (placement, shape, role, membership), on the world's change clock.
        std::uint64_t changedAt = 0;
        btTransform stepTransform; // where it was at the end of the last step, for sweeps
        bool hasStepTransform = false;
    };
    struct BodyRec {
        Rigidbody* body = nullptr;
        GameObject* owner = nullptr;
        std::unique_ptr<btRigidBody> rb;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<std::unique_ptr<btCollisionShape>> childShapes;
        bool inWorld = false;
        bool kinematic = false;
        bool built = false;
        bool shapeDirty = true;
        bool gravity = true;
        float mass = 1;
        bool massError = false;
        Vector3 writtenPos{0};
        Quaternion writtenRot{1, 0, 0, 0};
        bool hasWritten = false;
        Vector3 prevPos{0};
        Quaternion prevRot{1, 0, 0, 0};
        bool hasPrev = false;
    };
    struct PendingEvent {
        bool enter;
        bool cancelled;
        std::uint64_t key;
        Ref<Collider> a, b;
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<ColliderRec> colliders;
    std::vector<int> freeColliders;
    std::vector<BodyRec> bodies;
    std::vector<int> freeBodies;
    bool attachmentsDirty = true;

    std::vector<std::uint64_t> overlaps; // sorted trigger pairs overlapping now
    std::vector<std::uint64_t> current, passed, scratchKeys;
    std::vector<int> hits;
    std::vector<std::pair<int, int>> writeOrder; // (depth, body slot)
    std::vector<PendingEvent> events;
    std::vector<std::pair<Component*, std::shared_ptr<Detail::LifeToken>>> receivers;
    bool delivering = false;
    size_t deliverIndex = 0; // the event being delivered
    // Counts changes to volumes. A pair whose volumes both changed no later than `confirmedAt` (when the
    // overlaps were last worked out) still overlaps exactly as it did then.
    std::uint64_t changeClock = 0;
    std::uint64_t confirmedAt = 0;
    int addedSinceBalance = 0; // volumes and bodies put into the broadphase since it was last rebalanced
    int stepsSinceAdded = 0;

    Impl() {
        dispatcher.setNearCallback(&NearCallback);
        // New pairs are made the moment a volume moves (the step relies on it; this is Bullet's default).
        broadphase.m_deferedcollide = false;
        world.setGravity(ToBt(gravity));
        // Collider volumes are placed by hand; only moving bodies need their bounds refreshed by Bullet.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& r : colliders) {
            if (r.inWorld) world.removeCollisionObject(r.object.get());
            if (r.collider) r.collider->_slot = -1;
        }
        for (auto& b : bodies) {
            if (b.inWorld) world.removeRigidBody(b.rb.get());
            if (b.body) b.body->_slot = -1;
        }
    }

    // ---- colliders ---------------------------------------------------------------------------------

    Rigidbody* FindBody(const Collider& c, bool& sameObject) const {
        sameObject = true;
        for (const GameObject* o = &c.GetGameObject(); o; o = o->Parent()) {
            for (auto& comp : o->Components()) {
                auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                if (rb && rb->_slot >= 0 && !rb->IsDestroyRequested()) return rb;
            }
            sameObject = false;
        }
        return nullptr;
    }

    void ResolveAttachment(int slot) {
        ColliderRec& r = colliders[slot];
        bool same = false;
        Rigidbody* rb = FindBody(*r.collider, same);
        int body = rb ? rb->_slot : -1;
        if (body == r.body && same == r.sameObjectAsBody) return;
        Changed(r);
        if (r.body >= 0) bodies[r.body].shapeDirty = true;
        r.body = body;
        r.sameObjectAsBody = rb && same;
        if (body >= 0) bodies[body].shapeDirty = true;
        UpdateMembership(slot);
    }

    void ResolveAttachments() {
        if (!attachmentsDirty) return;
        attachmentsDirty = false;
        for (size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i].collider) ResolveAttachment(static_cast<int>(i));
    }

    void Changed(ColliderRec& r) { r.changedAt = ++changeClock; }

    void RecordChain(ColliderRec& r) {
        int n = 0;
        for (const GameObject* o = r.owner; o; o = o->Parent(), ++n) {
            if (n == ChainCapacity) {
                r.chainLength = 0;
                return;
            }
            const Transform& t = o->GetTransform();
            r.chain[n] = {o, t.LocalPosition(), t.LocalScale(), t.LocalRotation()};
        }
        r.chainLength = n;
    }

    // True when the object and its ancestors are the ones recorded, with the same local placements. The
    // values are compared bit for bit: cheaper, and a sign of zero that flipped only costs a full look.
    static bool SameChain(const ColliderRec& r) {
        if (r.chainLength == 0) return false;
        const GameObject* o = r.owner;
        for (int i = 0; i < r.chainLength; ++i, o = o->Parent()) {
            const Link& l = r.chain[i];
            if (o != l.object) return false; // reparented (o may be null: fewer ancestors now)
            const Transform& t = o->GetTransform();
            if (!SameBits(t.LocalPosition(), l.position) || !SameBits(t.LocalRotation(), l.rotation) ||
                !SameBits(t.LocalScale(), l.scale))
                return false;
        }
        return o == nullptr;
    }

    int WantedGroup(const ColliderRec& r) const {
        return (!r.trigger && r.body < 0) ? (ProxyGroup | StaticSolidGroup) : ProxyGroup;
    }

    // Puts the volume into the world with the filter its role needs (re-adding when the role changed).
    void UpdateMembership(int slot) {
        ColliderRec& r = colliders[slot];
        if (!r.valid) {
            if (r.inWorld) {
                world.removeCollisionObject(r.object.get());
                Changed(r);
            }
            r.inWorld = false;
            return;
        }
        int group = WantedGroup(r);
        if (r.inWorld && group == r.group) return;
        Changed(r);
        if (r.inWorld) world.removeCollisionObject(r.object.get());
        bool staticSolid = (group & StaticSolidGroup) != 0;
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (!staticSolid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        r.object->setCollisionFlags(flags);
        // Volumes are moved by hand, so Bullet need not refresh them each step.
        r.object->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(r.object.get(), group, staticSolid ? (ProxyGroup | BodyGroup) : ProxyGroup);
        ++addedSinceBalance;
        stepsSinceAdded = 0;
        r.group = group;
        r.inWorld = true;
    }

    // Checks the collider's fields and scale, rebuilds its shape when they changed, and places it.
    void SyncCollider(int slot) {
        ColliderRec& r = colliders[slot];
        Collider& c = *r.collider;
        // Most volumes stand still: when nothing on the way to the root moved and the fields are as
        // they were, there is nothing to do.
        if (r.valid && r.placed && c.isTrigger == r.trigger && SameBits(c.center, r.placedCenter) &&
            SameBits(c.ShapeFields(), r.shapeFields) && SameChain(r))
            return;
        Pose pose = WorldPose(*r.owner);
        ShapeDesc desc;
        std::string error;
        if (!c.Describe(glm::abs(pose.scale), desc, error)) {
            if (error != r.lastError) {
                Log::Error(error);
                r.lastError = error;
            }
            if (r.valid) {
                r.valid = false;
                Changed(r);
                UpdateMembership(slot);
                QueueExitsFor(slot);
                if (r.body >= 0) bodies[r.body].shapeDirty = true;
            }
            return;
        }
        if (!r.lastError.empty()) r.lastError.clear();
        r.shapeFields = c.ShapeFields();
        bool trigger = c.isTrigger;
        if (!r.valid || !(desc == r.shapeDesc)) {
            auto shape = MakeShape(desc);
            r.object->setCollisionShape(shape.get());
            if (r.inWorld) {
                // Cached contact algorithms hold the old shape.
                broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r.object->getBroadphaseHandle(),
                                                                          &dispatcher);
            }
            r.shape = std::move(shape);
            r.shapeDesc = desc;
            r.thinnestHalf = ThinnestHalf(desc);
            r.placed = false;
            Changed(r);
            if (r.body >= 0) bodies[r.body].shapeDirty = true;
        }
        if (trigger != r.trigger) {
            r.trigger = trigger;
            Changed(r);
            if (r.body >= 0) bodies[r.body].shapeDirty = true;
        }
        r.valid = true;
        UpdateMembership(slot);
        Place(slot, pose);
    }

    void Place(int slot, const Pose& pose) {
        ColliderRec& r = colliders[slot];
        if (!r.inWorld) return;
        RecordChain(r);
        const Vector3& center = r.collider->center;
        if (r.placed && pose.position == r.placedPos && pose.rotation == r.placedRot &&
            pose.scale == r.placedScale && center == r.placedCenter)
            return;
        r.placedPos = pose.position;
        r.placedRot = pose.rotation;
        r.placedScale = pose.scale;
        r.placedCenter = center;
        r.placed = true;
        Changed(r);
        Vector3 world = pose.position + pose.rotation * (center * pose.scale);
        r.object->setWorldTransform(btTransform(ToBt(pose.rotation), ToBt(world)));
        this->world.updateSingleAabb(r.object.get());
    }
    void Place(int slot) { Place(slot, WorldPose(*colliders[slot].owner)); }

    void PlaceOnDynamicBodies() {
        for (size_t i = 0; i < colliders.size(); ++i) {
            const ColliderRec& r = colliders[i];
            if (r.collider && r.valid && r.body >= 0 && !bodies[r.body].kinematic) Place(static_cast<int>(i));
        }
    }

    void PlaceAll() {
        for (size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i].collider && colliders[i].valid) Place(static_cast<int>(i));
    }

    // A pair counts when one side is a trigger and one side moves with a body (not both the same body).
    bool Qualifies(int a, int b) const {
        const ColliderRec& ra = colliders[a];
        const ColliderRec& rb = colliders[b];
        if (!ra.collider || !rb.collider || !ra.valid || !rb.valid) return false;
        if (!ra.trigger && !rb.trigger) return false;
        if (ra.body < 0 && rb.body < 0) return false;
        return ra.body != rb.body;
    }

    bool Touching(int a, int b) {
        TouchCallback cb;
        world.contactPairTest(colliders[a].object.get(), colliders[b].object.get(), cb);
        return cb.touching;
    }

    // Bullet files volumes that stay still into its tree of fixed volumes one at a time, a few steps after
    // they came in; a road's worth of them filed in order makes a tree as deep as it is long, and every
    // volume that moves, and every sweep, then walks all of it. Once enough have come in and settled
    // there, that tree is rebuilt balanced.
    void BalanceBroadphase() {
        ++stepsSinceAdded;
        if (addedSinceBalance < MinAddedForBalance) return;
        const int leaves = broadphase.m_sets[btDbvtBroadphase::FIXED_SET].m_leaves;
        // Bullet moves a volume to the fixed tree once it has stood still for STAGECOUNT steps.
        if (stepsSinceAdded <= btDbvtBroadphase::STAGECOUNT || addedSinceBalance * 8 < leaves) return;
        // Only the fixed tree: Bullet keeps the tree of moving volumes in shape as they move, better than a
        // rebuild would. Split top down to small groups: Bullet's default groups of 128 are paired up bottom
        // up at a cost that grows with the cube of their size, tens of milliseconds for a road.
        broadphase.m_sets[btDbvtBroadphase::FIXED_SET].optimizeTopDown(BalanceGroupSize);
        addedSinceBalance = 0;
    }

    // ---- bodies ------------------------------------------------------------------------------------

    void BuildBody(BodyRec& b) {
        Rigidbody& r = *b.body;
        if (b.inWorld) {
            world.removeRigidBody(b.rb.get());
            b.inWorld = false;
        }
        auto compound = std::make_unique<btCompoundShape>();
        std::vector<std::unique_ptr<btCollisionShape>> children;
        for (auto& c : colliders) {
            if (!c.collider || !c.valid || c.trigger || c.body != r._slot || !c.sameObjectAsBody) continue;
            auto shape = MakeShape(c.shapeDesc);
            Vector3 offset = c.collider->center * WorldPose(*c.owner).scale;
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)), shape.get());
            children.push_back(std::move(shape));
        }
        bool kinematic = r.isKinematic;
        float mass = r.mass;
        if (!(mass > 0.0f) || !std::isfinite(mass)) {
            if (!b.massError)
                Log::Error("Rigidbody on \"{}\": field \"mass\" must be greater than zero (got {}); using 1",
                           r.GetGameObject().Path(), mass);
            b.massError = true;
            mass = 1.0f;
        } else
            b.massError = false;

        b.rb->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        b.childShapes = std::move(children);

        bool wasKinematic = b.built ? b.kinematic : true;
        if (kinematic) {
            b.rb->setMassProps(0, btVector3(0, 0, 0));
            b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.rb->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.compound->getNumChildShapes() > 0)
                b.compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass); // a solid ball of radius 0.5
            b.rb->setMassProps(mass, inertia);
            b.rb->setCollisionFlags(b.rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            b.rb->forceActivationState(ACTIVE_TAG);
            b.rb->setDeactivationTime(0);
            // From kinematic to dynamic the body carries on with the motion it had.
            if (wasKinematic) {
                b.rb->setLinearVelocity(ToBt(r._velocity));
                b.rb->setAngularVelocity(ToBt(r.AngularVelocity()));
            }
            r._motionDt = 0;
        }
        b.rb->updateInertiaTensor();
        Transform& t = r.GetTransform();
        btTransform xf(ToBt(t.Rotation()), ToBt(t.Position()));
        b.rb->setWorldTransform(xf);
        b.rb->setInterpolationWorldTransform(xf);
        b.inWorld = !kinematic || b.compound->getNumChildShapes() > 0;
        if (b.inWorld) {
            world.addRigidBody(b.rb.get(), BodyGroup, BodyGroup | StaticSolidGroup);
            ++addedSinceBalance;
            stepsSinceAdded = 0;
        }
        b.rb->setGravity(r.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        b.gravity = r.useGravity;
        b.kinematic = kinematic;
        b.mass = r.mass;
        b.shapeDirty = false;
        b.built = true;
        b.hasWritten = false;
    }

    void SyncBodies(float dt) {
        for (auto& b : bodies) {
            if (!b.body) continue;
            Rigidbody& r = *b.body;
            if (!b.built || b.shapeDirty || r.isKinematic != b.kinematic || r.mass != b.mass) BuildBody(b);
            Pose pose = WorldPose(*b.owner);
            const Vector3& pos = pose.position;
            const Quaternion& rot = pose.rotation;
            if (b.kinematic) {
                // A kinematic body's velocity is that of its transform (the angular one is worked out
                // when asked for).
                if (b.hasPrev) {
                    r._velocity = (pos - b.prevPos) / dt;
                    r._motionFrom = b.prevRot;
                    r._motionTo = rot;
                    r._motionDt = dt;
                }
                b.prevPos = pos;
                b.prevRot = rot;
                b.hasPrev = true;
                if (b.inWorld) b.rb->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
                if (r._pendingAcceleration != Vector3(0.0f) || r._pendingVelocityChange != Vector3(0.0f))
                    r._pendingAcceleration = r._pendingVelocityChange = Vector3(0.0f);
                r._velocitySet = r._angularVelocitySet = r._wakeRequested = false;
                continue;
            }
            b.hasPrev = false;
            btRigidBody& rb = *b.rb;
            bool wake = r._wakeRequested;
            if (!b.hasWritten || pos != b.writtenPos || rot != b.writtenRot) {
                // Moved by code since the last step: the body jumps there.
                btTransform xf(ToBt(rot), ToBt(pos));
                rb.setWorldTransform(xf);
                rb.setInterpolationWorldTransform(xf);
                wake = true;
            }
            btVector3 v = r._velocitySet ? ToBt(r._velocity) : rb.getLinearVelocity();
            btVector3 w = r._angularVelocitySet ? ToBt(r._angularVelocity) : rb.getAngularVelocity();
            Vector3 dv = r._pendingAcceleration * dt + r._pendingVelocityChange;
            if (r._velocitySet || r._angularVelocitySet || dv != Vector3(0.0f)) wake = true;
            v += ToBt(dv);
            if (r.drag > 0) v *= 1.0f / (1.0f + r.drag * dt);
            if (r.angularDrag > 0) w *= 1.0f / (1.0f + r.angularDrag * dt);
            rb.setLinearVelocity(v);
            rb.setAngularVelocity(w);
            if (r.useGravity != b.gravity) {
                rb.setGravity(r.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
                b.gravity = r.useGravity;
                wake = true;
            }
            if (wake) rb.activate(true);
            r._pendingAcceleration = r._pendingVelocityChange = Vector3(0.0f);
            r._velocitySet = r._angularVelocitySet = r._wakeRequested = false;
        }
    }

    // Parents before children: a child written first would be carried off again by its parent's write.
    // The poses are recorded only after every write, so the carrying is not taken for an edit.
    void WriteBackBodies() {
        writeOrder.clear();
        for (size_t i = 0; i < bodies.size(); ++i) {
            const BodyRec& b = bodies[i];
            if (!b.body || b.kinematic || !b.inWorld) continue;
            int depth = 0;
            for (const GameObject* o = b.owner->Parent(); o; o = o->Parent())
                ++depth;
            writeOrder.emplace_back(depth, static_cast<int>(i));
        }
        std::sort(writeOrder.begin(), writeOrder.end());
        for (auto [depth, index] : writeOrder) {
            BodyRec& b = bodies[index];
            Transform& t = b.owner->GetTransform();
            const btTransform& xf = b.rb->getWorldTransform();
            t.SetPosition(FromBt(xf.getOrigin()));
            t.SetRotation(FromBt(xf.getRotation()));
            b.body->_velocity = FromBt(b.rb->getLinearVelocity());
            b.body->_angularVelocity = FromBt(b.rb->getAngularVelocity());
        }
        for (auto [depth, index] : writeOrder) {
            BodyRec& b = bodies[index];
            // What the transform reads back, so only real edits count as a jump.
            Pose pose = WorldPose(*b.owner);
            b.writtenPos = pose.position;
            b.writtenRot = pose.rotation;
            b.hasWritten = true;
        }
    }

    // ---- trigger pairs -----------------------------------------------------------------------------

    void Queue(bool enter, int a, int b, bool mayCancel = true) {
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

    // Drops every overlap of the slot, queueing its leaves.
    void QueueExitsFor(int slot) {
        auto out = overlaps.begin();
        for (auto it = overlaps.begin(); it != overlaps.end(); ++it) {
            if (KeyFirst(*it) == slot || KeySecond(*it) == slot)
                Queue(false, KeyFirst(*it), KeySecond(*it));
            else
                *out++ = *it;
        }
        overlaps.erase(out, overlaps.end());
    }

    void FindOverlaps() {
        current.clear();
        passed.clear();
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            if (a->getUserIndex2() != ProxyTag || b->getUserIndex2() != ProxyTag) continue;
            int sa = a->getUserIndex(), sb = b->getUserIndex();
            if (!Qualifies(sa, sb)) continue;
            const std::uint64_t key = PairKey(sa, sb);
            // Neither volume changed since the overlaps were last worked out: the pair is as it was.
            const bool same =
                colliders[sa].changedAt <= confirmedAt && colliders[sb].changedAt <= confirmedAt;
            if (same ? !std::binary_search(overlaps.begin(), overlaps.end(), key) : !Touching(sa, sb))
                continue;
            current.push_back(key);
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
        confirmedAt = changeClock;

        // A volume that moved further than its own thickness may have jumped over a thin trigger.
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& r = colliders[i];
            if (!r.collider || !r.inWorld || r.body < 0 || !r.hasStepTransform) continue;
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
            world.convexSweepTest(static_cast<const btConvexShape*>(r.shape.get()), r.stepTransform, to, cb,
                                  0);
            for (int other : hits) {
                if (!Qualifies(static_cast<int>(i), other)) continue;
                std::uint64_t key = PairKey(static_cast<int>(i), other);
                if (std::binary_search(current.begin(), current.end(), key)) continue;
                if (std::binary_search(overlaps.begin(), overlaps.end(), key)) continue;
                if (std::find(passed.begin(), passed.end(), key) == passed.end()) passed.push_back(key);
            }
        }
        for (auto& r : colliders)
            if (r.collider && r.inWorld && r.body >= 0) {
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

    void SendTo(GameObject& target, Collider& other, bool enter) {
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

    void SendBothWays(Collider& a, Collider& b, bool enter) {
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

    // Sends the queued notifications. Handlers may switch colliders off; the leaves that causes join the
    // queue and go out in the same delivery.
    void Deliver() {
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
};

// ---- PhysicsWorld ----------------------------------------------------------------------------------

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
    for (auto& b : _impl->bodies)
        if (b.body && b.built && b.gravity) {
            b.rb->setGravity(ToBt(gravity));
            b.rb->activate(true);
        }
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    Impl& m = *_impl;
    m.ResolveAttachments();
    for (size_t i = 0; i < m.colliders.size(); ++i)
        if (m.colliders[i].collider) m.SyncCollider(static_cast<int>(i));
    m.SyncBodies(dt);
    m.world.stepSimulation(dt, 0, dt);
    m.BalanceBroadphase();
    m.WriteBackBodies();
    // Only volumes on dynamic bodies moved during the step. Bullet's tree broadphase adds new pairs as
    // soon as a volume moves, so the pair list is complete without another pass.
    m.PlaceOnDynamicBodies();
    m.FindOverlaps();
    m.Deliver();
}

int PhysicsWorld::TriggerPairCount() const {
    return static_cast<int>(_impl->overlaps.size());
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider._slot >= 0) return;
    Impl& m = *_impl;
    int slot;
    if (!m.freeColliders.empty()) {
        slot = m.freeColliders.back();
        m.freeColliders.pop_back();
    } else {
        slot = static_cast<int>(m.colliders.size());
        m.colliders.emplace_back();
    }
    auto& r = m.colliders[slot];
    r = Impl::ColliderRec{};
    r.collider = &collider;
    r.owner = &collider.GetGameObject();
    r.object = std::make_unique<btCollisionObject>();
    r.object->setUserIndex(slot);
    r.object->setUserIndex2(ProxyTag);
    m.Changed(r);
    collider._slot = slot;
    bool same = false;
    Rigidbody* rb = m.FindBody(collider, same);
    r.body = rb ? rb->_slot : -1;
    r.sameObjectAsBody = rb && same;
    if (r.body >= 0) m.bodies[r.body].shapeDirty = true;
    m.SyncCollider(slot);
}

void PhysicsWorld::Remove(Collider& collider, bool notify) {
    int slot = collider._slot;
    if (slot < 0) return;
    Impl& m = *_impl;
    auto& r = m.colliders[slot];
    if (r.inWorld) m.world.removeCollisionObject(r.object.get());
    r.inWorld = false;
    if (r.body >= 0) m.bodies[r.body].shapeDirty = true;
    if (notify)
        m.QueueExitsFor(slot);
    else
        std::erase_if(m.overlaps,
                      [&](std::uint64_t key) { return KeyFirst(key) == slot || KeySecond(key) == slot; });
    // The slot is free only after delivery has read the colliders' references.
    r.valid = false;
    r.collider = nullptr;
    r.shape.reset();
    r.object.reset();
    m.freeColliders.push_back(slot);
    collider._slot = -1;
    if (notify) m.Deliver();
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body._slot >= 0) return;
    Impl& m = *_impl;
    int slot;
    if (!m.freeBodies.empty()) {
        slot = m.freeBodies.back();
        m.freeBodies.pop_back();
    } else {
        slot = static_cast<int>(m.bodies.size());
        m.bodies.emplace_back();
    }
    auto& b = m.bodies[slot];
    b = Impl::BodyRec{};
    b.body = &body;
    b.owner = &body.GetGameObject();
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(slot);
    b.rb->setUserIndex2(BodyTag);
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setDamping(0, 0);
    body._slot = slot;
    m.attachmentsDirty = true;
    // Colliders already on the object join it at once, so a query right after sees the right roles.
    m.ResolveAttachments();
}

void PhysicsWorld::Remove(Rigidbody& body) {
    int slot = body._slot;
    if (slot < 0) return;
    Impl& m = *_impl;
    auto& b = m.bodies[slot];
    if (b.inWorld) m.world.removeRigidBody(b.rb.get());
    b = Impl::BodyRec{};
    m.freeBodies.push_back(slot);
    body._slot = -1;
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        auto& r = m.colliders[i];
        if (r.collider && r.body == slot) {
            r.body = -1;
            r.sameObjectAsBody = false;
            m.Changed(r);
            m.UpdateMembership(static_cast<int>(i));
        }
    }
    m.attachmentsDirty = true;
}

void PhysicsWorld::WakeUp(Rigidbody& body) {
    if (body._slot < 0) return;
    auto& b = _impl->bodies[body._slot];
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
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::Warning("Physics overlap test skipped: radius must be zero or more (got {})", radius);
        return 0;
    }
    Impl& m = *_impl;
    // Queries see where things are now, not where the last step left them.
    m.PlaceAll();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    m.hits.clear();
    OverlapCallback cb;
    cb.probe = &probe;
    cb.hits = &m.hits;
    cb.m_collisionFilterGroup = ProxyGroup;
    cb.m_collisionFilterMask = ProxyGroup;
    m.world.contactTest(&probe, cb);
    for (int slot : m.hits) {
        auto& r = m.colliders[slot];
        if (!r.collider || !r.valid) continue;
        if (triggers == QueryTriggerInteraction::Ignore && r.trigger) continue;
        int layer = r.collider->GetGameObject().Layer();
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
    thread_local std::vector<Collider*> buffer;
    return PhysicsWorld::Get().OverlapSphere(centre, radius, buffer, layerMask, triggers) > 0;
}

} // namespace Engine::Physics
