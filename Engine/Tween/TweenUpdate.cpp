// Running tweens: the per-frame update, starting, easing and writing values, ending and killing.
#include "Engine/Tween/TweenPool.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace Engine::Tween {

using namespace Pool;

namespace {

// Tweens gathered before they are eased and written: several vector blocks, so a mix of kinds can be
// grouped by kind.
constexpr int UpdateBlock = 8 * Detail::EaseBlock;
static_assert(UpdateBlock % Detail::EaseBlock == 0 && UpdateBlock <= 65536);

// The fast update lane in one test of the clock's last four bytes (ease, kind, flags, state): a linear
// kind (Float to Color), started, not inside a sequence, running.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(Detail::TweenClock, ease) == 12 && offsetof(Detail::TweenClock, kind) == 13 &&
              offsetof(Detail::TweenClock, flags) == 14 && offsetof(Detail::TweenClock, state) == 15);
static_assert(static_cast<int>(ValueKind::Color) == 3);
constexpr std::uint32_t LaneMask = 0xFCu << 8 | std::uint32_t{Started | Nested} << 16 | 0xFFu << 24;
constexpr std::uint32_t LaneValue = std::uint32_t{Started} << 16 | std::uint32_t{Running} << 24;

inline bool InFastLane(const Detail::TweenClock& c) {
    std::uint32_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&c) + offsetof(Detail::TweenClock, ease),
                sizeof word);
    return (word & LaneMask) == LaneValue;
}

bool UsesParams(Ease e) {
    return e >= Ease::InElastic && e != Ease::InBounce && e != Ease::OutBounce && e != Ease::InOutBounce;
}

float SanitizeDelta(float dt) {
    return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

// Spherical interpolation that also extrapolates for easings that overshoot.
void Slerp(const float* a, const float* b, float t, float* out) {
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    float wa, wb;
    if (dot > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(std::clamp(dot, -1.0f, 1.0f));
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    float len = 0.0f;
    for (int i = 0; i < 4; ++i) {
        out[i] = wa * a[i] + wb * b[i];
        len += out[i] * out[i];
    }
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
    float firstPeak = 0.5f / swings;
    float envelope = p <= firstPeak ? 1.0f : (1.0f - p) / (1.0f - firstPeak);
    return wave * envelope;
}

} // namespace

void TweenManager::OnAfterUpdate() {
    Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

// ---------------------------------------------------------------------------------------------------
// Running

void TweenManager::StartTween(std::uint32_t index) {
    Detail::TweenClock& c = _clocks[index];
    c.flags |= Started;
    const ValueKind kind = c.kind;
    if (kind == ValueKind::Sequence) return;
    if (!(c.flags & HasFrom)) {
        Detail::ReadFn read = SlotAt(index).read;
        const Detail::TweenValues& values = _values[index];
        if (read || (!values.apply && values.context)) {
            float v[4] = {0, 0, 0, 0};
            if (read)
                read(values.context, v); // may run user code: fetch the values again afterwards
            else
                std::memcpy(v, values.context, sizeof(float) * Width(kind));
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

void TweenManager::Update(float scaledDt, float unscaledDt) {
    if (_updating) {
        Log::Error("TweenManager.Update was called from inside a tween update; the call was ignored");
        return;
    }
    scaledDt = SanitizeDelta(scaledDt);
    unscaledDt = SanitizeDelta(unscaledDt);
    struct Guard {
        TweenManager* m;
        ~Guard() {
            --m->_updating;
            m->Compact();
        }
    } guard{this};
    ++_updating;

    // Stretches of the update list that are lanes run one loop per curve; the others tween by tween.
    // Tweens created during this update are appended past `count` and wait for the next one.
    const std::size_t count = _roots.size();
    GrowLanes(count);
    _lastLaneCount = 0;
    const float dt[2] = {scaledDt, unscaledDt};
    for (std::size_t begin = 0; begin < count; begin += LaneSize) {
        const std::size_t lane = begin / LaneSize;
        const std::size_t end = std::min(begin + LaneSize, count);
        if (std::min(begin + LaneSize, _roots.size()) == end) { // nothing new inside it yet
            if (_lanes->lanes[lane].state == Detail::LaneState::Dirty) BuildLane(lane, end);
            if (_lanes->lanes[lane].state == Detail::LaneState::Built && LaneRunsWhole(lane, dt)) {
                RunLane(lane, dt);
                continue;
            }
        }
        MarkLaneDirty(lane); // its clocks take over again
        UpdateRange(begin, end, scaledDt, unscaledDt);
    }
}

void TweenManager::UpdateRange(std::size_t begin, std::size_t end, float scaledDt, float unscaledDt) {
    // Running linear tweens (nearly all of them) take the fast lane: their progress is gathered for a
    // block, eased for the whole block at once (vectorised when the block shares one curve), then written
    // to the targets. Anything else (a start, an end, a sequence, a rotation or punch) first writes out
    // the block so far, so targets are written in creation order.
    constexpr int Block = UpdateBlock;
    std::uint32_t pending[Block];
    Ease eases[Block];
    float progress[Block];
    int queued = 0;
    std::uint8_t plain = PlainFloat; // stays set while every tween of the block is a plain float
    const float dt[2] = {scaledDt, unscaledDt};
    static_assert(Unscaled == 1);

    // The arrays are reached through locals, fetched again after anything that may run user code (which
    // may create tweens and so grow them).
    const std::uint32_t* roots = _roots.data();
    Detail::TweenClock* clocks = _clocks.data();
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint32_t index = roots[i];
        Detail::TweenClock& c = clocks[index];
        if (InFastLane(c)) [[likely]] {
            const float position = c.position + dt[c.flags & Unscaled];
            c.position = position;
            if (position < 0.0f) continue; // a delay set after the start
            if (position < c.duration) {
                pending[queued] = index;
                eases[queued] = c.ease;
                progress[queued] = std::min(position * c.inverseDuration, 1.0f); // rounding may pass 1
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
            if (c.state != Running || (c.flags & Nested)) continue;
            c.position += dt[c.flags & Unscaled];
            if (c.position < 0.0f) continue;
        }
        ApplyBlock(pending, eases, progress, queued, plain != 0);
        queued = 0;
        plain = PlainFloat;
        Goto(index, _clocks[index].position);
        roots = _roots.data();
        clocks = _clocks.data();
    }
    ApplyBlock(pending, eases, progress, queued, plain != 0);
}

// Tweens side by side rarely share a curve (each its own kind); easing them in turn mispredicts the choice
// of curve at nearly every tween. Grouped by kind (a counting sort), each kind's curve runs over its group
// in one go; the values go back to their places, so the writes keep their order.
void TweenManager::EaseMixed(const std::uint32_t* pending, const Ease* eases, float* progress, int count) {
    int start[EaseCount + 1] = {};
    for (int k = 0; k < count; ++k)
        ++start[static_cast<int>(eases[k]) + 1];
    for (int e = 0; e < EaseCount; ++e)
        start[e + 1] += start[e];
    int cursor[EaseCount];
    std::copy(start, start + EaseCount, cursor);
    std::uint16_t order[UpdateBlock];
    float grouped[UpdateBlock];
    for (int k = 0; k < count; ++k) {
        const int at = cursor[static_cast<int>(eases[k])]++;
        order[at] = static_cast<std::uint16_t>(k);
        grouped[at] = progress[k];
    }
    for (int e = 0; e < EaseCount; ++e) {
        const Ease ease = static_cast<Ease>(e);
        if (UsesParams(ease)) {
            for (int j = start[e]; j < start[e + 1]; ++j)
                grouped[j] = Detail::EvaluateClamped(ease, grouped[j], SlotAt(pending[order[j]]).easeParams);
        } else if (start[e] < start[e + 1]) {
            const EaseParams none;
            for (int j = start[e]; j < start[e + 1]; ++j)
                grouped[j] = Detail::EvaluateClamped(ease, grouped[j], none);
        }
    }
    for (int j = 0; j < count; ++j)
        progress[order[j]] = grouped[j];
}

void TweenManager::ApplyBlock(const std::uint32_t* pending, const Ease* eases, float* progress, int count,
                              bool plainFloats) {
    if (count == 0) return;
    // One curve for the whole block unless the kinds differ or take parameters (each has its own).
    bool uniform = !UsesParams(eases[0]);
    for (int k = 1; k < count; ++k)
        uniform &= eases[k] == eases[0];
    if (uniform) {
        constexpr int Lanes = Detail::EaseBlock;
        std::fill(progress + count, progress + (count + Lanes - 1) / Lanes * Lanes, 0.0f); // the unused lanes
        const EaseParams& params = SlotAt(pending[0]).easeParams;
        for (int k = 0; k < count; k += Lanes)
            Detail::EvaluateBlock(eases[0], params, progress + k, progress + k);
    } else {
        EaseMixed(pending, eases, progress, count);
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
        const float v[4] = {c.from[0] + (c.to[0] - c.from[0]) * e, c.from[1] + (c.to[1] - c.from[1]) * e,
                            c.from[2] + (c.to[2] - c.from[2]) * e, c.from[3] + (c.to[3] - c.from[3]) * e};
        c.apply(c.context, v);
    }
}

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
        if (_clocks[index].state != Running) return false;
    }
    const Detail::TweenClock& t = _clocks[index];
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
    _clocks[index].flags |= Started;
    // At the end every child is driven past its own end, whatever rounding start + duration had.
    const bool finishing = position >= _clocks[index].duration;
    // Children are sorted by start, so every tween a long frame jumps over still gets its end value and
    // its completion, in timeline order.
    for (std::size_t j = 0; j < SlotAt(index).children.size(); ++j) {
        Child child = SlotAt(index).children[j];
        float local = finishing ? std::numeric_limits<float>::infinity() : position - child.start;
        if (local < 0.0f) break;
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

void TweenManager::End(std::uint32_t index, bool completed) {
    Detail::TweenClock& c = _clocks[index];
    if (c.state != Running) return;
    Touch(index);
    Slot& s = SlotAt(index);
    c.state = completed ? Completed : Killed;
    std::uint64_t bit = std::uint64_t{1} << (s.generation & 63);
    s.completedHistory = completed ? (s.completedHistory | bit) : (s.completedHistory & ~bit);
    if (++s.generation == 0) s.generation = 1;
    if (s.parent == 0) _rootsDirty = true;
    if (completed && s.onComplete) {
        Callback callback = std::move(s.onComplete);
        s.onComplete = nullptr;
        RunCallback(callback);
    } else {
        s.onComplete = nullptr;
    }
}

void TweenManager::EndTree(std::uint32_t index) {
    End(index, false);
    if (_clocks[index].kind != ValueKind::Sequence) return;
    for (std::size_t j = 0; j < SlotAt(index).children.size(); ++j)
        EndTree(SlotAt(index).children[j].index);
}

void TweenManager::KillTween(std::uint32_t index, bool complete) {
    Touch(index);
    const Detail::TweenClock& c = _clocks[index];
    const Engine::Detail::LifeToken* life = _values[index].life;
    if (!complete || (life && !life->alive)) {
        EndTree(index);
        return;
    }
    if (c.kind == ValueKind::Sequence) {
        AdvanceSequence(index, std::max(0.0f, c.duration));
        if (_clocks[index].state == Running) End(index, true);
        return;
    }
    if (!(c.flags & Started)) {
        StartTween(index);
        if (_clocks[index].state != Running) return;
    }
    ApplyEnd(index);
    End(index, true);
}

void TweenManager::RunCallback(Callback& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error("A tween's completion callback failed: {}", e.what());
    } catch (...) {
        Log::Error("A tween's completion callback failed with an unknown exception");
    }
}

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

void TweenManager::Clear() {
    for (std::size_t i = 0; i < _roots.size(); ++i) {
        std::uint32_t index = _roots[i];
        if (_clocks[index].state == Running && !(_clocks[index].flags & Nested)) EndTree(index);
    }
    if (!_updating) Compact();
}

} // namespace Engine::Tween
