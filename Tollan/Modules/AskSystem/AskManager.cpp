#include "Tollan/Modules/AskSystem/AskManager.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/TollanManager.h"
#include "Tollan/Core/TollanTimeManager.h"
#include "Tollan/Modules/AskSystem/AskPopup.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Tollan::Modules::AskSystem {

ENGINE_REGISTER_COMPONENT(AskManager)

void AskManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<AskManager>::Set(this);
    if (AskPopup* popup = askPopup.Get())
        popup->GetGameObject().SetActive(false);
    else
        Engine::Log::Error("AskManager: askPopup is not set; questions cannot be asked");
}

void AskManager::Ask(const Question& question, bool freezeTime, bool force) {
    if (!force && _isAsking) return; // dropped
    AskPopup* popup = askPopup.Get();
    if (!popup) {
        // Waiting for an answer that can never come would block every later question (and a freeze for ever).
        Engine::Log::Error("AskManager: askPopup is not set; the question \"{}\" was not asked",
                           question.Text());
        return;
    }
    // Looked up before anything changes, so a missing time module leaves the module as it was.
    Core::TollanTimeManager* time = freezeTime ? &Core::TollanTimeManager::Instance() : nullptr;

    _isAsking = true;
    if (time) {
        time->SetTimeScale(0.0f);
        _timeFrozen = true;
    }
    // A forced question that replaces a frozen one keeps the freeze, and its answer lifts it: otherwise
    // nothing would ever set the time scale back.
    _currentQuestion = question;
    if (question.QuestionAnswers().empty())
        Engine::Log::Warning(
            "AskManager: the question \"{}\" has no answers; only a forced question can replace it",
            question.Text());

    Engine::Ref<AskManager> self(this);
    popup->Ask(question, [self, text = question.Text()](const QuestionAnswer& answer) {
        if (AskManager* manager = self.Get()) manager->OnAnswered(text, answer);
    });
    if (Core::TollanManager::DebugMode())
        Engine::Log::Info("Question => <color=White>" + question.Text() + "</color>");
}

void AskManager::OnAnswered(const std::string& questionText, const QuestionAnswer& answer) {
    _isAsking = false;
    if (_timeFrozen) {
        _timeFrozen = false;
        if (auto* time = Core::ModuleInstance<Core::TollanTimeManager>::TryGet())
            time->SetTimeScale(1.0f);
        else
            Engine::Log::Error(
                "AskManager: TollanTimeManager is gone; the game stays frozen after the answer");
    }
    if (Core::TollanManager::DebugMode())
        Engine::Log::Info("Question => <color=White>" + questionText + "</color> Answer => <color=White>" +
                          answer.Answer() + "</color>");
}

std::vector<std::string> AskManager::Validate() const {
    std::vector<std::string> errors;
    if (!askPopup) errors.push_back("askPopup is not set");
    return errors;
}

} // namespace Tollan::Modules::AskSystem
