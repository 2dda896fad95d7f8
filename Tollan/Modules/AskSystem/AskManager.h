#pragma once
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/AskSystem/AskPopup.h"
#include "Tollan/Modules/AskSystem/Question.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <optional>
#include <string>
#include <vector>

namespace Tollan::Modules::AskSystem {

// Asks the player one question at a time in a modal popup. A question may freeze the game (time scale 0)
// until it is answered. While one waits for its answer a new one is dropped unless it is forced, in which
// case it replaces the waiting one (whose answers then never run).
class AskManager : public Engine::Component, public Core::ISetup {
    ENGINE_OBJECT(AskManager)
public:
    Engine::Ref<AskPopup> askPopup;

    static void DeclareFields(Engine::FieldList<AskManager>& f) { f("askPopup", &AskManager::askPopup); }

    // The module set up at boot; raises an error naming it when there is none.
    static AskManager& Instance() { return Core::ModuleInstance<AskManager>::Get("AskManager"); }
    static bool HasInstance() { return Core::ModuleInstance<AskManager>::TryGet() != nullptr; }

    void Setup(Core::TollanManager& tollanManager) override;

    // Shows the question unless another one is waiting and `force` is false. With freezeTime the time
    // scale is 0 until an answer is chosen, then 1.
    void Ask(const Question& question, bool freezeTime = false, bool force = false);

    // A question is waiting for its answer.
    bool IsAsking() const { return _isAsking; }
    // The question asked last.
    const std::optional<Question>& CurrentQuestion() const { return _currentQuestion; }

    std::vector<std::string> Validate() const override;

private:
    void OnAnswered(const std::string& questionText, const QuestionAnswer& answer);

    bool _isAsking = false;
    // The waiting question froze the game (its own freeze, or that of a question it replaced).
    bool _timeFrozen = false;
    std::optional<Question> _currentQuestion;
};

} // namespace Tollan::Modules::AskSystem
