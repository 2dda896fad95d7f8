/*
 * Fills the dialog for one question and carries the player's choice back to whoever asked. Ask
 * shows the object, plays its entrance and makes the answer buttons; a click runs the answer's own
 * action, then the handler, then Close, which plays the exit and hides the object. Awake must have
 * collected the animation items first, because both entrance and exit go through that list.
 */
#include "Tollan/Modules/AskSystem/AskPopup.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Modules/AnimationSystem/AnimationItemGroup.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Tween/Tween.h"

namespace Tollan::Modules::AskSystem {

using AnimationSystem::IAnimate;

ENGINE_REGISTER_COMPONENT(AskPopup)

void AskPopup::Awake() {
    // Only copies of the template are shown to the player, so the template itself stays off.
    if (Engine::UI::Button* templateButton = answerButtonTemplate.Get())
        templateButton->GetGameObject().SetActive(false);
    _animates.clear();
    for (IAnimate* a : GetGameObject().GetComponentsInChildren<IAnimate>(false))
        _animates.emplace_back(a);
}

// The buttons of the previous question go before the new ones are made, so a forced question can
// replace a waiting one; the old handler is then not called.
void AskPopup::Ask(const Question& question, AnswerHandler handler) {
    // A close still running from the previous question would hide this one when it completes.
    _closeSequence.Kill();
    GetGameObject().SetActive(true);
    for (auto& entry : _animates)
        if (IAnimate* a = entry.Get()) a->Animate();

    ClearButtons();
    if (auto* label = questionText.Get())
        label->SetText(question.Text());
    else
        Engine::Log::Error("AskPopup on \"{}\" has no questionText label", GetGameObject().Path());

    Engine::UI::Button* templateButton = answerButtonTemplate.Get();
    // Without a template the text is still shown, but no button exists and the handler is not
    // called.
    if (!templateButton) {
        Engine::Log::Error("AskPopup on \"{}\" has no answerButtonTemplate; the question shows no answers",
                           GetGameObject().Path());
        return;
    }
    Engine::GameObject* parent = templateButton->GetGameObject().Parent();
    const auto answers = question.SharedAnswers();
    Engine::Ref<AskPopup> self(this);
    for (size_t i = 0; i < answers->size(); ++i) {
        const QuestionAnswer& answer = (*answers)[i];
        Engine::UI::Button* button = Engine::Instantiate(*templateButton, parent);
        // The template was switched off in Awake, so its copy has to be switched on.
        button->GetGameObject().SetActive(true);
        Engine::UI::Graphic* graphic = button->GetComponent<Engine::UI::Image>();
        // The button's own image takes the answer colour first, its target graphic only when there
        // is no image; with neither, the colour is skipped.
        if (!graphic) graphic = button->targetGraphic.Get();
        if (graphic) graphic->SetColor(answer.Color());
        _buttons.emplace_back(button);
        if (auto* label = button->GetGameObject().GetComponentInChildren<Engine::UI::Text>(true))
            label->SetText(answer.Answer());
        button->OnClick().Subscribe([self, answers, i, handler] {
            const QuestionAnswer& chosen = (*answers)[i];
            // Order matters: the action runs while AskManager still counts the question as
            // waiting, so an unforced question asked from inside it is dropped.
            chosen.Select();
            if (handler) handler(chosen);
            if (AskPopup* popup = self.Get()) popup->Close();
        });
    }
}

void AskPopup::Close() {
    // With nothing to animate there is no completion to wait for, so the object is hidden at once.
    if (_animates.empty()) {
        GetGameObject().SetActive(false);
        return;
    }
    _closeSequence.Kill(); // a second tap starts the exit again
    Engine::Ref<AskPopup> self(this);
    // The sequence is kept in a member so that a later Ask can stop it before its completion hides
    // the new question.
    _closeSequence = AnimationSystem::JoinEach(Engine::Tween::NewSequence(), _animates,
                                               [](IAnimate& a) { return a.AnimateReverse(); });
    _closeSequence.OnComplete([self] {
        if (AskPopup* popup = self.Get()) popup->GetGameObject().SetActive(false);
    });
}

void AskPopup::ClearButtons() {
    for (auto& ref : _buttons) {
        if (Engine::UI::Button* button = ref.Get()) {
            // Off at once so the old answers cannot be chosen in the frame before the copy is gone.
            button->GetGameObject().SetActive(false);
            Engine::Destroy(&button->GetGameObject());
        }
    }
    _buttons.clear();
}

std::vector<std::string> AskPopup::Validate() const {
    std::vector<std::string> errors;
    if (!questionText) errors.push_back("questionText is not set");
    if (!answerButtonTemplate)
        errors.push_back("answerButtonTemplate is not set");
    else if (!answerButtonTemplate->GetGameObject().Parent())
        errors.push_back("answerButtonTemplate must sit below an object that holds the answer buttons");
    return errors;
}

} // namespace Tollan::Modules::AskSystem
