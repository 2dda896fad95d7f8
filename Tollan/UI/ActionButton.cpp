/*
 * Runs one game action per press, chosen by an enum value, and converts that value to and from
 * content. A click goes through the base class first and then to the game manager, a wallet, the
 * score, the question dialog or the notifications. The label, the validation and the content
 * conversion share one name table, so a value counts as declared when that table has a row for it.
 */
#include "Tollan/UI/ActionButton.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/GameManager.h"
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Modules/AskSystem/AskManager.h"
#include "Tollan/Modules/AskSystem/Question.h"
#include "Tollan/Modules/NotificationSystem/NotificationManager.h"
#include "Tollan/Modules/ScoreSystem/ScoreData.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/WalletSystem/Wallet.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Core/Log.h"

#include <array>
#include <utility>

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(ActionButton)

namespace {

// A new enumerator needs a row here and a larger array size. Without the row its number is refused
// on load, Validate reports it and Dump writes the bare number instead of a name.
constexpr std::array<std::pair<ActionButtonType, std::string_view>, 14> TypeNames{{
    {ActionButtonType::None, "None"},
    {ActionButtonType::StartGame, "StartGame"},
    {ActionButtonType::Pause, "Pause"},
    {ActionButtonType::UnPause, "UnPause"},
    {ActionButtonType::RestartGame, "RestartGame"},
    {ActionButtonType::OpenPrivacyPolicy, "OpenPrivacyPolicy"},
    {ActionButtonType::PlayAgain, "PlayAgain"},
    {ActionButtonType::WinGame, "WinGame"},
    {ActionButtonType::LoseGame, "LoseGame"},
    {ActionButtonType::AddMoney, "AddMoney"},
    {ActionButtonType::AddDiamond, "AddDiamond"},
    {ActionButtonType::AddScore, "AddScore"},
    {ActionButtonType::TestAsk, "TestAsk"},
    {ActionButtonType::TestNotification, "TestNotification"},
}};

// Adds to the wallet with this ID. When the lookup fails or yields null, the amount is dropped
// without a message, so the ID must match an existing wallet exactly.
void AddToWallet(const char* walletID, int amount) {
    Modules::WalletSystem::Wallet* wallet = nullptr;
    if (Modules::WalletSystem::WalletsManager::Instance().TryGetWallet(walletID, wallet) && wallet)
        wallet->Add(amount);
}

void AskTestQuestion() {
    using Modules::AskSystem::Question;
    using Modules::AskSystem::QuestionAnswer;
    Question question(
        "Would you like to watch an Ad for 250 Diamonds?",
        std::vector<QuestionAnswer>{
            QuestionAnswer("YES!", Engine::Color::Blue(),
                           [] {
                               Engine::Log::Info("Answer is Yes");
                               // The amount repeats the 250 in the question text; change the two
                               // together.
                               AddToWallet("Diamond", 250);
                           }),
            QuestionAnswer("NO!", Engine::Color::Red(), [] { Engine::Log::Info("Answer is No"); }),
        });
    Modules::AskSystem::AskManager::Instance().Ask(question, true, false);
}

} // namespace

// Scans the table and returns a view of a string literal, so the result stays valid for the whole
// run. The empty result is the test for an undeclared value used by the label, Validate, Load and
// Dump.
std::string_view ActionButtonTypeName(ActionButtonType type) {
    for (auto& [value, name] : TypeNames)
        if (value == type) return name;
    return {};
}

// The match is exact and case-sensitive: "Pause" is found, "pause" is not. The output is written
// only on a match, so the caller's value survives an unknown name.
bool TryParseActionButtonType(std::string_view name, ActionButtonType& type) {
    for (auto& [value, n] : TypeNames)
        if (n == name) {
            type = value;
            return true;
        }
    return false;
}

// RestartGame gives "Action Button -> RestartGame"; an undeclared value such as 50 falls back to
// its number, "Action Button -> 50".
std::string ActionButton::GetButtonName() const {
    std::string_view name = ActionButtonTypeName(type);
    return "Action Button -> " + (name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name));
}

void ActionButton::Click() {
    SimpleButton::Click();
    using Core::GameManager;
    // There is no default case, so an undeclared value does nothing beyond the base click.
    switch (type) {
    case ActionButtonType::None:
        break;
    case ActionButtonType::StartGame:
        GameManager::Instance().StartGame();
        break;
    case ActionButtonType::Pause:
        GameManager::Instance().Pause();
        break;
    case ActionButtonType::UnPause:
        GameManager::Instance().UnPause();
        break;
    case ActionButtonType::RestartGame:
        GameManager::Instance().RestartGame();
        break;
    case ActionButtonType::PlayAgain:
        GameManager::Instance().PlayAgain();
        break;
    case ActionButtonType::OpenPrivacyPolicy:
        Core::TollanManager::Instance().OpenPrivacyPolicy();
        break;
    case ActionButtonType::WinGame:
        GameManager::Instance().WinGame();
        break;
    case ActionButtonType::LoseGame:
        GameManager::Instance().Lose();
        break;
    case ActionButtonType::AddMoney:
        AddToWallet("Money", 10);
        break;
    case ActionButtonType::AddDiamond:
        AddToWallet("Diamond", 10);
        break;
    case ActionButtonType::AddScore:
        Modules::ScoreSystem::ScoreManager::Instance().MainScore().Add(10);
        break;
    case ActionButtonType::TestAsk:
        AskTestQuestion();
        break;
    case ActionButtonType::TestNotification:
        Modules::NotificationSystem::NotificationManager::Instance().Notify(
            "This is a new Notification from Test Button", 2.0f,
            Modules::NotificationSystem::NotificationIconType::Idle, true);
        break;
    }
}

// Adds to the base class errors rather than replacing them. Load already checks content, so this
// also catches a bad value assigned from code.
std::vector<std::string> ActionButton::Validate() const {
    auto errors = SimpleButton::Validate();
    if (ActionButtonTypeName(type).empty())
        errors.push_back("type " + std::to_string(static_cast<int>(type)) + " is not an action");
    return errors;
}

} // namespace Tollan::UI

// Accepts a declared name or its number. A name is tried first and, when known, is written to the
// output by the parser itself.
void Engine::FieldTraits<Tollan::UI::ActionButtonType, void>::Load(Tollan::UI::ActionButtonType& out,
                                                                   const Json& v, LoadContext& ctx) {
    if (v.is_string()) {
        if (Tollan::UI::TryParseActionButtonType(v.get<std::string>(), out)) return;
        std::string known;
        // Lists every table name, so the message shows the choices: "None, StartGame, Pause" and
        // so on.
        for (auto& [value, name] : Tollan::UI::TypeNames)
            known += (known.empty() ? "" : ", ") + std::string(name);
        ctx.Fail("\"" + v.get<std::string>() + "\" is not one of " + known);
    }
    int raw = 0;
    FieldTraits<int>::Load(raw, v, ctx);
    // The enum has a fixed underlying type, so casting an undeclared number is well defined and
    // the check can follow it. The number 4 passes as RestartGame, while 7 falls in the gap
    // between 6 and 100 and fails.
    auto type = static_cast<Tollan::UI::ActionButtonType>(raw);
    if (Tollan::UI::ActionButtonTypeName(type).empty())
        ctx.Fail(std::to_string(raw) + " is not an ActionButtonType value");
    out = type;
}

// Writes the name where there is one, so content loaded as 4 is dumped as "RestartGame". An
// undeclared value is kept as its number.
Engine::Json
Engine::FieldTraits<Tollan::UI::ActionButtonType, void>::Dump(const Tollan::UI::ActionButtonType& v) {
    std::string_view name = Tollan::UI::ActionButtonTypeName(v);
    if (name.empty()) return static_cast<int>(v);
    return std::string(name);
}
