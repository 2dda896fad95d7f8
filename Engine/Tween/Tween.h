#pragma once
// Creating tweens. Each creator starts a tween on the current TweenManager at once and returns its handle;
// the start value is the target's value when the tween starts (after its delay) unless From(...) gives
// one. Tweens run on scaled time with the manager's default easing (out-quad) unless told otherwise.
//   Tween::FadeTo(group, 1, 0.5f).From(0).SetEase(Ease::InOutSine).SetUpdate(true);
//   Tween::NewSequence().Join(a).Join(b).OnComplete([this] { Hide(); });
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Transform.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Targets.h"
#include "Engine/Tween/TweenHandle.h"
#include "Engine/Tween/TweenManager.h"

#include <type_traits>

namespace Engine::Tween {

// A value read and written through a getter and a setter (float, Vector2, Vector3 or Color; the type is
// the getter's). Both are kept in the tween's pooled slot, so small captures (a pointer or two) cost no
// allocation. The owner's lifetime bounds the tween: once it is destroyed the tween is dropped silently;
// KillAll(owner) kills it.
template <typename Getter, typename Setter>
TweenHandle To(const Ref<Object>& owner, Getter getter, Setter setter,
               const std::decay_t<std::invoke_result_t<Getter&>>& end, float duration);
// The same without an owner: the caller keeps what the setter touches alive while the tween runs.
template <typename Getter, typename Setter>
TweenHandle To(Getter getter, Setter setter, const std::decay_t<std::invoke_result_t<Getter&>>& end,
               float duration);

// A value in place (a component's field, a float of one's own): float, Vector2, Vector3 or Color. The
// tween writes the variable directly; the owner, when given, bounds its lifetime as above.
template <typename T>
TweenHandle To(const Ref<Object>& owner, T& value, const std::type_identity_t<T>& end, float duration);
template <typename T> TweenHandle To(T& value, const std::type_identity_t<T>& end, float duration);

// Transforms. Rotations take Euler angles in degrees (the engine's convention) and go the shortest way.
TweenHandle MoveTo(Transform& target, const Vector3& worldPosition, float duration);
TweenHandle LocalMoveTo(Transform& target, const Vector3& localPosition, float duration);
TweenHandle LocalMoveXTo(Transform& target, float x, float duration);
TweenHandle LocalMoveYTo(Transform& target, float y, float duration);
TweenHandle LocalMoveZTo(Transform& target, float z, float duration);
TweenHandle RotateTo(Transform& target, const Vector3& worldEulerDegrees, float duration);
TweenHandle RotateTo(Transform& target, const Quaternion& worldRotation, float duration);
TweenHandle LocalRotateTo(Transform& target, const Vector3& localEulerDegrees, float duration);
TweenHandle LocalRotateTo(Transform& target, const Quaternion& localRotation, float duration);
TweenHandle ScaleTo(Transform& target, const Vector3& localScale, float duration);
TweenHandle ScaleTo(Transform& target, float uniformScale, float duration);

// Interface rectangles: the anchored position, in 2D (z kept) or 3D.
TweenHandle AnchorPosTo(RectTransform& target, const Vector2& anchoredPosition, float duration);
TweenHandle AnchorPos3DTo(RectTransform& target, const Vector3& anchoredPosition, float duration);
TweenHandle AnchorPosXTo(RectTransform& target, float x, float duration);
TweenHandle AnchorPosYTo(RectTransform& target, float y, float duration);

// Punches: the value springs out by `punch` and oscillates back to where it was when the punch started.
// `vibrato` is how many times it swings across that base (at least 1); `elasticity` in 0..1 scales the
// swings to the far side (0: it only ever moves out along the punch, 1: as far back as out). Linear time
// unless SetEase says otherwise.
TweenHandle PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
TweenHandle PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);

// Colours, alphas and fill amounts of other layers' objects.
TweenHandle ColorTo(IColorTarget& target, const Color& color, float duration);
// The alpha of a colour (an image fading) and the alpha of an alpha group.
TweenHandle FadeTo(IColorTarget& target, float alpha, float duration);
TweenHandle FadeTo(IAlphaTarget& target, float alpha, float duration);
TweenHandle FillTo(IFillTarget& target, float amount, float duration);

// An empty sequence, started at once; fill it with Join / Append / Insert before the next update.
Sequence NewSequence();

// Kills every tween that runs by itself on the target (the object given to its creator); tweens inside
// sequences are controlled by their sequences and left alone. Returns how many were killed.
int KillAll(const Object& target, bool complete = false);
int KillAll(const Transform& target, bool complete = false);
int KillAll(const void* target, bool complete = false);

// `co_await WaitForTween(handle);` in a routine resumes on the first frame after the tween has ended
// (completed or killed); an ended or empty handle does not wait beyond the next frame.
Engine::Detail::WaitAwaitable WaitForTween(TweenHandle tween);

// ---------------------------------------------------------------------------------------------------

template <typename Getter, typename Setter>
TweenHandle To(const Ref<Object>& owner, Getter getter, Setter setter,
               const std::decay_t<std::invoke_result_t<Getter&>>& end, float duration) {
    using T = std::decay_t<std::invoke_result_t<Getter&>>;
    TweenManager* m = TweenManager::CurrentOrReport("Tween::To");
    if (!m) return {};
    if (owner.IsDangling()) {
        Log::Warning("Tween::To: the owner was destroyed; no tween was started");
        return {};
    }
    return m->CreateWith<T>(std::move(getter), std::move(setter), end, duration, owner.Get(), owner.Life());
}

template <typename Getter, typename Setter>
TweenHandle To(Getter getter, Setter setter, const std::decay_t<std::invoke_result_t<Getter&>>& end,
               float duration) {
    using T = std::decay_t<std::invoke_result_t<Getter&>>;
    TweenManager* m = TweenManager::CurrentOrReport("Tween::To");
    if (!m) return {};
    return m->CreateWith<T>(std::move(getter), std::move(setter), end, duration, nullptr, nullptr);
}

namespace Detail {
TweenHandle CreateInPlace(const char* caller, ValueKind kind, const float* end, float duration,
                          Binding binding);
} // namespace Detail

template <typename T>
TweenHandle To(const Ref<Object>& owner, T& value, const std::type_identity_t<T>& end, float duration) {
    static_assert(sizeof(T) == sizeof(float) * (static_cast<int>(Detail::KindOf<T>()) + 1), "packed floats");
    if (owner.IsDangling()) {
        Log::Warning("Tween::To: the owner was destroyed; no tween was started");
        return {};
    }
    float v[4];
    Detail::StoreAll(end, v);
    return Detail::CreateInPlace("Tween::To", Detail::KindOf<T>(), v, duration,
                                 Detail::Binding{nullptr, nullptr, &value, owner.Get(), owner.Life()});
}

template <typename T> TweenHandle To(T& value, const std::type_identity_t<T>& end, float duration) {
    static_assert(sizeof(T) == sizeof(float) * (static_cast<int>(Detail::KindOf<T>()) + 1), "packed floats");
    float v[4];
    Detail::StoreAll(end, v);
    return Detail::CreateInPlace("Tween::To", Detail::KindOf<T>(), v, duration,
                                 Detail::Binding{nullptr, nullptr, &value, &value, nullptr});
}

} // namespace Engine::Tween
