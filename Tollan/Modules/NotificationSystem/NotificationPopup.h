#pragma once
#include "Tollan/Modules/AnimationSystem/IAnimate.h"
#include "Tollan/Modules/NotificationSystem/NotificationData.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"
#include "Engine/Tween/TweenHandle.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/PointerEvents.h"

#include <vector>

namespace Tollan::Modules::NotificationSystem {

class NotificationManager;

// The toast: one object reused for every message. It comes in with the sequence of its animation items
// (joined in hierarchy order, on scaled time), stays for the message's duration of real time, and leaves
// with their reverse (real time). A tap, or a swipe upward of more than SwipeDistance pixels while the
// message is showing, sends it away early.
class NotificationPopup : public Engine::Component,
                          public Engine::UI::IPointerClickHandler,
                          public Engine::UI::IDragHandler {
    ENGINE_OBJECT(NotificationPopup)
public:
    static constexpr float SwipeDistance = 20.0f;

    // Group "References".
    Engine::Ref<Engine::UI::Text> text;
    Engine::Ref<Engine::UI::Image> iconImage;

    static void DeclareFields(Engine::FieldList<NotificationPopup>& f) {
        f("text", &NotificationPopup::text)("iconImage", &NotificationPopup::iconImage);
    }

    void Awake() override;
    void OnDisable() override;

    // Starts showing a message, ending one already in progress (called by the manager).
    void Notify(const NotificationData& notificationData, float duration);

    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    void OnDrag(Engine::UI::PointerEventData& eventData) override;

    // A message is showing and may still be swiped away.
    bool IsShowing() const { return _isNotifying; }
    const NotificationData& CurrentData() const { return _notificationData; }

    std::vector<std::string> Validate() const override;

private:
    Engine::Routine Show(NotificationData data, float duration);
    void ForceQuit();
    // Tells the manager, once per message, that the message has left.
    void ReportDone();
    // Only one entrance or exit sequence of the popup runs at a time; a new one ends the old one.
    Engine::Tween::Sequence StartSequence(bool reverse);

    NotificationData _notificationData;
    Engine::Ref<NotificationManager> _notificationManager;
    std::vector<Engine::Ref<AnimationSystem::IAnimate>> _animates;
    Engine::Tween::Sequence _sequence;
    bool _isNotifying = false;
    bool _reportPending = false;
};

} // namespace Tollan::Modules::NotificationSystem
