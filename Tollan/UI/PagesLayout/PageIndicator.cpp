/*
 * Draws the state of a PagesLayoutGroup as dots and buttons by polling it. Awake hides the
 * template dot and subscribes to the buttons; a click goes through Turn to the group's TurnBy, and
 * LateUpdate redraws from PageCount and CurrentPage. The group owns the page state: _shownPage
 * merely records what was drawn last.
 */
#include "Tollan/UI/PagesLayout/PageIndicator.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Tollan::UI::PagesLayout {

ENGINE_REGISTER_COMPONENT(PageIndicator)

void PageIndicator::Awake() {
    if (auto* dot = dotTemplate.Get()) dot->GetGameObject().SetActive(false);
    if (!pagesLayoutGroup)
        Engine::Log::Error("PageIndicator on \"{}\": pagesLayoutGroup is not set; no page is shown",
                           GetGameObject().Path());
    if (auto* b = previousButton.Get()) {
        b->OnClick().Subscribe(this, &PageIndicator::OnPrevious);
        // Remembers the button actually subscribed to, so that OnDestroy unsubscribes from that
        // one even if the public field has been pointed elsewhere since.
        _listenedPrevious = b;
    }
    if (auto* b = nextButton.Get()) {
        b->OnClick().Subscribe(this, &PageIndicator::OnNext);
        _listenedNext = b;
    }
}

void PageIndicator::OnDestroy() {
    if (auto* b = _listenedPrevious.Get()) b->OnClick().Unsubscribe(this, &PageIndicator::OnPrevious);
    if (auto* b = _listenedNext.Get()) b->OnClick().Unsubscribe(this, &PageIndicator::OnNext);
}

void PageIndicator::LateUpdate() {
    Refresh();
}

void PageIndicator::Turn(int step) {
    if (auto* pages = pagesLayoutGroup.Get()) pages->TurnBy(step);
    // Redraws at once, so dots and buttons match the new page without waiting for LateUpdate.
    Refresh();
}

void PageIndicator::Refresh() {
    auto* pages = pagesLayoutGroup.Get();
    Engine::UI::Image* dotCopyFrom = dotTemplate.Get();
    if (!pages) return;
    const int count = pages->PageCount();
    const int current = pages->CurrentPage();
    const bool shown = count >= 2;
    // Pages are only ever added, so the dots only ever grow.
    while (dotCopyFrom && static_cast<int>(_dots.size()) < count) {
        Engine::GameObject* copy =
            Engine::Instantiate(dotCopyFrom->GetGameObject(), dotCopyFrom->GetGameObject().Parent());
        // Going last among the siblings keeps the dots on screen in the order of _dots, which is
        // page order.
        copy->SetAsLastSibling();
        _dots.emplace_back(copy->GetComponent<Engine::UI::Image>());
    }
    for (int i = 0; i < static_cast<int>(_dots.size()); ++i) {
        Engine::UI::Image* dot = _dots[i].Get();
        if (!dot) continue;
        // Dots count from 0 and pages from 1: on page 2 of 3 the dot at index 1 is the current
        // one, and both buttons are enabled (2 > 1 and 2 < 3).
        const bool isCurrent = i + 1 == current;
        dot->GetGameObject().SetActive(shown && i < count);
        dot->SetColor(isCurrent ? currentColor : otherColor);
        // With neither sprite set, the colour alone tells the dots apart.
        if (auto* look = (isCurrent ? currentSprite : otherSprite).Get()) dot->SetSprite(look);
    }
    for (auto [button, enabled] :
         {std::pair{previousButton.Get(), current > 1}, std::pair{nextButton.Get(), current < count}})
        if (button) {
            button->GetGameObject().SetActive(shown);
            button->SetInteractable(enabled);
        }
    _shownPage = current;
}

std::vector<std::string> PageIndicator::Validate() const {
    std::vector<std::string> errors;
    if (!pagesLayoutGroup) errors.push_back("pagesLayoutGroup is not set");
    if (!dotTemplate) errors.push_back("dotTemplate is not set");
    return errors;
}

} // namespace Tollan::UI::PagesLayout
