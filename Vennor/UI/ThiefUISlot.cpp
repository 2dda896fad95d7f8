/*
 * Switches a health slot between its normal and killed looks. Kill brings in the killed look while
 * the normal one grows and fades out on top of it. The normal look's scale and alpha are saved on
 * the first Kill and put back afterwards, so the slot can be used again. Setup and OnDisable both
 * stop the running tweens before they restore anything, since a live tween would overwrite the
 * restored values.
 */
#include "Vennor/UI/ThiefUISlot.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Graphic.h"

namespace Vennor::UI {

ENGINE_REGISTER_COMPONENT(ThiefUISlot)

namespace {
Engine::UI::Graphic* GraphicOf(Engine::GameObject* object) {
    return object ? object->GetComponent<Engine::UI::Graphic>() : nullptr;
}
} // namespace

void ThiefUISlot::StopAnimation() {
    if (auto* o = normalObject.Get()) {
        // The growth runs on the transform and the fade on the graphic, so each target has to be
        // stopped separately.
        Engine::Tween::KillAll(o->GetTransform());
        if (auto* g = GraphicOf(o)) Engine::Tween::KillAll(static_cast<const Engine::Object&>(*g));
    }
    if (auto* o = killObject.Get()) Engine::Tween::KillAll(o->GetTransform());
    _losing = false;
}

void ThiefUISlot::RestoreNormal() {
    auto* o = normalObject.Get();
    // Before the first Kill nothing has been captured, and the object still has its own look.
    if (!o || !_restCaptured) return;
    o->GetTransform().SetLocalScale(_normalScale);
    if (auto* g = GraphicOf(o)) {
        Engine::Color c = g->GetColor();
        c.a = _normalAlpha;
        g->SetColor(c);
    }
}

void ThiefUISlot::Setup() {
    StopAnimation();
    RestoreNormal();
    if (auto* o = normalObject.Get()) o->SetActive(true);
    if (auto* o = killObject.Get()) {
        o->SetActive(false);
        o->GetTransform().SetLocalScale(Engine::Vector3(1.0f));
    }
    _isKilled = false;
}

void ThiefUISlot::Kill() {
    // A second Kill before the next Setup changes nothing and doesn't restart the animation.
    if (_isKilled) return;
    _isKilled = true;
    Engine::GameObject* normal = normalObject.Get();
    if (auto* o = killObject.Get()) {
        o->SetActive(true);
        if (loseDuration > 0.0f)
            Engine::Tween::ScaleTo(o->GetTransform(), 1.0f, loseDuration)
                .From(Engine::Vector3(0.4f))
                .SetEase(Engine::Tween::Ease::OutBack)
                .SetUpdate(true);
    }
    if (!normal) return;
    // Captured once, before any tween touches the object, so later kills can't mistake a
    // half-faded look for the resting one.
    if (!_restCaptured) {
        _normalScale = normal->GetTransform().LocalScale();
        if (auto* g = GraphicOf(normal)) _normalAlpha = g->GetColor().a;
        _restCaptured = true;
    }
    auto* graphic = GraphicOf(normal);
    // With no duration, no graphic to fade or an object that isn't visible in the hierarchy, the
    // normal look is dropped at once instead of animated.
    if (loseDuration <= 0.0f || !graphic || !normal->ActiveInHierarchy()) {
        normal->SetActive(false);
        return;
    }
    _losing = true;
    // Drawn over the killed look while it goes, then put back to rest, hidden, for the next Setup.
    normal->SetAsLastSibling();
    Engine::Tween::ScaleTo(normal->GetTransform(), _normalScale * 1.6f, loseDuration)
        .SetEase(Engine::Tween::Ease::OutQuad)
        .SetUpdate(true);
    // The tween may finish after the slot is gone, so the callback goes through a reference it can
    // check.
    Engine::Ref<ThiefUISlot> self = this;
    Engine::Tween::FadeTo(*graphic, 0.0f, loseDuration)
        .SetEase(Engine::Tween::Ease::InQuad)
        .SetUpdate(true)
        .OnComplete([self] {
            ThiefUISlot* slot = self.Get();
            if (!slot) return;
            slot->_losing = false;
            if (auto* o = slot->normalObject.Get()) o->SetActive(false);
            slot->RestoreNormal();
        });
}

void ThiefUISlot::OnDisable() {
    // Leaving mid-animation: settle at once on the end look.
    if (!_losing) return;
    // Does by hand what the end of the fade would have done, and also brings the killed look to
    // full size in case its pop was cut short.
    StopAnimation();
    if (auto* o = normalObject.Get()) o->SetActive(false);
    RestoreNormal();
    if (auto* o = killObject.Get()) o->GetTransform().SetLocalScale(Engine::Vector3(1.0f));
}

} // namespace Vennor::UI
