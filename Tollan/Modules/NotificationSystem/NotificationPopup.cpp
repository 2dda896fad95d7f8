#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/AnimationSystem/AnimationItemGroup.h"
#include "Tollan/Modules/NotificationSystem/NotificationManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Tween/Tween.h"

#include <cmath>

namespace Tollan::Modules::NotificationSystem {

using AnimationSystem::IAnimate;

ENGINE_REGISTER_COMPONENT(NotificationPopup)

void NotificationPopup::Awake() {
    _notificationManager = GetGameObject().GetComponentInParent<NotificationManager>();
    _animates.clear();
    for (IAnimate* a : GetGameObject().GetComponentsInChildren<IAnimate>(false))
        _animates.emplace_back(a);
}

void NotificationPopup::Notify(const NotificationData& notificationData, float duration) {
    _isNotifying = true;
    _reportPending = true;
    GetGameObject().SetActive(true);
    StopAllCoroutines();
    StartCoroutine(Show(notificationData, duration));
}

Engine::Routine NotificationPopup::Show(NotificationData data, float duration) {
    _notificationData = data;
    if (auto* label = text.Get())
        label->SetText(data.Text());
    else
        Engine::Log::Error("NotificationPopup on \"{}\" has no text label", GetGameObject().Path());
    if (auto* image = iconImage.Get()) {
        image->SetSprite(data.Sprite());
        if (data.Sprite()) image->SetNativeSize();
        // No icon for this kind: no blank square beside the text.
        image->SetEnabled(data.Sprite() != nullptr);
    }
    GetGameObject().SetActive(true);

    // Entrance on the game's clock: while the game is frozen the popup waits at its items' start values.
    if (!_animates.empty()) co_await Engine::Tween::WaitForTween(StartSequence(false));
    co_await Engine::WaitForSecondsRealtime(std::isnan(duration) || duration < 0.0f ? 0.0f : duration);
    if (!_animates.empty()) co_await Engine::Tween::WaitForTween(StartSequence(true));

    GetGameObject().SetActive(false);
    ReportDone();
    _isNotifying = false;
}

void NotificationPopup::OnPointerClick(Engine::UI::PointerEventData&) {
    ForceQuit();
}

void NotificationPopup::OnDrag(Engine::UI::PointerEventData& eventData) {
    // Only upward swipes: press y - current y is negative and larger than the threshold.
    if (_isNotifying && eventData.position.y - eventData.pressPosition.y > SwipeDistance) ForceQuit();
}

void NotificationPopup::OnDisable() {
    // Hidden from outside in the middle of a message: the manager must not stay busy for ever.
    _sequence.Kill();
    _isNotifying = false;
    ReportDone();
}

void NotificationPopup::ForceQuit() {
    _isNotifying = false;
    StopAllCoroutines();
    if (_animates.empty()) {
        GetGameObject().SetActive(false);
        ReportDone();
        return;
    }
    Engine::Ref<NotificationPopup> self(this);
    StartSequence(true).OnComplete([self] {
        if (NotificationPopup* popup = self.Get()) {
            popup->GetGameObject().SetActive(false);
            popup->ReportDone();
        }
    });
}

Engine::Tween::Sequence NotificationPopup::StartSequence(bool reverse) {
    // An entrance or exit still running would fight the new one over the same properties (and an old
    // exit would hide a newer message when it completes), so it ends here without completing.
    _sequence.Kill();
    Engine::Tween::Sequence sequence = Engine::Tween::NewSequence();
    if (reverse) sequence.SetUpdate(true);
    _sequence = AnimationSystem::JoinEach(
        sequence, _animates, [reverse](IAnimate& a) { return reverse ? a.AnimateReverse() : a.Animate(); });
    return _sequence;
}

void NotificationPopup::ReportDone() {
    if (!_reportPending) return;
    _reportPending = false;
    NotificationManager* manager = _notificationManager.Get();
    if (!manager) manager = Core::ModuleInstance<NotificationManager>::TryGet();
    if (manager)
        manager->NotificationDone();
    else
        Engine::Log::Error(
            "NotificationPopup on \"{}\": no NotificationManager to tell that the message has left",
            GetGameObject().Path());
}

std::vector<std::string> NotificationPopup::Validate() const {
    std::vector<std::string> errors;
    if (!text) errors.push_back("text is not set");
    if (!iconImage) errors.push_back("iconImage is not set");
    return errors;
}

} // namespace Tollan::Modules::NotificationSystem
