#pragma once
#include "Engine/Content/FieldList.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/Graphic.h"

#include <cstdint>
#include <string>

namespace Tollan::Modules::NotificationSystem {

enum class NotificationIconType : std::int32_t { Idle = 0, Warning = 1 };

// The icon shown for one type of message (designer data on the manager).
struct NotificationIcon {
    NotificationIconType type = NotificationIconType::Idle;
    Engine::Ref<Engine::UI::Sprite> sprite;

    static void DeclareFields(Engine::FieldList<NotificationIcon>& f) {
        f("type", &NotificationIcon::type)("sprite", &NotificationIcon::sprite);
    }
};

// One message: its text and its icon (none when its type has no icon).
class NotificationData {
public:
    NotificationData() = default;
    NotificationData(std::string text, Engine::UI::Sprite* sprite)
        : _text(std::move(text)), _sprite(sprite) {}

    const std::string& Text() const { return _text; }
    Engine::UI::Sprite* Sprite() const { return _sprite.Get(); }

private:
    std::string _text;
    Engine::Ref<Engine::UI::Sprite> _sprite;
};

} // namespace Tollan::Modules::NotificationSystem

ENGINE_ENUM_NAMES(Tollan::Modules::NotificationSystem::NotificationIconType, "Idle", "Warning")
