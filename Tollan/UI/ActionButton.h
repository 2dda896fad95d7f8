#pragma once
#include "Tollan/UI/SimpleButton.h"

#include "Engine/Content/FieldList.h"

#include <cstdint>
#include <string_view>

namespace Tollan::UI {

enum class ActionButtonType : std::int32_t {
    None = 0,
    StartGame = 1,
    Pause = 2,
    UnPause = 3,
    RestartGame = 4,
    OpenPrivacyPolicy = 5,
    PlayAgain = 6, // reload straight into play (Next Level, Try Again, Restart)
    WinGame = 100,
    LoseGame = 101,
    AddMoney = 102,
    AddDiamond = 103,
    AddScore = 104,
    TestAsk = 105,
    TestNotification = 106,
};

// The declared name of a type ("StartGame"); empty for a value that is not declared.
std::string_view ActionButtonTypeName(ActionButtonType type);
// The type of a declared name; false for an unknown name.
bool TryParseActionButtonType(std::string_view name, ActionButtonType& type);

} // namespace Tollan::UI

// The values are not contiguous, so content may name them ("RestartGame") or give the number (4).
template <> struct Engine::FieldTraits<Tollan::UI::ActionButtonType, void> {
    static void Load(Tollan::UI::ActionButtonType& out, const Json& v, LoadContext& ctx);
    static void Clone(Tollan::UI::ActionButtonType& dst, const Tollan::UI::ActionButtonType& src,
                      CloneContext&) {
        dst = src;
    }
    static Json Dump(const Tollan::UI::ActionButtonType& v);
};

namespace Tollan::UI {

// A button that runs one game action (start, pause, restart, test gains ...) after the base click.
class ActionButton : public SimpleButton {
    ENGINE_OBJECT(ActionButton)
public:
    // Group "Action Button".
    ActionButtonType type = ActionButtonType::None;

    static void DeclareFields(Engine::FieldList<ActionButton>& f) {
        f.Base<SimpleButton>()("type", &ActionButton::type);
    }

    // "Action Button -> StartGame".
    std::string GetButtonName() const override;
    // Public so that code (and tests) can press it as the widget would.
    void Click() override;

    std::vector<std::string> Validate() const override;
};

} // namespace Tollan::UI
