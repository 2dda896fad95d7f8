#pragma once
#include "Tollan/Modules/AnimationSystem/IAnimate.h"
#include "Tollan/Modules/AskSystem/Question.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Tween/TweenHandle.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

#include <functional>
#include <vector>

namespace Tollan::Modules::AskSystem {

// The question dialog: a text and one copy of the template button per answer, placed beside the template.
// It comes in with its animation items, each running by itself on real time (so it shows while the game
// is frozen), and leaves with their reverse joined into one sequence on the game's clock.
class AskPopup : public Engine::Component {
    ENGINE_OBJECT(AskPopup)
public:
    Engine::Ref<Engine::UI::Text> questionText;
    Engine::Ref<Engine::UI::Button> answerButtonTemplate;

    static void DeclareFields(Engine::FieldList<AskPopup>& f) {
        f("questionText", &AskPopup::questionText)("answerButtonTemplate", &AskPopup::answerButtonTemplate);
    }

    using AnswerHandler = std::function<void(const QuestionAnswer&)>;

    void Awake() override;

    // Shows the question with one button per answer; `handler` is called with the chosen answer.
    void Ask(const Question& question, AnswerHandler handler);

    // The answer buttons of the current question, in answer order.
    const std::vector<Engine::Ref<Engine::UI::Button>>& Buttons() const { return _buttons; }

    std::vector<std::string> Validate() const override;

private:
    void Close();
    void ClearButtons();

    std::vector<Engine::Ref<Engine::UI::Button>> _buttons;
    std::vector<Engine::Ref<AnimationSystem::IAnimate>> _animates;
    Engine::Tween::Sequence _closeSequence;
};

} // namespace Tollan::Modules::AskSystem
