#pragma once
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/NotificationSystem/NotificationData.h"
#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <map>
#include <string>
#include <vector>

namespace Tollan::Modules::NotificationSystem {

// Shows one short message at a time in its popup. There is no queue: while a message is showing (or
// leaving) a new one is dropped unless it is forced, in which case it replaces the current one.
class NotificationManager : public Engine::Component, public Core::ISetup {
    ENGINE_OBJECT(NotificationManager)
public:
    // Group "References".
    Engine::Ref<NotificationPopup> notificationPopup;
    // Group "Icons": the icon of each type; the first entry of a type wins.
    std::vector<NotificationIcon> icons;

    static void DeclareFields(Engine::FieldList<NotificationManager>& f) {
        f("notificationPopup", &NotificationManager::notificationPopup)("icons", &NotificationManager::icons);
    }

    // The module set up at boot; raises an error naming it when there is none.
    static NotificationManager& Instance() {
        return Core::ModuleInstance<NotificationManager>::Get("NotificationManager");
    }
    static bool HasInstance() { return Core::ModuleInstance<NotificationManager>::TryGet() != nullptr; }

    void Setup(Core::TollanManager& tollanManager) override;

    // Shows `text` with the icon of `type` for `duration` seconds of real time. A negative (or not a
    // number) duration counts as 0: the message comes in and leaves at once. An infinite one stays until
    // the player dismisses it.
    void Notify(const std::string& text, float duration,
                NotificationIconType type = NotificationIconType::Idle, bool force = false);
    // Called by the popup once a message has left.
    void NotificationDone();

    // A message is showing or leaving.
    bool IsNotifying() const { return _isNotifying; }

    // The icon of a type; null when the type has none.
    Engine::UI::Sprite* IconOf(NotificationIconType type) const;

    std::vector<std::string> Validate() const override;

private:
    bool _isNotifying = false;
    std::map<NotificationIconType, Engine::Ref<Engine::UI::Sprite>> _iconsDic;
};

} // namespace Tollan::Modules::NotificationSystem
