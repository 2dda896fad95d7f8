/*
 * Keeps a pool of tweens and sequences, moves their clocks forward once per update and writes the
 * eased values to their targets. A tween takes a slot from a free ring, joins the root list in
 * creation order, and on each update is either eased with others in a block or driven alone
 * through Goto. A sequence is a tween without a value that drives its children through the same
 * Goto. Ending a tween invalidates its handles at once, but its slot returns to the ring only in
 * Compact, which waits until no update is running. Handles find their manager by serial number and
 * check the slot's generation before acting.
 */
#include "Engine/Tween/TweenManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace Engine::Tween {

namespace {

// PlainFloat: a float written in place with no owner to outlive, so writing it runs no user code and
// needs no liveness check.
enum Flags : std::uint8_t { Unscaled = 1, Started = 2, HasFrom = 4, Nested = 8, PlainFloat = 16 };
// A tween that has ended stays Completed or Killed until Release sets it to Free, and only then
// can its index be handed out again.
enum State : std::uint8_t { Free = 0, Running = 1, Completed = 2, Killed = 3 };

// The fast update lane in one test of the clock's last four bytes (ease, kind, flags, state): a linear
// kind (Float to Color), started, not inside a sequence, running.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(Detail::TweenClock, ease) == 12 && offsetof(Detail::TweenClock, kind) == 13 &&
              offsetof(Detail::TweenClock, flags) == 14 && offsetof(Detail::TweenClock, state) == 15);
// The lane mask relies on this: kinds 0 to 3 have their upper six bits clear, so a kind byte ANDed
// with 0xFC is zero just for the linear kinds.
static_assert(static_cast<int>(ValueKind::Color) == 3);
// The mask comes to 0xFF0AFC00 and the value to 0x01020000. The ease byte and the Unscaled,
// HasFrom and PlainFloat flags are ignored. For example, a running Color tween with flags Started
// and HasFrom (6) passes, since 6 & 10 is 2 and 3 & 0xFC is 0.
constexpr std::uint32_t LaneMask = 0xFCu << 8 | std::uint32_t{Started | Nested} << 16 | 0xFFu << 24;
constexpr std::uint32_t LaneValue = std::uint32_t{Started} << 16 | std::uint32_t{Running} << 24;

inline bool InFastLane(const Detail::TweenClock& c) {
    std::uint32_t word;
    // Copying through memcpy reads the four bytes as one word without breaking the aliasing rules.
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&c) + offsetof(Detail::TweenClock, ease),
                sizeof word);
    return (word & LaneMask) == LaneValue;
}
// The order matches the names table in Place, which is indexed by these values.
enum Placement { PlaceJoin, PlaceAppend, PlaceInsert };

// The living managers in order of construction. Being a local static, the list exists before the
// first manager registers, whatever the order of static initialisation.
std::vector<TweenManager*>& Registry() {
    static std::vector<TweenManager*> managers;
    return managers;
}

// Serials start at 1 because a handle with manager 0 means that it has no manager.
std::uint32_t NextSerial() {
    static std::uint32_t next = 1;
    return next++;
}

// Depends on the order of the Ease enum: curves before InElastic take no parameters, and from
// there on only the three bounce curves are exempt. An ease added after InElastic counts as having
// parameters until it is excluded here, and blocks that start with it are then eased one tween at
// a time.
bool UsesParams(Ease e) {
    return e >= Ease::InElastic && e != Ease::InBounce && e != Ease::OutBounce && e != Ease::InOutBounce;
}

const char* KindName(ValueKind k) {
    switch (k) {
    case ValueKind::Float:
        return "float";
    case ValueKind::Vector2:
        return "Vector2";
    case ValueKind::Vector3:
        return "Vector3";
    case ValueKind::Color:
        return "Color";
    case ValueKind::Rotation:
        return "rotation";
    case ValueKind::Punch:
        return "punch";
    case ValueKind::Sequence:
        return "sequence";
    }
    return "value";
}

// Negative, infinite and NaN input becomes 0 with a warning, so later clock arithmetic works on
// finite numbers. A duration of 0 is allowed and makes the tween finish as soon as it is driven.
float SanitizeSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Warning("A tween's {} must be zero or more seconds; got {}, using 0", what, seconds);
    return 0.0f;
}

// How many floats a value kind writes.
int Width(ValueKind k) {
    switch (k) {
    case ValueKind::Float:
        return 1;
    case ValueKind::Vector2:
        return 2;
    case ValueKind::Vector3:
    case ValueKind::Punch:
        return 3;
    default:
        return 4;
    }
}

// A binding without an apply function writes the floats straight into its context (a value in place).
inline void Write(const Detail::TweenValues& c, ValueKind kind, const float* v) {
    // The in-place copy is limited to the width of the kind, because the context may be a variable
    // of exactly that size and a four-float copy would overwrite what follows it.
    if (c.apply)
        c.apply(c.context, v);
    else if (c.context)
        std::memcpy(c.context, v, sizeof(float) * Width(kind));
}

// A negative, infinite or NaN frame time counts as no time at all, so clocks can neither run
// backwards nor become NaN.
float SanitizeDelta(float dt) {
    return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

// Spherical interpolation that also extrapolates for easings that overshoot.
void Slerp(const float* a, const float* b, float t, float* out) {
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    float wa, wb;
    // For nearly equal rotations sin(theta) is close to zero and the division below would be
    // unstable, so plain linear weights are used and the normalisation at the end makes up for the
    // difference.
    if (dot > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(std::clamp(dot, -1.0f, 1.0f));
        float s = std::sin(theta);
        // At right angles in four dimensions (dot 0, theta pi/2) and t 0.5, both weights are
        // sin(pi/4) / 1, about 0.707, which already gives unit length.
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    float len = 0.0f;
    for (int i = 0; i < 4; ++i) {
        out[i] = wa * a[i] + wb * b[i];
        len += out[i] * out[i];
    }
    // A zero-length result is left as it is instead of being divided by zero.
    len = len > 0.0f ? 1.0f / std::sqrt(len) : 1.0f;
    for (int i = 0; i < 4; ++i)
        out[i] *= len;
}

// The punch offset as a fraction of the punch vector: the value swings across its base `swings` times,
// reaching the full punch on the first swing, with swings below the base scaled by the elasticity, and
// the swings shrink linearly to nothing at the end.
float PunchWave(float p, float swings, float elasticity) {
    float wave = std::sin(Detail::Pi * swings * p);
    if (wave < 0.0f) wave *= elasticity;
    // With 4 swings the first peak is at p = 0.125, where the wave is 1 and the envelope still 1.
    // At p = 0.375 the sine is -1; elasticity 0.5 makes it -0.5 and the envelope (0.625 / 0.875)
    // brings it to about -0.357. CreatePunch keeps swings at 1 or more, so firstPeak is at most
    // 0.5 and the divisor below stays above zero.
    float firstPeak = 0.5f / swings;
    float envelope = p <= firstPeak ? 1.0f : (1.0f - p) / (1.0f - firstPeak);
    return wave * envelope;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction, registry

TweenManager::TweenManager() : _serial(NextSerial()) {
    Registry().push_back(this);
}

// Pending completion callbacks are dropped without being called. Storage is destroyed here for
// each slot that still has some, since live tweens do not pass through Release on this path.
TweenManager::~TweenManager() {
    for (std::uint32_t i = 0; i < _clocks.size(); ++i) {
        Slot& s = SlotAt(i);
        s.onComplete = nullptr;
        if (s.destroyStorage) s.destroyStorage(s.storage);
        s.destroyStorage = nullptr;
    }
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// The most recently constructed living manager wins; the system registry is asked only when none
// has registered itself.
TweenManager* TweenManager::Current() {
    if (!Registry().empty()) return Registry().back();
    if (SystemRegistry::HasCurrent()) return &SystemRegistry::Current().Get<TweenManager>();
    return nullptr;
}

void TweenManager::OnAfterUpdate() {
    Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

TweenManager* TweenManager::CurrentOrReport(const char* caller) {
    TweenManager* m = Current();
    if (!m)
        Log::Error("{}: no TweenManager exists; the engine runtime creates it, tests construct one", caller);
    return m;
}

// The handle holds a serial instead of a pointer, so one that outlives its manager finds nothing
// here rather than following a dangling pointer.
TweenManager* TweenHandle::Manager() const {
    if (_manager == 0) return nullptr;
    for (TweenManager* m : Registry())
        if (m->_serial == _manager) return m;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Pool

void TweenManager::Reserve(int count) {
    // The count is a total pool size, not a number of free slots. Growing moves the clock and
    // value arrays, so references into them must be fetched again afterwards, while slots live in
    // separately allocated chunks and keep their addresses.
    while (static_cast<int>(_clocks.size()) < count) {
        std::size_t old = _clocks.size();
        std::size_t add = std::max<std::size_t>(1u << ChunkShift, old); // doubling, whole chunks
        _clocks.resize(old + add, Detail::TweenClock{});
        _values.resize(old + add, Detail::TweenValues{});
        for (std::size_t c = 0; c < add; c += (1u << ChunkShift))
            _slots.push_back(std::make_unique<Slot[]>(1u << ChunkShift));
        // Rebuild the free ring in order (oldest first), then the new slots.
        std::vector<std::uint32_t> ring(old + add);
        // The ring may have wrapped, so it is read from the head and laid out from index 0. With
        // size 4, head 3 and two free entries, positions 3 and 0 move to 0 and 1. The new ring is
        // as large as the pool, so it has room for every index at once.
        for (std::size_t i = 0; i < _freeCount; ++i)
            ring[i] = _free[(_freeHead + i) % std::max<std::size_t>(1, _free.size())];
        for (std::size_t i = 0; i < add; ++i)
            ring[_freeCount + i] = static_cast<std::uint32_t>(old + i);
        _free = std::move(ring);
        _freeHead = 0;
        _freeCount += add;
    }
}

// Indices are taken from the head and returned at the tail, so the slot that has been free longest
// is reused first. That spreads reuse over the pool and lets IsComplete answer for old handles
// longer. May grow the arrays.
std::uint32_t TweenManager::Allocate() {
    if (_freeCount == 0) Reserve(static_cast<int>(_clocks.size()) + 1);
    std::uint32_t index = _free[_freeHead];
    _freeHead = (_freeHead + 1) % _free.size();
    --_freeCount;
    return index;
}

// Frees a tween that has already ended, along with its children. The generation is left alone, as
// End has already advanced it, and so is the completion history, which must outlast the occupant.
void TweenManager::Release(std::uint32_t index) {
    Slot& s = SlotAt(index);
    for (const Child& c : s.children)
        Release(c.index);
    s.children.clear();
    s.onComplete = nullptr;
    s.life.reset();
    s.target = nullptr;
    s.read = nullptr;
    if (s.destroyStorage) {
        // The pointer is cleared before the call, so the storage cannot be destroyed a second time
        // through this slot.
        auto destroy = s.destroyStorage;
        s.destroyStorage = nullptr;
        destroy(s.storage);
    }
    _clocks[index].state = Free;
    _values[index].life = nullptr;
    _free[(_freeHead + _freeCount) % _free.size()] = index;
    ++_freeCount;
}

// Resets everything the previous occupant could have left except the generation and completion
// history. A given end must point to as many floats as the value's `to` array holds, whatever the
// kind, because that whole array is copied.
void TweenManager::Activate(std::uint32_t index, ValueKind kind, const float* end, float duration,
                            Detail::Binding binding) {
    Slot& s = SlotAt(index);
    // Zero means no parent; Place stores the parent's index plus one.
    s.parent = 0;
    s.delay = 0;
    s.lastPlaced = 0;
    s.target = binding.target;
    s.life = std::move(binding.life);
    s.read = binding.read;
    s.children.clear();
    Detail::TweenValues& v = _values[index];
    std::memset(v.from, 0, sizeof v.from);
    if (end)
        std::memcpy(v.to, end, sizeof v.to);
    else
        std::memset(v.to, 0, sizeof v.to);
    v.apply = binding.apply;
    v.context = binding.context;
    // A plain pointer copy kept beside the values, so the per-frame liveness check need not touch
    // the slot. The slot's own `life` keeps the token alive, and Release clears both.
    v.life = s.life.get();
    Detail::TweenClock& c = _clocks[index];
    c.position = 0;
    c.duration = SanitizeSeconds(duration, "duration");
    // The zero stored for a zero duration is never multiplied in, since no position from 0 up is
    // below that duration.
    c.inverseDuration = c.duration > 0.0f ? 1.0f / c.duration : 0.0f;
    c.ease = kind == ValueKind::Punch ? Ease::Linear : _defaultEase;
    s.easeParams = DefaultParams(c.ease);
    c.kind = kind;
    // The PlainFloat promise is made only here, and it guarantees a context that is not null,
    // which ApplyBlock's unchecked loop relies on.
    c.flags = kind == ValueKind::Float && !v.apply && v.context && !v.life ? PlainFloat : 0;
    c.state = Running;
    _roots.push_back(index);
}

TweenHandle TweenManager::HandleOf(std::uint32_t index) const {
    TweenHandle h;
    h._manager = _serial;
    h._index = index;
    h._generation = SlotAt(index).generation;
    return h;
}

// End advances the generation, so a handle turns invalid the moment its tween ends, even though
// the slot is released later.
bool TweenManager::Valid(const TweenHandle& h) const {
    return h._manager == _serial && h._index < _clocks.size() &&
           SlotAt(h._index).generation == h._generation && _clocks[h._index].state == Running;
}

TweenHandle TweenManager::Create(ValueKind kind, const float* end, float duration, Detail::Binding binding) {
    std::uint32_t index = Allocate();
    Activate(index, kind, end, duration, std::move(binding));
    return HandleOf(index);
}

TweenHandle TweenManager::CreatePunch(const Vector3& punch, float duration, int vibrato, float elasticity,
                                      Detail::Binding binding) {
    // A punch uses only three components, so the fourth ones carry its settings: elasticity in
    // to[3] and the number of swings in from[3]. This is why code that sets the start of a punch
    // copies three floats, not four.
    float values[4] = {punch.x, punch.y, punch.z,
                       std::clamp(std::isfinite(elasticity) ? elasticity : 1.0f, 0.0f, 1.0f)};
    std::uint32_t index = Allocate();
    Activate(index, ValueKind::Punch, values, duration, std::move(binding));
    _values[index].from[3] = static_cast<float>(std::max(1, vibrato));
    return HandleOf(index);
}

Sequence TweenManager::CreateSequence() {
    std::uint32_t index = Allocate();
    // The duration starts at zero and grows as Place adds children.
    Activate(index, ValueKind::Sequence, nullptr, 0.0f, Detail::Binding{});
    return Sequence(HandleOf(index));
}

// Entries that ended or joined a sequence can stay in the root list until the next Compact, so
// they are filtered out here. A sequence counts as one, whatever it holds.
int TweenManager::ActiveCount() const {
    int n = 0;
    for (std::uint32_t i : _roots)
        if (_clocks[i].state == Running && !(_clocks[i].flags & Nested)) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------------
// Running

void TweenManager::StartTween(std::uint32_t index) {
    Detail::TweenClock& c = _clocks[index];
    // Start values are captured at the first driven position, not at creation, so a delayed tween
    // begins from what its target holds by then.
    c.flags |= Started;
    const ValueKind kind = c.kind;
    if (kind == ValueKind::Sequence) return;
    if (!(c.flags & HasFrom)) {
        Detail::ReadFn read = SlotAt(index).read;
        const Detail::TweenValues& values = _values[index];
        // With neither a reader nor a value in place there is nothing to sample, and the start
        // stays at the zeros set by Activate.
        if (read || (!values.apply && values.context)) {
            float v[4] = {0, 0, 0, 0};
            if (read)
                read(values.context, v); // may run user code: fetch the values again afterwards
            else
                std::memcpy(v, values.context, sizeof(float) * Width(kind));
            // from[3] of a punch holds its swing count and must survive the copy.
            int n = kind == ValueKind::Punch ? 3 : 4;
            std::memcpy(_values[index].from, v, sizeof(float) * n);
        }
    }
    Detail::TweenValues& t = _values[index];
    if (kind == ValueKind::Rotation) {
        // q and -q are the same rotation; pick the end that is the shorter way round.
        float dot = t.from[0] * t.to[0] + t.from[1] * t.to[1] + t.from[2] * t.to[2] + t.from[3] * t.to[3];
        if (dot < 0.0f)
            for (float& x : t.to)
                x = -x;
    }
}

// `e` is the eased progress and may lie outside 0 to 1 for curves that overshoot, in which case
// the linear kinds extrapolate. For a punch it is the position along the wave.
void TweenManager::ApplyValue(std::uint32_t index, float e) {
    const Detail::TweenValues& c = _values[index];
    const ValueKind kind = _clocks[index].kind;
    float v[4];
    switch (kind) {
    case ValueKind::Rotation:
        Slerp(c.from, c.to, e, v);
        break;
    case ValueKind::Punch: {
        float w = PunchWave(e, c.from[3], c.to[3]);
        for (int i = 0; i < 3; ++i)
            v[i] = c.from[i] + c.to[i] * w;
        v[3] = 0.0f;
        break;
    }
    default:
        for (int i = 0; i < 4; ++i)
            v[i] = c.from[i] + (c.to[i] - c.from[i]) * e;
        break;
    }
    Write(c, kind, v);
}

// Writes the stored end itself rather than an interpolated value, so the target lands on it
// without rounding error. A punch ends back on its base. Sequences and targets whose owner is gone
// get no write.
void TweenManager::ApplyEnd(std::uint32_t index) {
    const Detail::TweenValues& c = _values[index];
    const ValueKind kind = _clocks[index].kind;
    if (kind == ValueKind::Sequence || (c.life && !c.life->alive)) return;
    if (kind == ValueKind::Punch) {
        float v[4] = {c.from[0], c.from[1], c.from[2], 0.0f};
        Write(c, kind, v);
    } else {
        Write(c, kind, c.to);
    }
}

// Nested calls are refused because the loop relies on its root list and slots staying in place.
// Negative positions are remaining delay, so time beyond the delay carries over into the tween.
void TweenManager::Update(float scaledDt, float unscaledDt) {
    if (_updating) {
        Log::Error("TweenManager.Update was called from inside a tween update; the call was ignored");
        return;
    }
    scaledDt = SanitizeDelta(scaledDt);
    unscaledDt = SanitizeDelta(unscaledDt);
    // Runs on every way out, including an exception from a setter. The counter drops first, and
    // only then are the tweens that ended during the loop released.
    struct Guard {
        TweenManager* m;
        ~Guard() {
            --m->_updating;
            m->Compact();
        }
    } guard{this};
    ++_updating;

    // Running linear tweens (nearly all of them) take the fast lane: their progress is gathered for a
    // block, eased for the whole block at once (vectorised when the block shares one curve), then written
    // to the targets. Anything else (a start, an end, a sequence, a rotation or punch) first writes out
    // the block so far, so targets are written in creation order.
    constexpr int Block = Detail::EaseBlock;
    std::uint32_t pending[Block];
    Ease eases[Block];
    float progress[Block];
    int queued = 0;
    std::uint8_t plain = PlainFloat; // stays set while every tween of the block is a plain float
    // Indexed by the Unscaled bit itself, which the assertion below keeps at 0 or 1.
    const float dt[2] = {scaledDt, unscaledDt};
    static_assert(Unscaled == 1);

    // Tweens created during this loop are appended past `count` and wait for the next update.
    // The arrays are reached through locals, fetched again after anything that may run user code (which
    // may create tweens and so grow them).
    const std::size_t count = _roots.size();
    const std::uint32_t* roots = _roots.data();
    Detail::TweenClock* clocks = _clocks.data();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = roots[i];
        Detail::TweenClock& c = clocks[index];
        if (InFastLane(c)) [[likely]] {
            const float position = c.position + dt[c.flags & Unscaled];
            c.position = position;
            if (position < 0.0f) continue; // a delay set after the start
            // A tween that reaches its duration falls through to the flush and Goto below, which
            // write the exact end value and run the completion callback.
            if (position < c.duration) {
                pending[queued] = index;
                eases[queued] = c.ease;
                progress[queued] = std::min(position * c.inverseDuration, 1.0f); // rounding may pass 1
                // Starting from PlainFloat alone, the AND keeps that bit only while each queued
                // tween has it.
                plain &= c.flags;
                if (++queued == Block) {
                    ApplyBlock(pending, eases, progress, queued, plain != 0);
                    queued = 0;
                    plain = PlainFloat;
                    roots = _roots.data();
                    clocks = _clocks.data();
                }
                continue;
            }
        } else {
            // Nested tweens are skipped because their sequence sets their position.
            if (c.state != Running || (c.flags & Nested)) continue;
            c.position += dt[c.flags & Unscaled];
            if (c.position < 0.0f) continue;
        }
        ApplyBlock(pending, eases, progress, queued, plain != 0);
        queued = 0;
        plain = PlainFloat;
        // The position is read again through the array because the flush may have run setters that
        // grew it, leaving `c` dangling. The flush may also have killed this tween, which Goto
        // checks first.
        Goto(index, _clocks[index].position);
        roots = _roots.data();
        clocks = _clocks.data();
    }
    ApplyBlock(pending, eases, progress, queued, plain != 0);
}

// `progress` is overwritten with the eased values and must have room for a full block even when
// `count` is smaller, since the shared path fills and evaluates the tail too.
void TweenManager::ApplyBlock(const std::uint32_t* pending, const Ease* eases, float* progress, int count,
                              bool plainFloats) {
    if (count == 0) return;
    // One curve for the whole block unless the kinds differ or take parameters (each has its own).
    bool uniform = !UsesParams(eases[0]);
    for (int k = 1; k < count; ++k)
        uniform &= eases[k] == eases[0];
    if (uniform) {
        std::fill(progress + count, progress + Detail::EaseBlock, 0.0f); // the unused lanes
        Detail::EvaluateBlock(eases[0], SlotAt(pending[0]).easeParams, progress, progress);
    } else {
        for (int k = 0; k < count; ++k)
            progress[k] = Detail::EvaluateClamped(eases[k], progress[k], SlotAt(pending[k]).easeParams);
    }
    if (plainFloats) {
        // No setter runs and no owner can die while these are written, so none needs checking.
        for (int k = 0; k < count; ++k) {
            const Detail::TweenValues& c = _values[pending[k]];
            *static_cast<float*>(c.context) = c.from[0] + (c.to[0] - c.from[0]) * progress[k];
        }
        return;
    }
    for (int k = 0; k < count; ++k) {
        const Detail::TweenClock& clock = _clocks[pending[k]];
        if (clock.state != Running) continue; // killed by an earlier setter
        const Detail::TweenValues& c = _values[pending[k]];
        if (c.life && !c.life->alive) {
            EndTree(pending[k]); // the target is gone: drop silently
            continue;
        }
        const float e = progress[k];
        if (!c.apply) { // a value in place: write just its floats
            float* out = static_cast<float*>(c.context);
            // Falls from the widest component down, so a Vector3 writes out[2], out[1] and out[0],
            // and nothing beyond the value's own size is touched.
            switch (clock.kind) {
            case ValueKind::Color:
                out[3] = c.from[3] + (c.to[3] - c.from[3]) * e;
                [[fallthrough]];
            case ValueKind::Vector3:
                out[2] = c.from[2] + (c.to[2] - c.from[2]) * e;
                [[fallthrough]];
            case ValueKind::Vector2:
                out[1] = c.from[1] + (c.to[1] - c.from[1]) * e;
                [[fallthrough]];
            default:
                out[0] = c.from[0] + (c.to[0] - c.from[0]) * e;
            }
            continue;
        }
        // All values are computed before the setter runs, as it may create tweens and move the
        // array that `c` refers to.
        const float v[4] = {c.from[0] + (c.to[0] - c.from[0]) * e, c.from[1] + (c.to[1] - c.from[1]) * e,
                            c.from[2] + (c.to[2] - c.from[2]) * e, c.from[3] + (c.to[3] - c.from[3]) * e};
        c.apply(c.context, v);
    }
}

// Puts one tween at a position measured from its own start and applies the result. Returns true
// while it keeps running, and false once it has ended or its owner is gone.
bool TweenManager::Goto(std::uint32_t index, float position) {
    Detail::TweenClock& c = _clocks[index];
    if (c.state != Running) return false;
    const Engine::Detail::LifeToken* life = _values[index].life;
    if (life && !life->alive) {
        EndTree(index);
        return false;
    }
    c.position = position;
    if (position < 0.0f) return true;
    if (c.kind == ValueKind::Sequence) return AdvanceSequence(index, position);
    if (!(c.flags & Started)) {
        StartTween(index);
        // The reader called by StartTween may have killed this tween.
        if (_clocks[index].state != Running) return false;
    }
    const Detail::TweenClock& t = _clocks[index];
    // A zero duration, and the infinite position a finishing sequence passes down, both fail the
    // comparison and give 1.
    float p = position < t.duration ? position * t.inverseDuration : 1.0f;
    if (p >= 1.0f) {
        ApplyEnd(index);
        End(index, true);
        return false;
    }
    ApplyValue(index, Detail::EvaluateClamped(t.ease, p, SlotAt(index).easeParams));
    return true;
}

bool TweenManager::AdvanceSequence(std::uint32_t index, float position) {
    // Set before any child runs, so Place refuses additions from callbacks while the loop walks
    // the list. With children at 0 (length 1) and 1 (length 0.5), a jump to 1.2 ends the first and
    // puts the second at local time 0.2, which is progress 0.4.
    _clocks[index].flags |= Started;
    // At the end every child is driven past its own end, whatever rounding start + duration had.
    const bool finishing = position >= _clocks[index].duration;
    // Children are sorted by start, so every tween a long frame jumps over still gets its end value and
    // its completion, in timeline order.
    for (std::size_t j = 0; j < SlotAt(index).children.size(); ++j) {
        Child child = SlotAt(index).children[j];
        // Infinity also reaches through nested sequences, since it is past any duration they have.
        float local = finishing ? std::numeric_limits<float>::infinity() : position - child.start;
        if (local < 0.0f) break;
        // This child ended on an earlier pass and must not complete twice.
        if (_clocks[child.index].state != Running) continue;
        Goto(child.index, local);
        if (_clocks[index].state != Running) return false; // a callback ended the sequence
    }
    if (finishing) {
        End(index, true);
        return false;
    }
    return true;
}

// Only the first call for a running tween has an effect. State, history and generation are updated
// before the callback, so code inside it already sees the handle as inactive and complete.
void TweenManager::End(std::uint32_t index, bool completed) {
    Detail::TweenClock& c = _clocks[index];
    if (c.state != Running) return;
    Slot& s = SlotAt(index);
    c.state = completed ? Completed : Killed;
    // The history keeps one bit per generation, modulo 64; IsComplete reads it back.
    std::uint64_t bit = std::uint64_t{1} << (s.generation & 63);
    s.completedHistory = completed ? (s.completedHistory | bit) : (s.completedHistory & ~bit);
    if (++s.generation == 0) s.generation = 1;
    if (s.parent == 0) _rootsDirty = true;
    if (completed && s.onComplete) {
        // Moved out first because the callback may kill other tweens and trigger Compact, which
        // would release this slot and clear the function while it runs.
        std::function<void()> callback = std::move(s.onComplete);
        s.onComplete = nullptr;
        RunCallback(callback);
    } else {
        s.onComplete = nullptr;
    }
}

// Kills a tween and all it holds without running completion callbacks, since End discards them
// when `completed` is false.
void TweenManager::EndTree(std::uint32_t index) {
    End(index, false);
    if (_clocks[index].kind != ValueKind::Sequence) return;
    for (std::size_t j = 0; j < SlotAt(index).children.size(); ++j)
        EndTree(SlotAt(index).children[j].index);
}

// Completing a tween whose owner is gone becomes a silent kill, as there is nothing left to write
// to.
void TweenManager::KillTween(std::uint32_t index, bool complete) {
    const Detail::TweenClock& c = _clocks[index];
    const Engine::Detail::LifeToken* life = _values[index].life;
    if (!complete || (life && !life->alive)) {
        EndTree(index);
        return;
    }
    if (c.kind == ValueKind::Sequence) {
        // Moving to the full duration finishes the children in timeline order with their end
        // values and callbacks, even if the sequence was still waiting out a delay.
        AdvanceSequence(index, std::max(0.0f, c.duration));
        if (_clocks[index].state == Running) End(index, true);
        return;
    }
    // The start is needed even when jumping to the end: a punch finishes on its base, which
    // StartTween captures.
    if (!(c.flags & Started)) {
        StartTween(index);
        if (_clocks[index].state != Running) return;
    }
    ApplyEnd(index);
    End(index, true);
}

// Exceptions stop here, so one failing callback does not cut short the update or the rest of a
// sequence.
void TweenManager::RunCallback(std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error("A tween's completion callback failed: {}", e.what());
    } catch (...) {
        Log::Error("A tween's completion callback failed with an unknown exception");
    }
}

// Must not run during an update; callers test `_updating` first. With roots 3 (running), 5
// (ended), 7 (nested) and 8 (running), the list becomes 3, 8 and only 5 is released.
void TweenManager::Compact() {
    if (!_rootsDirty) return;
    _rootsDirty = false;
    // Pass 1 drops every entry that no longer runs by itself; pass 2 frees the ended ones. Nested tweens
    // belong to their sequence and are freed with it, so no stale entry can outlive its slot.
    std::size_t write = 0;
    for (std::size_t read = 0; read < _roots.size(); ++read) {
        std::uint32_t index = _roots[read];
        const Detail::TweenClock& c = _clocks[index];
        if (c.state == Running && !(c.flags & Nested))
            _roots[write++] = index;
        else if (!(c.flags & Nested) && c.state != Free)
            _releaseScratch.push_back(index);
    }
    _roots.resize(write);
    for (std::uint32_t index : _releaseScratch)
        Release(index);
    _releaseScratch.clear();
}

// Children of sequences are passed over, even when their own target matches, and are not counted.
int TweenManager::KillAll(const void* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    const std::size_t count = _roots.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t index = _roots[i];
        const Detail::TweenClock& c = _clocks[index];
        if (c.state != Running || (c.flags & Nested) || SlotAt(index).target != target) continue;
        KillTween(index, complete);
        ++killed;
    }
    if (!_updating) Compact();
    return killed;
}

// Stops everything without end values or callbacks; children are reached through their sequences.
// During an update the slots are released when that update finishes.
void TweenManager::Clear() {
    for (std::size_t i = 0; i < _roots.size(); ++i) {
        std::uint32_t index = _roots[i];
        if (_clocks[index].state == Running && !(_clocks[index].flags & Nested)) EndTree(index);
    }
    if (!_updating) Compact();
}

// ---------------------------------------------------------------------------------------------------
// Handle operations

void TweenManager::SetDelay(const TweenHandle& h, float seconds) {
    if (!Valid(h)) return;
    Slot& s = SlotAt(h._index);
    if (s.parent != 0) {
        Log::Warning(
            "SetDelay on a tween inside a sequence has no effect: its place was fixed when it joined");
        return;
    }
    seconds = SanitizeSeconds(seconds, "delay");
    // Only the difference from the old delay is applied, so time already elapsed is kept. A new
    // tween with delay 0.5 starts at -0.5; changing the delay to 0.2 adds 0.3 and leaves it at
    // -0.2.
    _clocks[h._index].position += s.delay - seconds;
    s.delay = seconds;
}

void TweenManager::SetEase(const TweenHandle& h, Ease ease, float overshoot, float period) {
    if (!Valid(h) || _clocks[h._index].kind == ValueKind::Sequence) return;
    if (static_cast<int>(ease) >= EaseCount) {
        Log::Warning("SetEase: {} is not an easing kind; keeping {}", static_cast<int>(ease),
                     ToString(_clocks[h._index].ease));
        return;
    }
    _clocks[h._index].ease = ease;
    SlotAt(h._index).easeParams = Sanitize(ease, {overshoot, period});
}

// Has no effect on a tween inside a sequence, whose position comes from the sequence's clock.
void TweenManager::SetUpdate(const TweenHandle& h, bool unscaled) {
    if (!Valid(h)) return;
    auto& flags = _clocks[h._index].flags;
    flags = unscaled ? (flags | Unscaled) : (flags & ~Unscaled);
}

void TweenManager::SetOnComplete(const TweenHandle& h, std::function<void()> callback) {
    if (Valid(h)) SlotAt(h._index).onComplete = std::move(callback);
}

// A rotation also accepts a Vector3 as Euler angles, and a punch accepts one as its base. Except
// for a punch base, `value` must point to four floats, whatever the kind.
void TweenManager::SetFrom(const TweenHandle& h, ValueKind given, const float* value) {
    if (!Valid(h)) return;
    Detail::TweenClock& clock = _clocks[h._index];
    Detail::TweenValues& c = _values[h._index];
    const ValueKind kind = clock.kind;
    bool euler = kind == ValueKind::Rotation && given == ValueKind::Vector3;
    bool base = kind == ValueKind::Punch && given == ValueKind::Vector3;
    if (kind != given && !euler && !base) {
        Log::Error("From: a {} tween cannot start from a {} value; the start was not changed", KindName(kind),
                   KindName(given));
        return;
    }
    if (euler) {
        Quaternion q = EulerToQuaternion({value[0], value[1], value[2]});
        c.from[0] = q.x, c.from[1] = q.y, c.from[2] = q.z, c.from[3] = q.w;
    } else {
        std::memcpy(c.from, value, sizeof(float) * (base ? 3 : 4));
    }
    // Keeps StartTween from replacing this start with the target's current value.
    clock.flags |= HasFrom;
    if (c.life && !c.life->alive) return;
    // The start is written at once, so the target shows it during a delay and not only when the
    // tween begins. For a punch the fourth float is zeroed, since from[3] holds a setting.
    float v[4] = {c.from[0], c.from[1], c.from[2], base ? 0.0f : c.from[3]};
    Write(c, kind, v);
}

bool TweenManager::Place(const TweenHandle& sequence, const TweenHandle& tween, int how, float at) {
    static const char* const names[] = {"Join", "Append", "Insert"};
    const char* op = names[how];
    if (!Valid(sequence) || _clocks[sequence._index].kind != ValueKind::Sequence) {
        Log::Warning("Sequence.{}: the sequence is no longer active; nothing was added", op);
        return false;
    }
    Detail::TweenClock& seq = _clocks[sequence._index];
    Slot& ss = SlotAt(sequence._index);
    if (seq.flags & Started) {
        Log::Warning("Sequence.{}: the sequence has already started; tweens are added before it starts", op);
        return false;
    }
    // The outer sequence took this one's duration when it joined, so later growth would leave the
    // outer duration too short. The check also rules out cycles, because a sequence that is inside
    // another can no longer receive tweens.
    if (ss.parent != 0) {
        Log::Warning("Sequence.{}: the sequence is inside another sequence; build it before joining it", op);
        return false;
    }
    if (tween._manager != _serial || !Valid(tween)) {
        Log::Warning("Sequence.{}: the tween is no longer active; nothing was added", op);
        return false;
    }
    if (tween._index == sequence._index) {
        Log::Warning("Sequence.{}: a sequence cannot hold itself", op);
        return false;
    }
    Slot& ts = SlotAt(tween._index);
    Detail::TweenClock& t = _clocks[tween._index];
    if (ts.parent != 0) {
        Log::Warning("Sequence.{}: the tween is already inside a sequence", op);
        return false;
    }
    // A tween of length 1 appended first starts at 0. Joining one with delay 0.25 and length 2
    // starts it at 0.25 and makes the sequence 2.25 long, which is where the next append begins. A
    // negative or NaN `at` counts as 0.
    float base = how == PlaceJoin ? ss.lastPlaced : how == PlaceAppend ? seq.duration : std::max(0.0f, at);
    float start = base + ts.delay;
    // Clearing Started makes a tween that was already running begin again and, without an explicit
    // start, sample its target afresh. Unscaled goes because the sequence's clock now decides. The
    // delay is already part of `start`, so the position returns to 0.
    t.flags = static_cast<std::uint8_t>((t.flags | Nested) & ~(Started | Unscaled));
    t.position = 0;
    ts.parent = sequence._index + 1;
    auto& children = ss.children;
    // upper_bound puts a tween after others with the same start, so equal starts run in the order
    // they were added. AdvanceSequence depends on this sorting to stop early.
    auto where = std::upper_bound(children.begin(), children.end(), start,
                                  [](float s, const Child& c) { return s < c.start; });
    children.insert(where, Child{tween._index, start});
    seq.duration = std::max(seq.duration, start + t.duration);
    ss.lastPlaced = start;
    _rootsDirty = true; // the tween's own entry in the update list is dropped at the next compaction
    return true;
}

// ---------------------------------------------------------------------------------------------------
// TweenHandle and Sequence

namespace {
// NaN marks a parameter the caller did not give, and is passed on to Sanitize like any other
// value.
constexpr float DefaultParam = std::numeric_limits<float>::quiet_NaN();
}

// The chaining setters do nothing on a handle whose manager or tween is gone, and still return the
// handle so that a chain can go on.
TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (auto* m = Manager()) m->SetDelay(*this, seconds);
    return *this;
}
TweenHandle TweenHandle::SetEase(Ease ease) const {
    return SetEase(ease, DefaultParam, DefaultParam);
}
TweenHandle TweenHandle::SetEase(Ease ease, float overshoot) const {
    return SetEase(ease, overshoot, DefaultParam);
}
TweenHandle TweenHandle::SetEase(Ease ease, float overshoot, float period) const {
    if (auto* m = Manager()) m->SetEase(*this, ease, overshoot, period);
    return *this;
}
TweenHandle TweenHandle::SetUpdate(bool unscaled) const {
    if (auto* m = Manager()) m->SetUpdate(*this, unscaled);
    return *this;
}
TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (auto* m = Manager()) m->SetOnComplete(*this, std::move(callback));
    return *this;
}
TweenHandle TweenHandle::From(float value) const {
    // The unused components are zeroed because SetFrom copies four floats for this kind.
    float v[4] = {value, 0, 0, 0};
    if (auto* m = Manager()) m->SetFrom(*this, ValueKind::Float, v);
    return *this;
}
TweenHandle TweenHandle::From(const Vector2& value) const {
    float v[4] = {value.x, value.y, 0, 0};
    if (auto* m = Manager()) m->SetFrom(*this, ValueKind::Vector2, v);
    return *this;
}
TweenHandle TweenHandle::From(const Vector3& value) const {
    float v[4] = {value.x, value.y, value.z, 0};
    if (auto* m = Manager()) m->SetFrom(*this, ValueKind::Vector3, v);
    return *this;
}
TweenHandle TweenHandle::From(const Color& value) const {
    float v[4] = {value.r, value.g, value.b, value.a};
    if (auto* m = Manager()) m->SetFrom(*this, ValueKind::Color, v);
    return *this;
}

// Children cannot be killed one by one. During an update the slot is released when that update
// finishes.
void TweenHandle::Kill(bool complete) const {
    TweenManager* m = Manager();
    if (!m || !m->Valid(*this)) return;
    if (m->SlotAt(_index).parent != 0) {
        Log::Warning("Kill on a tween inside a sequence has no effect; kill its sequence instead");
        return;
    }
    m->KillTween(_index, complete);
    if (!m->_updating) m->Compact();
}

bool TweenHandle::IsActive() const {
    TweenManager* m = Manager();
    return m && m->Valid(*this);
}

// Works after the tween has ended and its slot has been reused. A handle of generation 5 on a slot
// now at 7 has age 2 and reads bit 5. Beyond 64 generations that bit belongs to a later occupant,
// so the answer is false; age 0 means the tween has not ended.
bool TweenHandle::IsComplete() const {
    TweenManager* m = Manager();
    if (!m || _index >= m->_clocks.size()) return false;
    const auto& s = m->SlotAt(_index);
    std::uint32_t age = s.generation - _generation; // occupants since this one
    if (age == 0 || age > 64) return false;
    return (s.completedHistory >> (_generation & 63)) & 1;
}

bool TweenHandle::IsSequence() const {
    TweenManager* m = Manager();
    return m && m->Valid(*this) && m->_clocks[_index].kind == ValueKind::Sequence;
}

float TweenHandle::Duration() const {
    TweenManager* m = Manager();
    return m && m->Valid(*this) ? m->_clocks[_index].duration : 0.0f;
}

// Negative positions are remaining delay and are reported as 0, as is a tween that has ended.
float TweenHandle::Elapsed() const {
    TweenManager* m = Manager();
    return m && m->Valid(*this) ? std::max(0.0f, m->_clocks[_index].position) : 0.0f;
}

// The warning here covers a missing manager; a sequence that has ended while its manager lives is
// reported by Place.
Sequence Sequence::Join(const TweenHandle& tween) const {
    if (auto* m = Manager())
        m->Place(*this, tween, PlaceJoin, 0);
    else
        Log::Warning("Sequence.Join: the sequence is no longer active; nothing was added");
    return *this;
}
Sequence Sequence::Append(const TweenHandle& tween) const {
    if (auto* m = Manager())
        m->Place(*this, tween, PlaceAppend, 0);
    else
        Log::Warning("Sequence.Append: the sequence is no longer active; nothing was added");
    return *this;
}
Sequence Sequence::Insert(float at, const TweenHandle& tween) const {
    if (auto* m = Manager())
        m->Place(*this, tween, PlaceInsert, at);
    else
        Log::Warning("Sequence.Insert: the sequence is no longer active; nothing was added");
    return *this;
}
// Wraps the result as a Sequence again, so Join, Append and Insert stay available in a chain.
Sequence Sequence::SetDelay(float seconds) const {
    return Sequence(TweenHandle::SetDelay(seconds));
}
Sequence Sequence::SetUpdate(bool unscaled) const {
    return Sequence(TweenHandle::SetUpdate(unscaled));
}
Sequence Sequence::OnComplete(std::function<void()> callback) const {
    return Sequence(TweenHandle::OnComplete(std::move(callback)));
}

} // namespace Engine::Tween
