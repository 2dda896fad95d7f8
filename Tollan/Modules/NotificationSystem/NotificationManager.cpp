/*
 * Lets messages through to the popup one at a time, using _isNotifying as the gate. Setup
 * publishes the module and fills the icon lookup, so it has to run before Notify can find an icon.
 * Notify closes the gate and hands text and icon to the popup, which reopens it through
 * NotificationDone once the message has left.
 */
#include "Tollan/Modules/NotificationSystem/NotificationManager.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/TollanManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

#include <cmath>

namespace Tollan::Modules::NotificationSystem {

ENGINE_REGISTER_COMPONENT(NotificationManager)

void NotificationManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<NotificationManager>::Set(this);
    // Cleared first because emplace never overwrites: a repeated Setup would otherwise keep the
    // old sprites.
    _iconsDic.clear();
    for (const NotificationIcon& icon : icons)
        _iconsDic.emplace(icon.type, icon.sprite); // first one wins
    if (NotificationPopup* popup = notificationPopup.Get())
        popup->GetGameObject().SetActive(false);
    else
        Engine::Log::Error("NotificationManager: notificationPopup is not set; messages cannot be shown");
}

void NotificationManager::Notify(const std::string& text, float duration, NotificationIconType type,
                                 bool force) {
    if (!force && _isNotifying) return; // dropped, not queued
    NotificationPopup* popup = notificationPopup.Get();
    if (!popup) {
        // Staying busy here would drop every later message too.
        Engine::Log::Error("NotificationManager: notificationPopup is not set; \"{}\" was not shown", text);
        return;
    }
    // NaN needs its own test because every ordered comparison with it is false. A duration of -2
    // becomes 0, while infinity passes through unchanged.
    if (std::isnan(duration) || duration < 0.0f) {
        Engine::Log::Warning(
            "NotificationManager: the duration of \"{}\" must be zero or more seconds; got {}, using 0", text,
            duration);
        duration = 0.0f;
    }
    // Set before the popup is called, so that a NotificationDone arriving during that call is not
    // overwritten afterwards.
    _isNotifying = true;
    popup->Notify(NotificationData(text, IconOf(type)), duration);
    if (Core::TollanManager::DebugMode())
        Engine::Log::Info("Notification => <color=White>" + text + "</color>");
}

void NotificationManager::NotificationDone() {
    _isNotifying = false;
}

// On null the popup disables its icon image, so a type without an entry still shows its text.
Engine::UI::Sprite* NotificationManager::IconOf(NotificationIconType type) const {
    auto it = _iconsDic.find(type);
    return it == _iconsDic.end() ? nullptr : it->second.Get();
}

std::vector<std::string> NotificationManager::Validate() const {
    std::vector<std::string> errors;
    if (!notificationPopup) errors.push_back("notificationPopup is not set");
    return errors;
}

} // namespace Tollan::Modules::NotificationSystem
