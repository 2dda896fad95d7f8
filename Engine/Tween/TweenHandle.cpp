// Handle operations: what TweenHandle and Sequence change on the tween they name.
#include "Engine/Tween/TweenPool.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Math.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Engine::Tween {

using namespace Pool;

// ---------------------------------------------------------------------------------------------------
// Handle operations

void TweenManager::SetDelay(const TweenHandle& h, float seconds) {
    // The clock's position counts from the end of the delay, so it is negative while the tween
    // still waits.
    if (!Valid(h)) return;
    Slot& s = SlotAt(h._index);
    // parent holds the parent's slot index plus one, so 0 means the tween runs by itself.
    if (s.parent != 0) {
        Log::Warning(
            "SetDelay on a tween inside a sequence has no effect: its place was fixed when it joined");
        return;
    }
    seconds = SanitizeSeconds(seconds, "delay");
    // While a lane is built, the current position lives in the lane arrays and the clock's copy
    // may be stale (see PositionOf), so Touch has to stay ahead of the shift below.
    Touch(h._index);
    // Shifts by the difference, so time already waited still counts: with a delay of 0.5 and
    // position -0.3, a new delay of 1 gives -0.8, which leaves 0.8 seconds to wait.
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
    // A built lane is grouped by easing kind and holds copies of the parameters, so changing
    // either here alone would not reach it.
    Touch(h._index);
    _clocks[h._index].ease = ease;
    SlotAt(h._index).easeParams = Sanitize(ease, {overshoot, period});
}

void TweenManager::SetUpdate(const TweenHandle& h, bool unscaled) {
    if (!Valid(h)) return;
    // The flag also decides which half of the lane groups the tween belongs to (see GroupOf).
    Touch(h._index);
    auto& flags = _clocks[h._index].flags;
    flags = unscaled ? (flags | Unscaled) : (flags & ~Unscaled);
}

void TweenManager::SetOnComplete(const TweenHandle& h, Callback callback) {
    if (Valid(h)) SlotAt(h._index).onComplete = std::move(callback);
}

// Value must point to four floats. Kinds have to match, except that a Vector3 is also taken as
// Euler angles by a rotation and as the base by a punch.
void TweenManager::SetFrom(const TweenHandle& h, ValueKind given, const float* value) {
    if (!Valid(h)) return;
    Touch(h._index);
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
        // A punch's base is three floats; the fourth element of from is left as it was and is not
        // part of the base, hence the 0 passed to Write below.
        std::memcpy(c.from, value, sizeof(float) * (base ? 3 : 4));
    }
    clock.flags |= HasFrom;
    // A dead owner means the target may be gone, so nothing is written through the binding. A null
    // life means no owner is tracked, and the write goes ahead.
    if (c.life && !c.life->alive) return;
    float v[4] = {c.from[0], c.from[1], c.from[2], base ? 0.0f : c.from[3]};
    Write(c, kind, v);
}

// Makes every check before changing anything, so a refused call leaves both the sequence and the
// tween as they were.
bool TweenManager::Place(const TweenHandle& sequence, const TweenHandle& tween, int how, float at) {
    // Indexed by how, so the order must follow the values of PlaceJoin, PlaceAppend and
    // PlaceInsert.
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
    // The outer sequence used this one's duration when it was placed; growing it now would leave
    // that end time too short.
    if (ss.parent != 0) {
        Log::Warning("Sequence.{}: the sequence is inside another sequence; build it before joining it", op);
        return false;
    }
    // The tween's handle may come from another manager, where the same index names an unrelated
    // slot.
    if (tween._manager != _serial || !Valid(tween)) {
        Log::Warning("Sequence.{}: the tween is no longer active; nothing was added", op);
        return false;
    }
    // Longer loops cannot form, because a sequence that already has a parent was refused above.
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
    // With A placed at 0 and lasting 1, joining B with a delay of 0.25 starts it at 0.25;
    // appending C with a delay of 0.5 then starts it at 1.5. A negative insertion time counts as
    // 0.
    float base = how == PlaceJoin ? ss.lastPlaced : how == PlaceAppend ? seq.duration : std::max(0.0f, at);
    float start = base + ts.delay;
    Touch(tween._index);
    // Clearing Started makes a tween that was already running begin afresh under the sequence.
    t.flags = static_cast<std::uint8_t>((t.flags | Nested) & ~(Started | Unscaled));
    // The delay is now part of the child's start, so it must not remain in the position as well.
    t.position = 0;
    ts.parent = sequence._index + 1;
    auto& children = ss.children;
    if (children.capacity() == 0 && !_spareChildren.empty()) { // a released sequence's list, already grown
        children = std::move(_spareChildren.back());
        _spareChildren.pop_back();
    }
    // Children stay sorted by start; upper_bound puts a tween after those with an equal start,
    // which keeps the order of placement.
    auto where = std::upper_bound(children.begin(), children.end(), start,
                                  [](float s, const Child& c) { return s < c.start; });
    children.insert(where, Child{tween._index, start});
    seq.duration = std::max(seq.duration, start + t.duration);
    // Insert updates this too, so a following Join lines up with the inserted tween.
    ss.lastPlaced = start;
    _rootsDirty = true; // the tween's own entry in the update list is dropped at the next compaction
    return true;
}

// ---------------------------------------------------------------------------------------------------
// TweenHandle and Sequence

namespace {
// NaN marks a parameter the caller left out, which keeps 0 usable as a real argument.
constexpr float DefaultParam = std::numeric_limits<float>::quiet_NaN();
}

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
TweenHandle TweenHandle::OnComplete(Callback callback) const {
    if (auto* m = Manager()) m->SetOnComplete(*this, std::move(callback));
    return *this;
}
TweenHandle TweenHandle::From(float value) const {
    // Padded to four floats because SetFrom copies four for matching kinds.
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

void TweenHandle::Kill(bool complete) const {
    TweenManager* m = Manager();
    if (!m || !m->Valid(*this)) return;
    if (m->SlotAt(_index).parent != 0) {
        Log::Warning("Kill on a tween inside a sequence has no effect; kill its sequence instead");
        return;
    }
    m->KillTween(_index, complete);
    // During an update the list is still being walked, so compaction is left for later when Kill
    // is called from a callback.
    if (!m->_updating) m->Compact();
}

bool TweenHandle::IsActive() const {
    TweenManager* m = Manager();
    return m && m->Valid(*this);
}

// Valid would reject an ended tween, so this compares generations instead.
bool TweenHandle::IsComplete() const {
    TweenManager* m = Manager();
    if (!m || _index >= m->_clocks.size()) return false;
    const auto& s = m->SlotAt(_index);
    // Unsigned subtraction stays right when the generation counter wraps.
    std::uint32_t age = s.generation - _generation; // occupants since this one
    if (age == 0 || age > 64) return false;
    // For generation 130 in a slot now at 133, the age is 3 and the bit is 130 & 63 = 2.
    // Generation 194 shares that bit, hence the limit of 64.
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

float TweenHandle::Elapsed() const {
    TweenManager* m = Manager();
    // PositionOf finds the live position even in a built lane; the clamp hides the negative values
    // of a delay.
    return m && m->Valid(*this) ? std::max(0.0f, m->PositionOf(_index)) : 0.0f;
}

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
Sequence Sequence::SetDelay(float seconds) const {
    // Wrapped again as a Sequence so that Join, Append and Insert can still follow in the chain.
    return Sequence(TweenHandle::SetDelay(seconds));
}
Sequence Sequence::SetUpdate(bool unscaled) const {
    return Sequence(TweenHandle::SetUpdate(unscaled));
}
Sequence Sequence::OnComplete(Callback callback) const {
    return Sequence(TweenHandle::OnComplete(std::move(callback)));
}

} // namespace Engine::Tween
