#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Tween/Callback.h"
#include "Engine/Tween/Ease.h"

#include <cstdint>
#include <functional>

namespace Engine::Tween {

class TweenManager;

// Refers to a running tween or sequence. Handles are small values, checked by generation: once the
// tween has ended (completed or killed) every setter does nothing and IsActive() reads false, even after
// its pooled slot has been given to a new tween. An empty handle behaves the same way.
class TweenHandle {
public:
    TweenHandle() = default;

    // Seconds to wait before starting. Inside a sequence the delay places the tween (see Sequence).
    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetEase(Ease ease, float overshoot) const;
    TweenHandle SetEase(Ease ease, float overshoot, float period) const;
    // true: advance on unscaled (real) frame time, so the tween runs while the time scale is 0.
    // Inside a sequence the sequence's clock drives the tween and this setting is not used.
    TweenHandle SetUpdate(bool unscaled) const;
    // Runs once when the tween reaches its end (or is killed with complete = true); never when it is
    // killed without completing or dropped because its target was destroyed. Replaces an earlier one.
    TweenHandle OnComplete(Callback callback) const;

    // Starts from this value instead of the target's value when the tween starts; the value is applied
    // to the target at once, even when the start is delayed. The type must match the tween's value
    // (Euler angles in degrees for rotation tweens, the base value for punches).
    TweenHandle From(float value) const;
    TweenHandle From(const Vector2& value) const;
    TweenHandle From(const Vector3& value) const;
    TweenHandle From(const Color& value) const;

    // Ends the tween. complete = false leaves the target where it is and runs no callback; true jumps
    // to the end value (a sequence completes every tween it holds, in order) and runs the callbacks.
    // A tween inside a sequence is controlled by its sequence: kill the sequence instead.
    void Kill(bool complete = false) const;

    bool IsActive() const;
    // True once the tween has reached its end. Stays answerable for a long while after the tween ended
    // (the pool keeps a record of the last 64 occupants of each slot).
    bool IsComplete() const;
    bool IsSequence() const;
    // Seconds from start to end, delay excluded; 0 for an ended tween.
    float Duration() const;
    // Seconds of the tween (or sequence) played so far, delay excluded; 0 before it starts.
    float Elapsed() const;

    bool operator==(const TweenHandle&) const = default;

protected:
    friend class TweenManager;
    TweenManager* Manager() const;
    std::uint32_t _manager = 0;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

// A timeline of tweens. The sequence runs from its own clock (scaled unless SetUpdate(true)) and
// drives every tween in it; the tweens' own unscaled setting is not used inside.
//   Join(t):   t starts at the start of the previously placed tween plus t's own delay, so tweens joined
//              one after another start at d1, d1 + d2, d1 + d2 + d3, ...
//   Append(t): t starts when everything placed so far has ended, plus t's delay.
//   Insert(at, t): t starts at `at` plus its delay.
// The sequence completes when its last-ending tween completes. Tweens can only be added before the
// sequence starts (its first update); a tween already in a sequence cannot join another.
class Sequence : public TweenHandle {
public:
    Sequence() = default;

    Sequence Join(const TweenHandle& tween) const;
    Sequence Append(const TweenHandle& tween) const;
    Sequence Insert(float at, const TweenHandle& tween) const;

    Sequence SetDelay(float seconds) const;
    Sequence SetUpdate(bool unscaled) const;
    Sequence OnComplete(Callback callback) const;

private:
    friend class TweenManager;
    explicit Sequence(const TweenHandle& h) : TweenHandle(h) {}
};

} // namespace Engine::Tween
