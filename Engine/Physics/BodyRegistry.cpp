// The body registry: colliders and rigid bodies in their slots, the Bullet world that owns their volumes,
// and keeping both in step with the objects' transforms and fields.
#include "Engine/Core/Log.h"
#include "Engine/Physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace Engine::Physics {

namespace {

constexpr float DefaultBoxMargin = 0.04f;
// Fewer new volumes than this leave the broadphase's tree of still volumes as Bullet keeps it.
constexpr int MinAddedForBalance = 32;
constexpr int BalanceGroupSize = 8;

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

// Gives a shape that MakeShape made new dimensions of the same kind, as MakeShape would make them; false
// when it must be made anew (another kind, or a capsule). A volume whose object is scaled by a tween
// changes size every step, and this keeps those steps from allocating.
bool ResizeShape(btCollisionShape& shape, const ShapeDesc& d) {
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        auto& box = static_cast<btBoxShape&>(shape);
        const float smallest = std::min({d.dims.x, d.dims.y, d.dims.z});
        const float margin = std::min(DefaultBoxMargin, smallest * 0.25f);
        box.setMargin(margin);
        box.setImplicitShapeDimensions(ToBt(d.dims) - btVector3(margin, margin, margin));
        return true;
    }
    case ShapeDesc::Kind::Sphere:
        if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
        static_cast<btSphereShape&>(shape).setUnscaledRadius(d.dims.x);
        return true;
    case ShapeDesc::Kind::Capsule:
        return false;
    }
    return false;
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

// World placement in one walk; objects at the scene root (the usual vehicle or volume) skip the chain.
Pose WorldPose(const GameObject& object) {
    const Transform& t = object.GetTransform();
    if (!object.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    return {t.Position(), t.Rotation(), t.LossyScale()};
}

} // namespace

PhysicsWorld::Impl::Impl() {
    dispatcher.setNearCallback(&NearCallback);
    // New pairs are made the moment a volume moves (the step relies on it; this is Bullet's default).
    broadphase.m_deferedcollide = false;
    // The still world finds no pairs of its own: nothing to look for when one of its volumes comes or moves.
    stillBroadphase.m_deferedcollide = true;
    world.setGravity(ToBt(gravity));
    // Collider volumes are placed by hand; only moving bodies need their bounds refreshed by Bullet.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& r : colliders) {
        TakeOutOfWorld(r);
        if (r.collider) r.collider->_slot = -1;
    }
    for (auto& b : bodies) {
        if (b.inWorld) world.removeRigidBody(b.rb.get());
        if (b.body) b.body->_slot = -1;
    }
}

void PhysicsWorld::Impl::AddCollider(Collider& collider) {
    if (collider._slot >= 0) return;
    // The per-step lists grow with the volumes here, at load, not in the frame a volume goes.
    const size_t room = colliders.size() + 1;
    for (auto* list : {&overlaps, &current, &passed, &scratchKeys}) list->reserve(room);
    freeColliders.reserve(room);
    hits.reserve(room);
    stillHits.reserve(room);
    events.reserve(2 * room);
    int slot;
    if (!freeColliders.empty()) {
        slot = freeColliders.back();
        freeColliders.pop_back();
    } else {
        slot = static_cast<int>(colliders.size());
        colliders.emplace_back();
        still.emplace_back();
    }
    auto& r = colliders[slot];
    r = ColliderRec{};
    still[slot] = StillRec{&collider};
    if (typeid(collider) == typeid(BoxCollider)) {
        still[slot].fields = &static_cast<const BoxCollider&>(collider).size.x;
        still[slot].fieldCount = 3;
    } else if (typeid(collider) == typeid(SphereCollider)) {
        still[slot].fields = &static_cast<const SphereCollider&>(collider).radius;
        still[slot].fieldCount = 1;
    }
    onBodiesDirty = true;
    r.collider = &collider;
    r.owner = &collider.GetGameObject();
    r.object = std::make_unique<btCollisionObject>();
    r.object->setUserIndex(slot);
    r.object->setUserIndex2(ProxyTag);
    Changed(r);
    collider._slot = slot;
    bool same = false;
    Rigidbody* rb = FindBody(collider, same);
    r.body = rb ? rb->_slot : -1;
    r.sameObjectAsBody = rb && same;
    if (r.body >= 0) bodies[r.body].shapeDirty = true;
    SyncCollider(slot);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& collider, bool notify) {
    int slot = collider._slot;
    if (slot < 0) return;
    auto& r = colliders[slot];
    TakeOutOfWorld(r);
    if (r.body >= 0) bodies[r.body].shapeDirty = true;
    if (notify)
        QueueExitsFor(slot);
    else
        DropPairsOf(slot);
    // The slot is free only after delivery has read the colliders' references.
    r.valid = false;
    r.collider = nullptr;
    still[slot] = StillRec{};
    onBodiesDirty = true;
    r.shape.reset();
    r.object.reset();
    freeColliders.push_back(slot);
    collider._slot = -1;
    if (notify) Deliver();
}

void PhysicsWorld::Impl::AddBody(Rigidbody& body) {
    if (body._slot >= 0) return;
    int slot;
    if (!freeBodies.empty()) {
        slot = freeBodies.back();
        freeBodies.pop_back();
    } else {
        slot = static_cast<int>(bodies.size());
        bodies.emplace_back();
        freeBodies.reserve(bodies.size());
        writeOrder.reserve(bodies.size());
    }
    auto& b = bodies[slot];
    b = BodyRec{};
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
    attachmentsDirty = true;
    // Colliders already on the object join it at once, so a query right after sees the right roles.
    ResolveAttachments();
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& body) {
    int slot = body._slot;
    if (slot < 0) return;
    auto& b = bodies[slot];
    if (b.inWorld) world.removeRigidBody(b.rb.get());
    b = BodyRec{};
    freeBodies.push_back(slot);
    body._slot = -1;
    for (size_t i = 0; i < colliders.size(); ++i) {
        auto& r = colliders[i];
        if (r.collider && r.body == slot) {
            r.body = -1;
            still[i].settled = false;
            onBodiesDirty = true;
            r.sameObjectAsBody = false;
            Changed(r);
            UpdateMembership(static_cast<int>(i));
        }
    }
    attachmentsDirty = true;
}

Rigidbody* PhysicsWorld::Impl::FindBody(const Collider& c, bool& sameObject) const {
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

void PhysicsWorld::Impl::ResolveAttachment(int slot) {
    ColliderRec& r = colliders[slot];
    bool same = false;
    Rigidbody* rb = FindBody(*r.collider, same);
    int body = rb ? rb->_slot : -1;
    if (body == r.body && same == r.sameObjectAsBody) return;
    Changed(r);
    if (r.body >= 0) bodies[r.body].shapeDirty = true;
    r.body = body;
    still[slot].settled = false;
    onBodiesDirty = true;
    r.sameObjectAsBody = rb && same;
    if (body >= 0) bodies[body].shapeDirty = true;
    UpdateMembership(slot);
}

void PhysicsWorld::Impl::ResolveAttachments() {
    if (!attachmentsDirty) return;
    attachmentsDirty = false;
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].collider) ResolveAttachment(static_cast<int>(i));
}

void PhysicsWorld::Impl::RecordChain(ColliderRec& r) {
    int n = 0;
    for (const GameObject* o = r.owner; o; o = o->Parent(), ++n) {
        if (n == ChainCapacity) {
            r.chainLength = 0;
            return;
        }
        r.chain[n] = {o, o->GetTransform().ChangeStamp()};
    }
    r.chainLength = n;
    r.chainWatched = false;
}

void PhysicsWorld::Impl::Settle(int slot) {
    ColliderRec& r = colliders[slot];
    StillRec& s = still[slot];
    s.settled = false;
    // Volumes on bodies move with them and are checked every step.
    if (!r.valid || !r.placed || !r.inWorld || r.body >= 0 || r.chainLength == 0) return;
    if (!r.chainWatched) {
        for (int i = 0; i < r.chainLength; ++i) r.chain[i].object->GetTransform().Watch();
        r.chainWatched = true;
    }
    s.trigger = r.trigger;
    s.center = r.placedCenter;
    s.shapeFields = r.shapeFields;
    s.settled = true;
}

void PhysicsWorld::Impl::SyncColliders() {
    // While no watched transform moved, a settled volume only needs its fields compared.
    const std::uint64_t watched = Transform::WatchedChangeClock();
    const bool noneMoved = watched == seenWatchedClock;
    seenWatchedClock = watched;
    // The colliders themselves lie all over the heap: ask for a few ahead so their fields arrive while
    // the ones before are compared, instead of waiting on each in turn.
    constexpr size_t Ahead = 8;
    for (size_t i = 0; i < still.size(); ++i) {
        if (i + Ahead < still.size() && still[i + Ahead].collider) {
            const auto* ahead = reinterpret_cast<const char*>(&still[i + Ahead].collider->isTrigger);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 32); // center and the shape fields after it
        }
        const StillRec& s = still[i];
        if (!s.collider) continue;
        if (noneMoved && s.settled && s.collider->isTrigger == s.trigger && SameBits(s.collider->center, s.center) &&
            (s.fields ? std::memcmp(s.fields, &s.shapeFields, sizeof(float) * static_cast<size_t>(s.fieldCount)) == 0
                      : SameBits(s.collider->ShapeFields(), s.shapeFields)))
            continue;
        SyncCollider(static_cast<int>(i));
    }
}

// True when the object and its ancestors are the ones recorded and none of their transforms was set
// since: one stamp per object, so a volume standing still costs a short walk and no arithmetic.
bool PhysicsWorld::Impl::SameChain(const ColliderRec& r) {
    if (r.chainLength == 0) return false;
    const GameObject* o = r.owner;
    for (int i = 0; i < r.chainLength; ++i, o = o->Parent()) {
        const Link& l = r.chain[i];
        if (o != l.object) return false; // reparented (o may be null: fewer ancestors now)
        if (o->GetTransform().ChangeStamp() != l.stamp) return false;
    }
    return o == nullptr;
}

int PhysicsWorld::Impl::WantedGroup(const ColliderRec& r) const {
    return (!r.trigger && r.body < 0) ? (ProxyGroup | StaticSolidGroup) : ProxyGroup;
}

void PhysicsWorld::Impl::TakeOutOfWorld(ColliderRec& r) {
    if (r.inWorld) WorldOf(r).removeCollisionObject(r.object.get());
    r.inWorld = false;
    r.inStillWorld = false;
}

void PhysicsWorld::Impl::UpdateMembership(int slot) {
    ColliderRec& r = colliders[slot];
    if (!r.valid) {
        if (r.inWorld) Changed(r);
        TakeOutOfWorld(r);
        return;
    }
    int group = WantedGroup(r);
    // Only a trigger on no body stands apart: a solid one is something bodies run into.
    const bool stillWorldWanted = r.body < 0 && r.trigger;
    if (r.inWorld && group == r.group && r.inStillWorld == stillWorldWanted) return;
    Changed(r);
    TakeOutOfWorld(r);
    bool staticSolid = (group & StaticSolidGroup) != 0;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (!staticSolid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    // Volumes are moved by hand, so Bullet need not refresh them each step.
    r.object->forceActivationState(ISLAND_SLEEPING);
    r.inStillWorld = stillWorldWanted;
    WorldOf(r).addCollisionObject(r.object.get(), group, staticSolid ? (ProxyGroup | BodyGroup) : ProxyGroup);
    if (stillWorldWanted) {
        ++addedToStillSinceBalance;
    } else {
        ++addedSinceBalance;
        stepsSinceAdded = 0;
    }
    r.group = group;
    r.inWorld = true;
}

void PhysicsWorld::Impl::SyncCollider(int slot) {
    ColliderRec& r = colliders[slot];
    Collider& c = *r.collider;
    // Most volumes stand still: when nothing on the way to the root moved and the fields are as
    // they were, there is nothing to do.
    if (r.valid && r.placed && c.isTrigger == r.trigger && SameBits(c.center, r.placedCenter) &&
        SameBits(c.ShapeFields(), r.shapeFields) && SameChain(r)) {
        Settle(slot);
        return;
    }
    still[slot].settled = false;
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
        const bool resized = r.shape && r.shapeDesc.kind == desc.kind && ResizeShape(*r.shape, desc);
        std::unique_ptr<btCollisionShape> replaced; // outlives the contact algorithms cleaned below
        if (!resized) {
            auto shape = MakeShape(desc);
            r.object->setCollisionShape(shape.get());
            replaced = std::exchange(r.shape, std::move(shape));
        }
        if (r.inWorld && !r.inStillWorld) {
            // Cached contact algorithms hold the old shape or its old size (the still world caches none).
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r.object->getBroadphaseHandle(),
                                                                      &dispatcher);
        }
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
    Settle(slot);
}

void PhysicsWorld::Impl::Place(int slot, const Pose& pose) {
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
    still[slot].settled = false; // moved outside a sync: the next step looks again
    Changed(r);
    Vector3 world = pose.position + pose.rotation * (center * pose.scale);
    r.object->setWorldTransform(btTransform(ToBt(pose.rotation), ToBt(world)));
    WorldOf(r).updateSingleAabb(r.object.get());
}
void PhysicsWorld::Impl::Place(int slot) {
    Place(slot, WorldPose(*colliders[slot].owner));
}

const std::vector<int>& PhysicsWorld::Impl::OnBodies() {
    if (onBodiesDirty) {
        onBodies.clear();
        for (size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i].collider && colliders[i].body >= 0) onBodies.push_back(static_cast<int>(i));
        onBodiesDirty = false;
    }
    return onBodies;
}

void PhysicsWorld::Impl::PlaceOnDynamicBodies() {
    for (int slot : OnBodies()) {
        const ColliderRec& r = colliders[slot];
        if (r.valid && !bodies[r.body].kinematic) Place(slot);
    }
}

void PhysicsWorld::Impl::PlaceAll() {
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].collider && colliders[i].valid) Place(static_cast<int>(i));
}

// Bullet files volumes that stay still into its tree of fixed volumes one at a time, a few steps after
// they came in; a road's worth of them filed in order makes a tree as deep as it is long, and every
// volume that moves, and every sweep, then walks all of it. Once enough have come in and settled
// there, that tree is rebuilt balanced.
void PhysicsWorld::Impl::BalanceBroadphase() {
    // The still world is never stepped, so its volumes stay in the tree they came into, filed one at a
    // time in the order they were made (along the road): rebuilt balanced once enough came in.
    btDbvt& stillTree = stillBroadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET];
    if (addedToStillSinceBalance >= MinAddedForBalance && addedToStillSinceBalance * 8 >= stillTree.m_leaves) {
        stillTree.optimizeTopDown(BalanceGroupSize);
        addedToStillSinceBalance = 0;
    }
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

bool PhysicsWorld::Impl::IsBodyPart(const ColliderRec& c, const Rigidbody& body) {
    return c.collider && c.valid && !c.trigger && c.body == body._slot && c.sameObjectAsBody;
}

// When the body is made of the same volumes as before, only resized or moved (a car punched in scale),
// its compound is brought up to date in place instead of being made again.
bool PhysicsWorld::Impl::RefitCompound(BodyRec& b) {
    if (!b.compound || !b.built) return false;
    const Rigidbody& r = *b.body;
    std::size_t i = 0;
    for (auto& c : colliders) {
        if (!IsBodyPart(c, r)) continue;
        if (i == b.childShapes.size() || !ResizeShape(*b.childShapes[i], c.shapeDesc)) return false;
        ++i;
    }
    if (i != b.childShapes.size()) return false;
    i = 0;
    for (auto& c : colliders) {
        if (!IsBodyPart(c, r)) continue;
        const Vector3 offset = c.collider->center * WorldPose(*c.owner).scale;
        const bool last = i + 1 == b.childShapes.size();
        b.compound->updateChildTransform(static_cast<int>(i), btTransform(btQuaternion::getIdentity(), ToBt(offset)),
                                         last);
        ++i;
    }
    if (i == 0) b.compound->recalculateLocalAabb();
    return true;
}

void PhysicsWorld::Impl::BuildBody(BodyRec& b) {
    Rigidbody& r = *b.body;
    if (b.inWorld) {
        world.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    if (!RefitCompound(b)) {
        auto compound = std::make_unique<btCompoundShape>();
        std::vector<std::unique_ptr<btCollisionShape>> children;
        for (auto& c : colliders) {
            if (!IsBodyPart(c, r)) continue;
            auto shape = MakeShape(c.shapeDesc);
            Vector3 offset = c.collider->center * WorldPose(*c.owner).scale;
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)), shape.get());
            children.push_back(std::move(shape));
        }
        b.rb->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        b.childShapes = std::move(children);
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

void PhysicsWorld::Impl::SyncBodies(float dt) {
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
void PhysicsWorld::Impl::WriteBackBodies() {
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

} // namespace Engine::Physics
