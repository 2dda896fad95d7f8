#pragma once
#include "Engine/Core/Object.h"
#include "Engine/Core/RuntimeSystem.h"
#include "Engine/Tween/TweenHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::Tween {

// What a tween animates: a linear value of 1 to 4 floats, a rotation (quaternion, shortest way), a
// punch around a base value, or a sequence of other tweens.
enum class ValueKind : std::uint8_t { Float, Vector2, Vector3, Color, Rotation, Punch, Sequence };

namespace Detail {

// How a tween reads and writes its target. Values travel as up to four floats: x, y, z(, w), colours as
// r, g, b, a, rotations as the quaternion's x, y, z, w.
using ApplyFn = void (*)(void* context, const float* value);
using ReadFn = void (*)(void* context, float* value);
using DestroyFn = void (*)(void* context);

// Without apply and read, the floats are written to and read from `context` directly (a value in place).
struct Binding {
    ApplyFn apply = nullptr;
    ReadFn read = nullptr;
    void* context = nullptr;
    // Identity for KillAll (a transform, a component); may be null.
    const void* target = nullptr;
    // The lifetime of what `context` points into; a tween whose target died is dropped silently.
    std::shared_ptr<Engine::Detail::LifeToken> life;
};

// Room for a getter and a setter captured by value in the tween's own pooled slot.
inline constexpr std::size_t InlineCallableSize = 64;

// The pool's arrays; their layout is private to the tween sources.
struct TweenClock;
struct TweenValues;
struct TweenLanes;

} // namespace Detail

// Runs every tween and sequence, once per frame after the per-frame steps and routines (as a runtime
// system; tests may call Update directly). The manager constructed last and still alive is the one the
// Tween:: creators use; with none, the running Runtime's system is made on first use.
//
// Changes while updating: a tween created during Update (from a completion callback or a setter) first
// advances on the next Update; a tween killed during Update is not advanced again, even when its turn in
// this Update has not come yet. Completion callbacks run in the order the tweens end.
//
// Pooled: slots, sequence lists and the update list keep their capacity, so once the pool has grown to the
// largest number of live tweens, creating, running and ending tweens allocates nothing (a completion
// callback too large for std::function's own buffer is the caller's allocation).
class TweenManager : public IRuntimeSystem {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager the Tween:: creators use; null when none exists.
    static TweenManager* Current();
    // Current(), or an error naming the missing TweenManager (logged) and null.
    static TweenManager* CurrentOrReport(const char* caller);

    // Advances every running tween: unscaled ones by unscaledDt, the rest by scaledDt.
    void Update(float scaledDt, float unscaledDt);
    // The frame hook: Update with the frame's scaled and unscaled time.
    void OnAfterUpdate() override;

    // Kills every tween running by itself on the target (tweens inside a sequence are left to their
    // sequence). Returns how many were killed.
    int KillAll(const void* target, bool complete = false);
    // Kills every tween and sequence.
    void Clear();

    // Tweens and sequences running by themselves (not counting those inside sequences).
    int ActiveCount() const;
    // Slots in the pool, in use or free.
    int PoolCapacity() const;
    // Grows the pool so that `count` tweens can live at once without further allocation.
    void Reserve(int count);
    // How many tweens the last Update ran in lanes, the vectorised path for running floats written in
    // place (a figure for profiling and tests).
    int LastLaneCount() const { return _lastLaneCount; }

    void SetDefaultEase(Ease ease) { _defaultEase = ease; }
    Ease DefaultEase() const { return _defaultEase; }

    // A tween of a value from the target's current value (read when the tween starts) to `end`.
    TweenHandle Create(ValueKind kind, const float* end, float duration, Detail::Binding binding);
    // A punch: the value swings out by `punch` and oscillates back to its base (read at the start).
    TweenHandle CreatePunch(const Vector3& punch, float duration, int vibrato, float elasticity,
                            Detail::Binding binding);
    Sequence CreateSequence();

    // A tween whose getter and setter live in the tween's slot (no allocation). T is float, Vector2,
    // Vector3 or Color; Getter returns T, Setter takes T.
    template <typename T, typename Getter, typename Setter>
    TweenHandle CreateWith(Getter getter, Setter setter, const T& end, float duration, const void* target,
                           std::shared_ptr<Engine::Detail::LifeToken> life);

private:
    friend class TweenHandle;
    friend class Sequence;

    // A sequence's entry for one of its tweens, and the rarely used part of a tween (description,
    // callbacks, bookkeeping); both are defined beside the pool.
    struct Child;
    struct Slot;

    std::uint32_t Allocate();
    void Activate(std::uint32_t index, ValueKind kind, const float* end, float duration,
                  Detail::Binding binding);
    TweenHandle HandleOf(std::uint32_t index) const;
    // True when the handle names a running tween or sequence of this manager.
    bool Valid(const TweenHandle& h) const;
    Slot& SlotAt(std::uint32_t index);
    const Slot& SlotAt(std::uint32_t index) const;
    // The slot's room for a getter and setter; `destroy` ends them when the slot is released.
    void* InlineStorage(std::uint32_t index, Detail::DestroyFn destroy);

    void StartTween(std::uint32_t index);
    void ApplyValue(std::uint32_t index, float eased);
    void ApplyEnd(std::uint32_t index);
    // Eases and writes a block of running linear tweens gathered by Update (progress is eased in place).
    // plainFloats: every tween of the block writes a float in place without an owner.
    void ApplyBlock(const std::uint32_t* pending, const Ease* eases, float* progress, int count,
                    bool plainFloats);
    // Eases a block whose kinds differ, grouped by kind.
    void EaseMixed(const std::uint32_t* pending, const Ease* eases, float* progress, int count);
    // Advances the roots [begin, end) one by one, in order (every kind of tween, starts and ends).
    void UpdateRange(std::size_t begin, std::size_t end, float scaledDt, float unscaledDt);

    // Lanes (TweenLane.cpp): stretches of the update list made only of running in-place floats, kept
    // regrouped by curve so each curve runs one tight loop. A lane holds its tweens' positions; every
    // change to a tween first hands them back to the clocks (Touch).
    void GrowLanes(std::size_t roots);
    void GrowLaneArrays(std::size_t roots);
    bool BuildLane(std::size_t lane, std::size_t end);
    // dt: the scaled and the unscaled step.
    bool LaneRunsWhole(std::size_t lane, const float* dt) const;
    void RunLane(std::size_t lane, const float* dt);
    void FlushLane(std::size_t lane);
    void MarkLaneDirty(std::size_t lane);
    void Touch(std::uint32_t index);
    float PositionOf(std::uint32_t index) const;
    // Moves a tween (or sequence) to `position` seconds after its start. Returns false once it has ended.
    bool Goto(std::uint32_t index, float position);
    bool AdvanceSequence(std::uint32_t index, float position);
    void End(std::uint32_t index, bool completed);
    void EndTree(std::uint32_t index); // ends a subtree without completing
    void KillTween(std::uint32_t index, bool complete);
    void Release(std::uint32_t index);
    void Compact();
    void RunCallback(Callback& callback);

    // Handle operations.
    void SetDelay(const TweenHandle& h, float seconds);
    void SetEase(const TweenHandle& h, Ease ease, float overshoot, float period); // NaN: the kind's default
    void SetUpdate(const TweenHandle& h, bool unscaled);
    void SetOnComplete(const TweenHandle& h, Callback callback);
    void SetFrom(const TweenHandle& h, ValueKind given, const float* value);
    bool Place(const TweenHandle& sequence, const TweenHandle& tween, int how, float at);

    static constexpr std::uint32_t ChunkShift = 8;
    static constexpr std::uint32_t ChunkMask = (1u << ChunkShift) - 1;

    std::uint32_t _serial;
    std::vector<Detail::TweenClock> _clocks;
    std::vector<Detail::TweenValues> _values;
    std::vector<std::unique_ptr<Slot[]>> _slots; // chunks, so slot addresses (and inline storage) never move
    std::vector<std::uint32_t> _free;            // ring of free slots, oldest first
    std::size_t _freeHead = 0, _freeCount = 0;
    std::vector<std::uint32_t> _roots; // tweens and sequences running by themselves
    std::vector<std::uint32_t> _releaseScratch;
    std::unique_ptr<Detail::TweenLanes> _lanes;
    std::vector<std::vector<Child>> _spareChildren; // lists of released sequences, capacity kept
    Ease _defaultEase = Ease::OutQuad;
    int _updating = 0;
    int _lastLaneCount = 0;
    bool _rootsDirty = false;
};

namespace Detail {
template <typename T> constexpr ValueKind KindOf() {
    if constexpr (std::is_same_v<T, float>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<T, Vector2>)
        return ValueKind::Vector2;
    else if constexpr (std::is_same_v<T, Vector3>)
        return ValueKind::Vector3;
    else {
        static_assert(std::is_same_v<T, Color>, "tweened values are float, Vector2, Vector3 or Color");
        return ValueKind::Color;
    }
}
inline void Store(float v, float* out) {
    out[0] = v;
}
inline void Store(const Vector2& v, float* out) {
    out[0] = v.x, out[1] = v.y;
}
inline void Store(const Vector3& v, float* out) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
inline void Store(const Color& v, float* out) {
    out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a;
}
template <typename T> T Load(const float* v) {
    if constexpr (std::is_same_v<T, float>)
        return v[0];
    else if constexpr (std::is_same_v<T, Vector2>)
        return {v[0], v[1]};
    else if constexpr (std::is_same_v<T, Vector3>)
        return {v[0], v[1], v[2]};
    else
        return Color(v[0], v[1], v[2], v[3]);
}
template <typename T> void StoreAll(const T& v, float* out) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    Store(v, out);
}

template <typename T, typename Getter, typename Setter> struct Accessor {
    Getter getter;
    Setter setter;
    static void Apply(void* self, const float* v) { static_cast<Accessor*>(self)->setter(Load<T>(v)); }
    static void Read(void* self, float* v) {
        Store(static_cast<T>(static_cast<Accessor*>(self)->getter()), v);
    }
    static void Destroy(void* self) { static_cast<Accessor*>(self)->~Accessor(); }
};
} // namespace Detail

template <typename T, typename Getter, typename Setter>
TweenHandle TweenManager::CreateWith(Getter getter, Setter setter, const T& end, float duration,
                                     const void* target, std::shared_ptr<Engine::Detail::LifeToken> life) {
    using A = Detail::Accessor<T, Getter, Setter>;
    static_assert(
        sizeof(A) <= Detail::InlineCallableSize && alignof(A) <= alignof(std::max_align_t),
        "the getter and setter capture too much to live in a tween slot; capture a pointer instead");
    static_assert(std::is_invocable_r_v<T, Getter&>, "the getter must return the tweened value");
    static_assert(std::is_invocable_v<Setter&, T>, "the setter must take the tweened value");
    std::uint32_t index = Allocate();
    auto* accessor = new (InlineStorage(index, &A::Destroy)) A{std::move(getter), std::move(setter)};
    float values[4];
    Detail::StoreAll(end, values);
    Detail::Binding b{&A::Apply, &A::Read, accessor, target, std::move(life)};
    Activate(index, Detail::KindOf<T>(), values, duration, std::move(b));
    return HandleOf(index);
}

} // namespace Engine::Tween
