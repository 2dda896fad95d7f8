/*
 * Starts tweens on transforms, rect transforms and the colour, alpha and fill interfaces. Each
 * starter pairs a read and an apply accessor with its target in a Binding, packs the end value
 * into plain floats and goes through Make, or MakePunch for punches. Those two refuse a missing
 * manager or a dead target with an empty handle, and otherwise let the current TweenManager create
 * the tween. The accessors get their target back as an untyped context pointer, so a binding must
 * combine a context with accessors written for that type. A static subscription at the end kills a
 * transform's tweens when the transform is destroyed.
 */
#include "Engine/Tween/Tween.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ObjectEvents.h"

namespace Engine::Tween {

namespace {

using Detail::Binding;

// Accessors of transform properties; the context is the transform.
Transform& T(void* c) {
    return *static_cast<Transform*>(c);
}
RectTransform& R(void* c) {
    return *static_cast<RectTransform*>(c);
}
void Put(const Vector3& v, float* out) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
// Quaternions lie in the buffer as x, y, z, w; Q has to read them back in that same order.
void Put(const Quaternion& q, float* out) {
    out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
}
Vector3 V3(const float* v) {
    return {v[0], v[1], v[2]};
}
Quaternion Q(const float* v) {
    return Quaternion(v[3], v[0], v[1], v[2]);
} // glm takes w first
void ReadPosition(void* c, float* v) {
    Put(T(c).Position(), v);
}
void ApplyPosition(void* c, const float* v) {
    T(c).SetPosition(V3(v));
}
void ReadLocalPosition(void* c, float* v) {
    Put(T(c).LocalPosition(), v);
}
void ApplyLocalPosition(void* c, const float* v) {
    T(c).SetLocalPosition(V3(v));
}
template <int Axis> void ReadLocalAxis(void* c, float* v) {
    v[0] = T(c).LocalPosition()[Axis];
}
template <int Axis> void ApplyLocalAxis(void* c, const float* v) {
    // Reads the position afresh on each apply and replaces one component, so tweens on the other
    // axes, or code moving them, are not overwritten.
    Vector3 p = T(c).LocalPosition();
    p[Axis] = v[0];
    T(c).SetLocalPosition(p);
}
void ReadRotation(void* c, float* v) {
    Put(T(c).Rotation(), v);
}
void ApplyRotation(void* c, const float* v) {
    T(c).SetRotation(Q(v));
}
void ReadLocalRotation(void* c, float* v) {
    Put(T(c).LocalRotation(), v);
}
void ApplyLocalRotation(void* c, const float* v) {
    T(c).SetLocalRotation(Q(v));
}
void ReadLocalScale(void* c, float* v) {
    Put(T(c).LocalScale(), v);
}
void ApplyLocalScale(void* c, const float* v) {
    T(c).SetLocalScale(V3(v));
}

void ReadAnchored(void* c, float* v) {
    Vector2 p = R(c).AnchoredPosition();
    v[0] = p.x, v[1] = p.y;
}
void ApplyAnchored(void* c, const float* v) {
    R(c).SetAnchoredPosition({v[0], v[1]});
}
void ReadAnchored3D(void* c, float* v) {
    Put(R(c).AnchoredPosition3D(), v);
}
void ApplyAnchored3D(void* c, const float* v) {
    R(c).SetAnchoredPosition3D(V3(v));
}
template <int Axis> void ReadAnchoredAxis(void* c, float* v) {
    v[0] = R(c).AnchoredPosition()[Axis];
}
template <int Axis> void ApplyAnchoredAxis(void* c, const float* v) {
    // As with ApplyLocalAxis, the other axis keeps whatever value it has now, so X and Y tweens
    // can run side by side.
    Vector2 p = R(c).AnchoredPosition();
    p[Axis] = v[0];
    R(c).SetAnchoredPosition(p);
}

// The context must have been stored as an IColorTarget pointer, not as a pointer to the
// implementing class: a cast from void* cannot adjust the address when the interface is not the
// first base. OnInterface ensures this by taking the address of the interface reference. The alpha
// and fill accessors depend on the same rule.
IColorTarget& ColorOf(void* c) {
    return *static_cast<IColorTarget*>(c);
}
void ReadColor(void* c, float* v) {
    Color k = ColorOf(c).TweenColor();
    v[0] = k.r, v[1] = k.g, v[2] = k.b, v[3] = k.a;
}
void ApplyColor(void* c, const float* v) {
    ColorOf(c).SetTweenColor(Color(v[0], v[1], v[2], v[3]));
}
void ReadColorAlpha(void* c, float* v) {
    v[0] = ColorOf(c).TweenColor().a;
}
void ApplyColorAlpha(void* c, const float* v) {
    // Only the alpha is replaced, so red, green and blue changes made while the fade runs survive.
    Color k = ColorOf(c).TweenColor();
    k.a = v[0];
    ColorOf(c).SetTweenColor(k);
}
void ReadAlpha(void* c, float* v) {
    v[0] = static_cast<IAlphaTarget*>(c)->TweenAlpha();
}
void ApplyAlpha(void* c, const float* v) {
    static_cast<IAlphaTarget*>(c)->SetTweenAlpha(v[0]);
}
void ReadFill(void* c, float* v) {
    v[0] = static_cast<IFillTarget*>(c)->TweenFill();
}
void ApplyFill(void* c, const float* v) {
    static_cast<IFillTarget*>(c)->SetTweenFill(v[0]);
}

// The transform serves both as the accessors' context and as the identity KillAll looks for. The
// life token is the game object's, so it does not cover a transform freed before its object; the
// subscription at the end of the file handles that case.
Binding OnTransform(Transform& t, Detail::ReadFn read, Detail::ApplyFn apply) {
    return Binding{apply, read, &t, &t, t.GetGameObject().LifeTokenPtr()};
}

// Interface targets are normally engine objects; their lifetime then bounds the tween and KillAll finds
// them by the object.
template <typename I> Binding OnInterface(I& target, Detail::ReadFn read, Detail::ApplyFn apply) {
    // A target that is not an engine object keeps its interface address as identity and has no
    // life token, so its owner must keep it alive for as long as the tween may touch it.
    Binding b{apply, read, &target, &target, nullptr};
    if (auto* object = dynamic_cast<const Object*>(&target)) {
        // The Object base may sit at another address than the interface, and KillAll for an Object
        // passes the Object address. The context stays the interface pointer, which the accessors
        // need.
        b.target = object;
        b.life = object->LifeTokenPtr();
    }
    return b;
}

// Common path of the non-punch tweens. The caller name appears in the log messages, so each
// starter passes its own public name.
TweenHandle Make(const char* caller, ValueKind kind, const float* end, float duration, Binding binding) {
    TweenManager* m = TweenManager::CurrentOrReport(caller);
    if (!m) return {};
    // A null token means the lifetime is unknown, and such a target is accepted as it is.
    if (binding.life && !binding.life->alive) {
        Log::Warning("{}: the target was destroyed; no tween was started", caller);
        return {};
    }
    return m->Create(kind, end, duration, std::move(binding));
}

TweenHandle MakeVector3(const char* caller, const Vector3& end, float duration, Binding binding) {
    // End values travel in a four-float buffer whatever their kind; unused slots are zero.
    float v[4] = {end.x, end.y, end.z, 0};
    return Make(caller, ValueKind::Vector3, v, duration, std::move(binding));
}

TweenHandle MakeFloat(const char* caller, float end, float duration, Binding binding) {
    float v[4] = {end, 0, 0, 0};
    return Make(caller, ValueKind::Float, v, duration, std::move(binding));
}

TweenHandle MakeRotation(const char* caller, const Quaternion& end, float duration, Binding binding) {
    float v[4];
    // The end rotation must have unit length, and callers may pass any quaternion; glm normalises
    // a zero one to the identity.
    Put(glm::normalize(end), v);
    return Make(caller, ValueKind::Rotation, v, duration, std::move(binding));
}

// Makes the same checks as Make but ends in CreatePunch, which takes a punch vector, vibrato and
// elasticity instead of a value kind and an end value.
TweenHandle MakePunch(const char* caller, const Vector3& punch, float duration, int vibrato, float elasticity,
                      Binding binding) {
    TweenManager* m = TweenManager::CurrentOrReport(caller);
    if (!m) return {};
    if (binding.life && !binding.life->alive) {
        Log::Warning("{}: the target was destroyed; no tween was started", caller);
        return {};
    }
    return m->CreatePunch(punch, duration, vibrato, elasticity, std::move(binding));
}

} // namespace

// Gives code outside this file, with a binding of its own, the same manager and lifetime checks as
// the starters below.
TweenHandle Detail::CreateInPlace(const char* caller, ValueKind kind, const float* end, float duration,
                                  Binding binding) {
    return Make(caller, kind, end, duration, std::move(binding));
}

TweenHandle MoveTo(Transform& t, const Vector3& p, float d) {
    return MakeVector3("Tween::MoveTo", p, d, OnTransform(t, ReadPosition, ApplyPosition));
}
TweenHandle LocalMoveTo(Transform& t, const Vector3& p, float d) {
    return MakeVector3("Tween::LocalMoveTo", p, d, OnTransform(t, ReadLocalPosition, ApplyLocalPosition));
}
TweenHandle LocalMoveXTo(Transform& t, float x, float d) {
    return MakeFloat("Tween::LocalMoveXTo", x, d, OnTransform(t, ReadLocalAxis<0>, ApplyLocalAxis<0>));
}
TweenHandle LocalMoveYTo(Transform& t, float y, float d) {
    return MakeFloat("Tween::LocalMoveYTo", y, d, OnTransform(t, ReadLocalAxis<1>, ApplyLocalAxis<1>));
}
TweenHandle LocalMoveZTo(Transform& t, float z, float d) {
    return MakeFloat("Tween::LocalMoveZTo", z, d, OnTransform(t, ReadLocalAxis<2>, ApplyLocalAxis<2>));
}
// The angles become a quaternion before the tween starts, so only the final orientation counts: a
// full extra turn in the angles is lost.
TweenHandle RotateTo(Transform& t, const Vector3& e, float d) {
    return MakeRotation("Tween::RotateTo", EulerToQuaternion(e), d,
                        OnTransform(t, ReadRotation, ApplyRotation));
}
TweenHandle RotateTo(Transform& t, const Quaternion& q, float d) {
    return MakeRotation("Tween::RotateTo", q, d, OnTransform(t, ReadRotation, ApplyRotation));
}
TweenHandle LocalRotateTo(Transform& t, const Vector3& e, float d) {
    return MakeRotation("Tween::LocalRotateTo", EulerToQuaternion(e), d,
                        OnTransform(t, ReadLocalRotation, ApplyLocalRotation));
}
TweenHandle LocalRotateTo(Transform& t, const Quaternion& q, float d) {
    return MakeRotation("Tween::LocalRotateTo", q, d, OnTransform(t, ReadLocalRotation, ApplyLocalRotation));
}
TweenHandle ScaleTo(Transform& t, const Vector3& s, float d) {
    return MakeVector3("Tween::ScaleTo", s, d, OnTransform(t, ReadLocalScale, ApplyLocalScale));
}
TweenHandle ScaleTo(Transform& t, float s, float d) {
    return ScaleTo(t, Vector3(s), d);
}

TweenHandle AnchorPosTo(RectTransform& t, const Vector2& p, float d) {
    // Two components are used here; AnchorPos3DTo is the form that also drives z.
    float v[4] = {p.x, p.y, 0, 0};
    return Make("Tween::AnchorPosTo", ValueKind::Vector2, v, d, OnTransform(t, ReadAnchored, ApplyAnchored));
}
TweenHandle AnchorPos3DTo(RectTransform& t, const Vector3& p, float d) {
    return MakeVector3("Tween::AnchorPos3DTo", p, d, OnTransform(t, ReadAnchored3D, ApplyAnchored3D));
}
TweenHandle AnchorPosXTo(RectTransform& t, float x, float d) {
    return MakeFloat("Tween::AnchorPosXTo", x, d, OnTransform(t, ReadAnchoredAxis<0>, ApplyAnchoredAxis<0>));
}
TweenHandle AnchorPosYTo(RectTransform& t, float y, float d) {
    return MakeFloat("Tween::AnchorPosYTo", y, d, OnTransform(t, ReadAnchoredAxis<1>, ApplyAnchoredAxis<1>));
}

// Differs from PunchPosition only in the accessors: this one drives the local scale, the other the
// local position.
TweenHandle PunchScale(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return MakePunch("Tween::PunchScale", punch, d, vibrato, elasticity,
                     OnTransform(t, ReadLocalScale, ApplyLocalScale));
}
TweenHandle PunchPosition(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return MakePunch("Tween::PunchPosition", punch, d, vibrato, elasticity,
                     OnTransform(t, ReadLocalPosition, ApplyLocalPosition));
}

TweenHandle ColorTo(IColorTarget& t, const Color& c, float d) {
    float v[4] = {c.r, c.g, c.b, c.a};
    return Make("Tween::ColorTo", ValueKind::Color, v, d, OnInterface(t, ReadColor, ApplyColor));
}
// Fades through the colour's alpha channel. A class that implements both IColorTarget and
// IAlphaTarget makes a plain FadeTo call ambiguous, so the caller must cast to the interface it
// means.
TweenHandle FadeTo(IColorTarget& t, float a, float d) {
    return MakeFloat("Tween::FadeTo", a, d, OnInterface(t, ReadColorAlpha, ApplyColorAlpha));
}
TweenHandle FadeTo(IAlphaTarget& t, float a, float d) {
    return MakeFloat("Tween::FadeTo", a, d, OnInterface(t, ReadAlpha, ApplyAlpha));
}
TweenHandle FillTo(IFillTarget& t, float a, float d) {
    return MakeFloat("Tween::FillTo", a, d, OnInterface(t, ReadFill, ApplyFill));
}

Sequence NewSequence() {
    TweenManager* m = TweenManager::CurrentOrReport("Tween::NewSequence");
    // Without a manager the caller gets a default-constructed Sequence, after CurrentOrReport has
    // been asked on its behalf.
    return m ? m->CreateSequence() : Sequence();
}

int KillAll(const void* target, bool complete) {
    // Uses Current rather than CurrentOrReport because having no manager is an ordinary case here:
    // the subscription below calls this for destroyed transforms, whether or not a manager exists.
    // The result is then 0.
    TweenManager* m = TweenManager::Current();
    return m ? m->KillAll(target, complete) : 0;
}
int KillAll(const Object& target, bool complete) {
    // Converting to Object first yields the same address that OnInterface stored as the target,
    // even for a class with several bases.
    return KillAll(static_cast<const void*>(&target), complete);
}
int KillAll(const Transform& target, bool complete) {
    return KillAll(static_cast<const void*>(&target), complete);
}

namespace {
// A transform freed while its object lives on takes its tweens with it.
[[maybe_unused]] const int g_killOnDestroying = ObjectEvents::TransformDestroying().Subscribe([](Transform& t) { KillAll(t); });
} // namespace

Engine::Detail::WaitAwaitable WaitForTween(TweenHandle tween) {
    // The handle is captured by value because the condition is checked after this function has
    // returned. The wait ends when the handle stops being active, whatever the cause, so it does
    // not tell completion from a kill.
    return WaitUntil([tween] { return !tween.IsActive(); });
}

} // namespace Engine::Tween
