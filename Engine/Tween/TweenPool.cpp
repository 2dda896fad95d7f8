// The tween pool: the registry of managers, slots and their free ring, creating and releasing tweens.
#include "Engine/Tween/TweenPool.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine::Tween {

using namespace Pool;

namespace Pool {

// Owns the storage behind tween handles. Creating a tween takes the oldest index from the free
// ring, fills its clock, values and slot in Activate, and appends the index to the update list. A
// tween that ended stays in that list until Compact drops it and Release puts its index back at
// the ring's tail. A handle carries manager serial, index and generation, so it is looked up
// through the registry and checked, never dereferenced. The arrays may grow on any creation, while
// slots sit in fixed chunks and keep their addresses.
std::vector<TweenManager*>& Registry() {
    static std::vector<TweenManager*> managers;
    return managers;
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
    // Reached only for a value outside the enumerators, since the switch has no default.
    return "value";
}

float SanitizeSeconds(float seconds, const char* what) {
    // NaN and infinity fail the first test, so the comparison only ever sees finite numbers. -0.5
    // is logged and becomes 0.
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Warning("A tween's {} must be zero or more seconds; got {}, using 0", what, seconds);
    return 0.0f;
}

} // namespace Pool

namespace {
std::uint32_t NextSerial() {
    // Starts at 1 because a handle with manager 0 belongs to none.
    static std::uint32_t next = 1;
    return next++;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction, registry

TweenManager::TweenManager() : _serial(NextSerial()) {
    Registry().push_back(this);
}

TweenManager::~TweenManager() {
    // Storage is raw bytes, so the slot's own destructor would not end a getter and setter built
    // there. Free slots hold a null destroyStorage and are passed over.
    for (std::uint32_t i = 0; i < _clocks.size(); ++i) {
        Slot& s = SlotAt(i);
        s.onComplete = nullptr;
        if (s.destroyStorage) s.destroyStorage(s.storage);
        s.destroyStorage = nullptr;
    }
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

TweenManager* TweenManager::Current() {
    if (!Registry().empty()) return Registry().back();
    // The constructor registers the new manager, so once Get has made it, later calls return from
    // the line above.
    if (SystemRegistry::HasCurrent()) return &SystemRegistry::Current().Get<TweenManager>();
    return nullptr;
}

TweenManager* TweenManager::CurrentOrReport(const char* caller) {
    TweenManager* m = Current();
    if (!m)
        Log::Error("{}: no TweenManager exists; the engine runtime creates it, tests construct one", caller);
    return m;
}

TweenManager* TweenHandle::Manager() const {
    if (_manager == 0) return nullptr;
    // Compares serials rather than addresses: a handle to a destroyed manager resolves to null
    // even if a new manager occupies the same memory.
    for (TweenManager* m : Registry())
        if (m->_serial == _manager) return m;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Pool

void TweenManager::Reserve(int count) {
    GrowLanes(static_cast<std::size_t>(std::max(count, 0)));
    while (static_cast<int>(_clocks.size()) < count) {
        std::size_t old = _clocks.size();
        // The size stays a multiple of 256, which the chunk arithmetic in SlotAt relies on. From
        // an empty pool, Reserve(300) adds 256, then doubles to 512.
        std::size_t add = std::max<std::size_t>(1u << ChunkShift, old); // doubling, whole chunks
        _clocks.resize(old + add, Detail::TweenClock{});
        _values.resize(old + add, Detail::TweenValues{});
        for (std::size_t c = 0; c < add; c += (1u << ChunkShift))
            _slots.push_back(std::make_unique<Slot[]>(1u << ChunkShift));
        // Rebuild the free ring in order (oldest first), then the new slots.
        std::vector<std::uint32_t> ring(old + add);
        // On the first growth the ring is empty; the max keeps the modulo from dividing by zero.
        for (std::size_t i = 0; i < _freeCount; ++i)
            ring[i] = _free[(_freeHead + i) % std::max<std::size_t>(1, _free.size())];
        for (std::size_t i = 0; i < add; ++i)
            ring[_freeCount + i] = static_cast<std::uint32_t>(old + i);
        _free = std::move(ring);
        _freeHead = 0;
        _freeCount += add;
        // Every slot may end, or hand back a sequence's list, in one frame: room for that now, not then.
        _releaseScratch.reserve(_clocks.size());
        _spareChildren.reserve(_clocks.size());
    }
}

std::uint32_t TweenManager::Allocate() {
    // Asking for one more than the current size forces at least one growth step, so the ring is
    // not empty below.
    if (_freeCount == 0) Reserve(static_cast<int>(_clocks.size()) + 1);
    std::uint32_t index = _free[_freeHead];
    _freeHead = (_freeHead + 1) % _free.size();
    --_freeCount;
    return index;
}

// Frees a slot and, first, the whole tree of tweens it holds. Call it once per allocation: a
// second call would put the index in the ring twice and hand one slot to two tweens.
void TweenManager::Release(std::uint32_t index) {
    Slot& s = SlotAt(index);
    for (const Child& c : s.children)
        Release(c.index);
    s.children.clear();
    if (s.children.capacity() > 0) _spareChildren.push_back(std::move(s.children)); // for the next sequence
    // A moved-from vector's contents are unspecified, so it is cleared again before the slot is
    // reused.
    s.children.clear();
    s.onComplete = nullptr;
    s.life.reset();
    s.target = nullptr;
    s.read = nullptr;
    if (s.destroyStorage) {
        auto destroy = s.destroyStorage;
        // Cleared before the call so the stored callable cannot be destroyed twice.
        s.destroyStorage = nullptr;
        destroy(s.storage);
    }
    _clocks[index].state = Free;
    _values[index].life = nullptr;
    _free[(_freeHead + _freeCount) % _free.size()] = index;
    ++_freeCount;
}

void TweenManager::Activate(std::uint32_t index, ValueKind kind, const float* end, float duration,
                            Detail::Binding binding) {
    Slot& s = SlotAt(index);
    s.parent = 0;
    s.delay = 0;
    s.lastPlaced = 0;
    s.target = binding.target;
    s.life = std::move(binding.life);
    s.read = binding.read;
    s.children.clear();
    Detail::TweenValues& v = _values[index];
    std::memset(v.from, 0, sizeof v.from);
    // Copies all four floats whatever the kind, so `end` must point to four; CreateWith pads with
    // StoreAll. Null is what sequences pass.
    if (end)
        std::memcpy(v.to, end, sizeof v.to);
    else
        std::memset(v.to, 0, sizeof v.to);
    v.apply = binding.apply;
    v.context = binding.context;
    // A raw copy kept in the dense array; the slot's shared_ptr keeps the token alive, and Release
    // clears both.
    v.life = s.life.get();
    Detail::TweenClock& c = _clocks[index];
    c.position = 0;
    c.duration = SanitizeSeconds(duration, "duration");
    c.inverseDuration = c.duration > 0.0f ? 1.0f / c.duration : 0.0f;
    c.ease = kind == ValueKind::Punch ? Ease::Linear : _defaultEase;
    s.easeParams = DefaultParams(c.ease);
    c.kind = kind;
    // Assigning, not or-ing, also wipes the flags left by the slot's previous tween.
    c.flags = kind == ValueKind::Float && !v.apply && v.context && !v.life ? PlainFloat : 0;
    c.state = Running;
    s.rootAt = static_cast<std::uint32_t>(_roots.size());
    _roots.push_back(index);
    GrowLanes(_roots.size());
    // The new entry may fall in a stretch whose lane is already built without it. Entry 5000
    // belongs to lane 1, as a lane covers 4096.
    MarkLaneDirty(s.rootAt / LaneSize);
}

TweenHandle TweenManager::HandleOf(std::uint32_t index) const {
    TweenHandle h;
    h._manager = _serial;
    h._index = index;
    h._generation = SlotAt(index).generation;
    return h;
}

bool TweenManager::Valid(const TweenHandle& h) const {
    // The bounds test must come before SlotAt. A tween that has ended but is not yet released
    // already fails on its state.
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
    // Clamping would let NaN through, hence the finite test: NaN gives 1, 1.7 gives 1, -0.2 gives
    // 0. It travels as the fourth float of `to`.
    float values[4] = {punch.x, punch.y, punch.z,
                       std::clamp(std::isfinite(elasticity) ? elasticity : 1.0f, 0.0f, 1.0f)};
    std::uint32_t index = Allocate();
    Activate(index, ValueKind::Punch, values, duration, std::move(binding));
    // Must follow Activate, which zeroes `from`. The fourth float carries the vibrato, at least 1.
    _values[index].from[3] = static_cast<float>(std::max(1, vibrato));
    return HandleOf(index);
}

Sequence TweenManager::CreateSequence() {
    std::uint32_t index = Allocate();
    Activate(index, ValueKind::Sequence, nullptr, 0.0f, Detail::Binding{});
    return Sequence(HandleOf(index));
}

int TweenManager::ActiveCount() const {
    int n = 0;
    // Ended and nested entries can linger in the list until Compact, so its size would overcount.
    for (std::uint32_t i : _roots)
        if (_clocks[i].state == Running && !(_clocks[i].flags & Nested)) ++n;
    return n;
}

int TweenManager::PoolCapacity() const {
    return static_cast<int>(_clocks.size());
}

// Returns unconstructed bytes; the caller must build the object `destroy` expects there, as
// CreateWith does. The tween's context may point here because chunks never move.
void* TweenManager::InlineStorage(std::uint32_t index, Detail::DestroyFn destroy) {
    Slot& slot = SlotAt(index);
    slot.destroyStorage = destroy;
    return slot.storage;
}

void TweenManager::Compact() {
    if (!_rootsDirty) return;
    _rootsDirty = false;
    // Every entry from the first dropped one on moves: the lanes there give their positions back first.
    std::size_t first = 0;
    // Entries before the first dropped one keep their places, so whole lanes ahead of it stay
    // built. With the first drop at 5000, lane 0 is untouched and lanes from 1 on are flushed.
    while (first < _roots.size() && _clocks[_roots[first]].state == Running &&
           !(_clocks[_roots[first]].flags & Nested))
        ++first;
    for (std::size_t lane = first / LaneSize; lane * LaneSize < _roots.size(); ++lane)
        MarkLaneDirty(lane);
    // Pass 1 drops every entry that no longer runs by itself; pass 2 frees the ended ones. Nested tweens
    // belong to their sequence and are freed with it, so no stale entry can outlive its slot.
    std::size_t write = first;
    for (std::size_t read = first; read < _roots.size(); ++read) {
        std::uint32_t index = _roots[read];
        const Detail::TweenClock& c = _clocks[index];
        // `write` never passes `read`, so survivors slide down in place and keep their order;
        // rootAt must follow, since Touch finds the lane through it.
        if (c.state == Running && !(c.flags & Nested)) {
            SlotAt(index).rootAt = static_cast<std::uint32_t>(write);
            _roots[write++] = index;
        } else if (!(c.flags & Nested) && c.state != Free)
            _releaseScratch.push_back(index);
    }
    // The list is cut to the survivors before any slot is freed, so no index in it refers to a
    // freed slot.
    _roots.resize(write);
    for (std::uint32_t index : _releaseScratch)
        Release(index);
    _releaseScratch.clear();
}

} // namespace Engine::Tween
