#pragma once
// The physics world's private state, shared by its three source files: BodyRegistry.cpp (colliders,
// bodies and the Bullet world they live in), TriggerPairs.cpp (which pairs overlap, and telling the
// objects) and PhysicsWorld.cpp (the public API). Nothing outside Engine/Physics includes this.
#include "Engine/Core/GameObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Physics {

// Collision filter groups. Bodies collide with bodies and static solids; every collider also has a volume
// of its own (a "proxy") that only pairs with other proxies, for trigger pairs and queries.
constexpr int BodyGroup = 1 << 6;
constexpr int ProxyGroup = 1 << 7;
constexpr int StaticSolidGroup = 1 << 8;
// btCollisionObject user index 2: what the object stands for; user index 1: its slot.
constexpr int ProxyTag = 1;
constexpr int BodyTag = 2;

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

template <typename T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A trigger pair as one sortable number: the two collider slots, the smaller first.
inline std::uint64_t PairKey(int a, int b) {
    auto lo = static_cast<std::uint32_t>(std::min(a, b));
    auto hi = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}
inline int KeyFirst(std::uint64_t key) {
    return static_cast<int>(key >> 32);
}
inline int KeySecond(std::uint64_t key) {
    return static_cast<int>(key & 0xffffffffu);
}

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

struct PhysicsWorld::Impl {
    struct Link {
        const GameObject* object = nullptr;
        std::uint64_t stamp = 0; // the transform's change stamp when recorded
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
        bool inStillWorld = false; // in stillWorld rather than the stepped world (when inWorld)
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
        bool chainWatched = false; // every transform of the chain is watched (Transform::Watch)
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

    // ---- the Bullet world and what is in it (BodyRegistry.cpp) -------------------------------------

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Triggers with no body stand in a world of their own that is never stepped: Bullet's step walks
    // every object of its world, and a road of still volumes would cost it a look at each one. They only
    // ever pair with volumes on bodies, so each step asks this world's tree around those (FindOverlaps);
    // a null pair cache keeps it from pairing its volumes with each other.
    btNullPairCache stillPairs;
    btDbvtBroadphase stillBroadphase{&stillPairs};
    btCollisionWorld stillWorld{&dispatcher, &stillBroadphase, &configuration};
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<ColliderRec> colliders;
    // What the step reads of each slot to pass over a still volume, packed apart from the records so a
    // road of them is read as one run of memory: only the collider's fields are looked up.
    struct StillRec {
        const Collider* collider = nullptr; // null: a free slot
        // Where a box's or a sphere's shape fields lie in the collider, so the check reads them in place
        // (they sit next to isTrigger and center) instead of calling ShapeFields() through the vtable's
        // cache line; null: call it.
        const float* fields = nullptr;
        int fieldCount = 0;
        Vector4 shapeFields{0};
        Vector3 center{0};
        bool trigger = false;
        bool settled = false; // placed, with no body, its whole chain watched and unchanged since
    };
    std::vector<StillRec> still;
    std::uint64_t seenWatchedClock = 0; // Transform::WatchedChangeClock() at the last step
    // The slots of colliders that move with a body, in slot order: the per-step passes over moving
    // volumes walk these, not the whole road of still ones.
    std::vector<int> onBodies;
    bool onBodiesDirty = true;
    const std::vector<int>& OnBodies();
    std::vector<int> freeColliders;
    std::vector<BodyRec> bodies;
    std::vector<int> freeBodies;
    bool attachmentsDirty = true;
    std::vector<int> hits;
    std::vector<std::pair<int, int>> writeOrder; // (depth, body slot)
    // Counts changes to volumes. A pair whose volumes both changed no later than `confirmedAt` (when the
    // overlaps were last worked out) still overlaps exactly as it did then.
    std::uint64_t changeClock = 0;
    int addedSinceBalance = 0; // volumes and bodies put into the broadphase since it was last rebalanced
    int stepsSinceAdded = 0;
    int addedToStillSinceBalance = 0;

    Impl();
    ~Impl();

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider, bool notify);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    Rigidbody* FindBody(const Collider& c, bool& sameObject) const;
    void ResolveAttachment(int slot);
    void ResolveAttachments();
    void Changed(ColliderRec& r) { r.changedAt = ++changeClock; }
    void RecordChain(ColliderRec& r);
    // After a sync: whether the next steps may pass the volume over while no watched transform moves.
    void Settle(int slot);
    // Syncs every collider whose volume may have changed since the last step.
    void SyncColliders();
    // True when the object and its ancestors are the ones recorded, with the same local placements.
    static bool SameChain(const ColliderRec& r);
    int WantedGroup(const ColliderRec& r) const;
    btCollisionWorld& WorldOf(const ColliderRec& r) { return r.inStillWorld ? stillWorld : world; }
    void TakeOutOfWorld(ColliderRec& r);
    // Puts the volume into the world with the filter its role needs (re-adding when the role changed).
    void UpdateMembership(int slot);
    // Checks the collider's fields and scale, rebuilds its shape when they changed, and places it.
    void SyncCollider(int slot);
    void Place(int slot, const Pose& pose);
    void Place(int slot);
    void PlaceOnDynamicBodies();
    void PlaceAll();
    void BalanceBroadphase();

    void BuildBody(BodyRec& b);
    bool RefitCompound(BodyRec& b);
    static bool IsBodyPart(const ColliderRec& c, const Rigidbody& body);
    void SyncBodies(float dt);
    void WriteBackBodies();

    // ---- trigger pairs and their notifications (TriggerPairs.cpp) ----------------------------------

    std::vector<std::uint64_t> overlaps; // sorted trigger pairs overlapping now
    std::vector<std::uint64_t> current, passed, scratchKeys;
    std::vector<int> stillHits; // still volumes whose bounds a volume on a body overlaps
    std::vector<PendingEvent> events;
    std::vector<std::pair<Component*, std::shared_ptr<Detail::LifeToken>>> receivers;
    bool delivering = false;
    size_t deliverIndex = 0; // the event being delivered
    std::uint64_t confirmedAt = 0;

    // A pair counts when one side is a trigger and one side moves with a body (not both the same body).
    bool Qualifies(int a, int b) const;
    bool Touching(int a, int b);
    // A pair of volumes found overlapping in the broadphase: kept in `current` when it counts and touches.
    void ConsiderPair(int a, int b);
    void Queue(bool enter, int a, int b, bool mayCancel = true);
    // Drops every overlap of the slot, queueing its leaves.
    void QueueExitsFor(int slot);
    // Drops every overlap of the slot without a word (its collider is being torn down).
    void DropPairsOf(int slot);
    void FindOverlaps();
    void SendTo(GameObject& target, Collider& other, bool enter);
    void SendBothWays(Collider& a, Collider& b, bool enter);
    // Sends the queued notifications. Handlers may switch colliders off; the leaves that causes join the
    // queue and go out in the same delivery.
    void Deliver();
};

} // namespace Engine::Physics
