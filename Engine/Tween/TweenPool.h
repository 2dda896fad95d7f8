#pragma once
// The tween pool's layout and the helpers its sources share. Private to Engine/Tween: nothing outside
// includes it.
#include "Engine/Tween/TweenManager.h"

#include <cstring>
#include <vector>

namespace Engine::Tween {

namespace Detail {

// The per-frame part of a tween is split in two dense arrays: the clock (16 bytes, read and written every
// frame) and the values (read only while running). Updating tens of thousands of tweens is bound by the
// bytes it moves, and the write-back of the positions then touches only the clocks.
struct TweenClock {
    float position; // seconds since the start; negative while the delay runs
    float duration;
    float inverseDuration; // 0 for a zero duration
    Ease ease;
    ValueKind kind;
    std::uint8_t flags;
    std::uint8_t state;
};
static_assert(sizeof(TweenClock) == 16);

struct TweenValues {
    float from[4];
    float to[4];
    ApplyFn apply;
    void* context;
    const Engine::Detail::LifeToken* life;
};

// Lanes: the update list is cut into stretches of LaneSize roots. A stretch made only of started, running
// floats written in place (no setter, no owner: writing them runs no user code) is copied into a lane:
// structure-of-arrays, regrouped by curve (creation order kept within a curve), so each curve runs one
// vectorised loop over contiguous data. It is built once and kept while nothing in it changes. A stretch
// with anything else (a setter, a tween starting or waiting out its delay, two tweens of one float on
// different curves), or in a frame where one of its tweens reaches its end, runs tween by tween.
inline constexpr std::size_t LaneSize = 4096;
// One group per kind and one for kinds run by the scalar curve (see HasLaneForm), for each clock (scaled,
// then unscaled).
inline constexpr int KindGroups = EaseCount + 1;
inline constexpr int ScalarGroup = EaseCount;
inline constexpr int LaneGroups = 2 * KindGroups;

struct LaneState {
    // Dirty: the clocks hold the positions, and the stretch is tried again at the next update (a scan
    // that stops at the first tween it cannot take costs less than running the stretch tween by tween).
    enum : std::uint8_t { Dirty, Built };
    std::uint8_t state = Dirty;
    std::uint32_t frames = 0; // run since it was built
    double advanced[2] = {};  // seconds run since it was built, on each clock
    float remaining = 0;      // the least time any of its tweens had left when it was built
    float maxDuration = 0;
    std::uint16_t group[LaneGroups + 1] = {}; // where each group's tweens start in the lane
};
static_assert(LaneSize <= 65535);

// Lane i holds entries [i * LaneSize, i * LaneSize + its count).
struct TweenLanes {
    std::vector<LaneState> lanes;
    int built = 0; // lanes in the Built state
    std::vector<float> position, inverse, from, delta, a, b, c;
    std::vector<float*> out;
    std::vector<std::uint32_t> slot;
    std::vector<float*> seen; // open-addressing table for finding two tweens of one float
};

} // namespace Detail

struct TweenManager::Child {
    std::uint32_t index;
    float start;
};
struct TweenManager::Slot {
    std::uint32_t generation = 1;
    std::uint64_t completedHistory = 0; // bit (generation % 64): that occupant completed
    std::uint32_t parent = 0;           // 1 + index of the sequence holding it; 0 when by itself
    std::uint32_t rootAt = 0;           // its place in the update list while it is there
    std::uint32_t lane = 0;             // its entry in a built lane
    float delay = 0;
    float lastPlaced = 0; // sequences: start of the tween placed last
    EaseParams easeParams;
    const void* target = nullptr;
    std::shared_ptr<Engine::Detail::LifeToken> life;
    Detail::ReadFn read = nullptr;
    Detail::DestroyFn destroyStorage = nullptr;
    Callback onComplete;
    std::vector<Child> children;
    alignas(std::max_align_t) unsigned char storage[Detail::InlineCallableSize];
};

// Called on every change to a tween, so the common cases (no lane there, or one not built) stay cheap.
inline void TweenManager::MarkLaneDirty(std::size_t lane) {
    if (!_lanes || lane >= _lanes->lanes.size()) return;
    Detail::LaneState& g = _lanes->lanes[lane];
    if (g.state != Detail::LaneState::Built) return;
    FlushLane(lane);
    g.state = Detail::LaneState::Dirty;
    --_lanes->built;
}

inline void TweenManager::GrowLanes(std::size_t roots) {
    if (!_lanes || _lanes->position.size() < roots) GrowLaneArrays(roots);
}

inline TweenManager::Slot& TweenManager::SlotAt(std::uint32_t index) {
    return _slots[index >> ChunkShift][index & ChunkMask];
}
inline const TweenManager::Slot& TweenManager::SlotAt(std::uint32_t index) const {
    return _slots[index >> ChunkShift][index & ChunkMask];
}

inline void TweenManager::Touch(std::uint32_t index) {
    if (!_lanes || _lanes->built == 0) return;
    const std::uint32_t at = SlotAt(index).rootAt;
    if (at < _roots.size() && _roots[at] == index) MarkLaneDirty(at / Detail::LaneSize);
}

namespace Pool {

// PlainFloat: a float written in place with no owner to outlive, so writing it runs no user code and
// needs no liveness check.
enum Flags : std::uint8_t { Unscaled = 1, Started = 2, HasFrom = 4, Nested = 8, PlainFloat = 16 };
enum State : std::uint8_t { Free = 0, Running = 1, Completed = 2, Killed = 3 };

enum Placement { PlaceJoin, PlaceAppend, PlaceInsert };

using Detail::KindGroups;
using Detail::LaneGroups;
using Detail::LaneSize;
using Detail::ScalarGroup;

// Every live manager, the newest last.
std::vector<TweenManager*>& Registry();

// A duration or delay, or 0 (with a warning naming `what`) when it is negative or not finite.
float SanitizeSeconds(float seconds, const char* what);

const char* KindName(ValueKind k);

// How many floats a value kind writes.
inline int Width(ValueKind k) {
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
    if (c.apply)
        c.apply(c.context, v);
    else if (c.context)
        std::memcpy(c.context, v, sizeof(float) * Width(kind));
}

} // namespace Pool

} // namespace Engine::Tween
