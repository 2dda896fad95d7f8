// Lanes: building them from the update list, running them, handing their positions back.
#include "Engine/Tween/FastEase.h"
#include "Engine/Tween/TweenPool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace Engine::Tween {

using namespace Pool;

namespace Detail {

LaneParams LaneParamsOf(Ease ease, const EaseParams& params) {
    switch (ease) {
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic: {
        const float a = std::fmax(params.overshoot, 1.0f);
        return {a, 1.0f / params.period, ElasticShift(a, params.period)};
    }
    default:
        return {params.overshoot, 0.0f, 0.0f};
    }
}

bool HasLaneForm(Ease ease, const EaseParams& params) {
    if (ease >= Ease::Flash) return false;
    if (ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic)
        return params.period >= 0.05f && params.overshoot < 1e6f;
    return true;
}

} // namespace Detail

namespace {

// For GCC's vectoriser: O3 (at O2 it vectorises only very cheap loops); no trapping maths, without
// which it turns no comparison into a select and so gives up on every loop with a clamp or a choice of
// arc; no errno, so square roots of the circular kinds (never negative here) vectorise. Nothing here
// reads the floating-point flags or errno. (Clang has no such attribute and vectorises these at O2.)
// Everything the loop calls must be always_inline or a builtin: GCC does not inline plain inline
// functions into a function whose options differ.
#if defined(__clang__)
#define VENNOR_LANE_LOOP
#else
#define VENNOR_LANE_LOOP [[gnu::optimize("O3", "no-trapping-math", "no-math-errno")]]
#endif

// Tweens eased per call of a kind's loop: the eased values wait in a buffer on the stack (in the first
// level cache) until they are written through the tweens' pointers, which no vector loop can do.
constexpr int LaneChunk = 256;

using LaneLoop = void (*)(float dt, float* position, const float* inverse, const float* from,
                          const float* delta, const float* a, const float* b, const float* c, float* value,
                          int n);

template <Ease E>
VENNOR_LANE_LOOP void RunKind(float dt, float* __restrict position, const float* __restrict inverse,
                              const float* __restrict from, const float* __restrict delta,
                              const float* __restrict a, const float* __restrict b, const float* __restrict c,
                              float* __restrict value, int n) {
    for (int i = 0; i < n; ++i) {
        const float p = position[i] + dt;
        position[i] = p;
        const float x = p * inverse[i];
        const float t = 1.0f < x ? 1.0f : x; // rounding may pass 1
        value[i] = from[i] + delta[i] * Detail::FastCurve<E>(t, a[i], b[i], c[i]);
    }
}

template <int... I> constexpr auto MakeLoops(std::integer_sequence<int, I...>) {
    return std::array<LaneLoop, sizeof...(I)>{&RunKind<static_cast<Ease>(I)>...};
}
// Indexed by group; the scalar group has no loop of its own.
constexpr auto Loops = MakeLoops(std::make_integer_sequence<int, EaseCount>{});

// Writes the eased values through the tweens' pointers, four at a time: the loads of the next pointers
// overlap the stores.
void Scatter(const float* value, float* const* out, int n) {
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        float* o0 = out[j];
        float* o1 = out[j + 1];
        float* o2 = out[j + 2];
        float* o3 = out[j + 3];
        *o0 = value[j];
        *o1 = value[j + 1];
        *o2 = value[j + 2];
        *o3 = value[j + 3];
    }
    for (; j < n; ++j)
        *out[j] = value[j];
}

int GroupOf(const Detail::TweenClock& c, const EaseParams& params) {
    const int kind = Detail::HasLaneForm(c.ease, params) ? static_cast<int>(c.ease) : ScalarGroup;
    return (c.flags & Unscaled) ? KindGroups + kind : kind;
}

std::size_t SeenSlot(const float* p, std::size_t mask) {
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p) >> 2) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 40) & mask;
}

} // namespace

// The arrays grow with the update list (doubling), so a few tweens cost little and a warm pool allocates
// nothing.
void TweenManager::GrowLaneArrays(std::size_t roots) {
    if (!_lanes) _lanes = std::make_unique<Detail::TweenLanes>();
    Detail::TweenLanes& l = *_lanes;
    const std::size_t lanes = (roots + LaneSize - 1) / LaneSize;
    if (l.lanes.size() < lanes) l.lanes.resize(lanes);
    if (l.position.size() >= roots) return;
    const std::size_t entries =
        std::max(roots, std::min(std::max<std::size_t>(2 * l.position.size(), 64), lanes * LaneSize));
    for (auto* v : {&l.position, &l.inverse, &l.from, &l.delta, &l.a, &l.b, &l.c})
        v->resize(entries);
    l.out.resize(entries);
    l.slot.resize(entries);
    l.seen.resize(std::bit_ceil(2 * std::min(entries, LaneSize))); // at most half full
}

float TweenManager::PositionOf(std::uint32_t index) const {
    const Slot& s = SlotAt(index);
    if (_lanes && s.parent == 0 && s.rootAt < _roots.size() && _roots[s.rootAt] == index) {
        const std::size_t lane = s.rootAt / LaneSize;
        if (lane < _lanes->lanes.size() && _lanes->lanes[lane].state == Detail::LaneState::Built)
            return _lanes->position[s.lane];
    }
    return _clocks[index].position;
}

void TweenManager::FlushLane(std::size_t lane) {
    Detail::TweenLanes& l = *_lanes;
    const std::size_t base = lane * LaneSize;
    const std::size_t count = l.lanes[lane].group[LaneGroups];
    for (std::size_t k = base; k < base + count; ++k)
        _clocks[l.slot[k]].position = l.position[k];
}

bool TweenManager::BuildLane(std::size_t lane, std::size_t end) {
    Detail::TweenLanes& l = *_lanes;
    Detail::LaneState& g = l.lanes[lane];
    if (g.state == Detail::LaneState::Built) return true;
    const std::size_t begin = lane * LaneSize;
    int counts[LaneGroups] = {};
    float remaining = std::numeric_limits<float>::infinity(), maxDuration = 0.0f;
    constexpr std::uint8_t needed = PlainFloat | Started;
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint32_t index = _roots[i];
        const Detail::TweenClock& c = _clocks[index];
        if (c.state != Running || (c.flags & Nested)) continue;
        if ((c.flags & needed) != needed || !(c.position >= 0.0f) || !(c.duration > 0.0f)) return false;
        ++counts[GroupOf(c, SlotAt(index).easeParams)];
        remaining = std::min(remaining, c.duration - c.position);
        maxDuration = std::max(maxDuration, c.duration);
    }
    int groups = 0;
    g.group[0] = 0;
    for (int k = 0; k < LaneGroups; ++k) {
        groups += counts[k] > 0;
        g.group[k + 1] = static_cast<std::uint16_t>(g.group[k] + counts[k]);
    }
    // Regrouped, two tweens of one float would no longer write in creation order: such a stretch runs
    // tween by tween. (Within one group the order is kept, so a single curve needs no check.)
    if (groups > 1) {
        std::fill(l.seen.begin(), l.seen.end(), nullptr);
        const std::size_t mask = l.seen.size() - 1;
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t index = _roots[i];
            const Detail::TweenClock& c = _clocks[index];
            if (c.state != Running || (c.flags & Nested)) continue;
            auto* out = static_cast<float*>(_values[index].context);
            std::size_t at = SeenSlot(out, mask);
            while (l.seen[at] && l.seen[at] != out)
                at = (at + 1) & mask;
            if (l.seen[at] == out) return false;
            l.seen[at] = out;
        }
    }
    int cursor[LaneGroups];
    for (int k = 0; k < LaneGroups; ++k)
        cursor[k] = g.group[k];
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint32_t index = _roots[i];
        const Detail::TweenClock& c = _clocks[index];
        if (c.state != Running || (c.flags & Nested)) continue;
        Slot& s = SlotAt(index);
        const std::size_t k = begin + static_cast<std::size_t>(cursor[GroupOf(c, s.easeParams)]++);
        const Detail::TweenValues& v = _values[index];
        const Detail::LaneParams p = Detail::LaneParamsOf(c.ease, s.easeParams);
        l.position[k] = c.position;
        l.inverse[k] = c.inverseDuration;
        l.from[k] = v.from[0];
        l.delta[k] = v.to[0] - v.from[0];
        l.a[k] = p.a;
        l.b[k] = p.b;
        l.c[k] = p.c;
        l.out[k] = static_cast<float*>(v.context);
        l.slot[k] = index;
        s.lane = static_cast<std::uint32_t>(k);
    }
    g.state = Detail::LaneState::Built;
    ++l.built;
    g.frames = 0;
    g.advanced[0] = g.advanced[1] = 0.0;
    g.remaining = remaining;
    g.maxDuration = maxDuration;
    return true;
}

// Nothing in the lane may reach its end this frame: those run tween by tween, with their completions in
// order. Positions add up in float, so the margin allows half a unit in the last place of the longest
// duration for every frame run (four times over).
bool TweenManager::LaneRunsWhole(std::size_t lane, const float* dt) const {
    const Detail::LaneState& g = _lanes->lanes[lane];
    const double slack =
        (static_cast<double>(g.frames) + 2.0) * 2.4e-7 * (static_cast<double>(g.maxDuration) + 1.0);
    for (int clock = 0; clock < 2; ++clock) {
        const bool used = g.group[(clock + 1) * KindGroups] > g.group[clock * KindGroups];
        if (used &&
            !(g.advanced[clock] + static_cast<double>(dt[clock]) < static_cast<double>(g.remaining) - slack))
            return false;
    }
    return true;
}

void TweenManager::RunLane(std::size_t lane, const float* dt) {
    Detail::TweenLanes& l = *_lanes;
    Detail::LaneState& g = l.lanes[lane];
    const std::size_t base = lane * LaneSize;
    float value[LaneChunk];
    for (int clock = 0; clock < 2; ++clock) {
        const int first = clock * KindGroups;
        const float step = dt[clock];
        for (int k = 0; k < EaseCount; ++k) {
            for (std::size_t at = base + g.group[first + k], end = base + g.group[first + k + 1]; at < end;
                 at += LaneChunk) {
                const int n = static_cast<int>(std::min<std::size_t>(LaneChunk, end - at));
                Loops[static_cast<std::size_t>(k)](step, &l.position[at], &l.inverse[at], &l.from[at],
                                                   &l.delta[at], &l.a[at], &l.b[at], &l.c[at], value, n);
                Scatter(value, &l.out[at], n);
            }
        }
        for (std::size_t at = base + g.group[first + ScalarGroup], end = base + g.group[first + KindGroups];
             at < end; ++at) {
            const std::uint32_t index = l.slot[at];
            const float p = l.position[at] + step;
            l.position[at] = p;
            const float t = std::min(p * l.inverse[at], 1.0f);
            *l.out[at] = l.from[at] + l.delta[at] * Detail::EvaluateClamped(_clocks[index].ease, t,
                                                                            SlotAt(index).easeParams);
        }
        g.advanced[clock] += static_cast<double>(step);
    }
    ++g.frames;
    _lastLaneCount += g.group[LaneGroups];
}

} // namespace Engine::Tween
