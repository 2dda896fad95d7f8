#pragma once
#include "Tollan/UI/PagesLayout/PagesLayoutGroup.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Selectable.h"

#include <vector>

namespace Tollan::UI::PagesLayout {

// Shows where a swipe strip is: one dot per page (copies of dotTemplate beside it, which is hidden), the
// current page's dot filled and the others faint, and optional buttons that turn a page back or on (not
// interactable at the ends). Follows the strip every frame, so drags, releases, buttons and turns from
// code all show. With fewer than two pages the dots and buttons are hidden.
class PageIndicator : public Engine::Component {
    ENGINE_OBJECT(PageIndicator)
public:
    Engine::Ref<PagesLayoutGroup> pagesLayoutGroup;
    Engine::Ref<Engine::UI::Image> dotTemplate;
    Engine::Ref<Engine::UI::Button> previousButton;
    Engine::Ref<Engine::UI::Button> nextButton;
    Engine::Color currentColor = Engine::Color::White();
    Engine::Color otherColor{1.0f, 1.0f, 1.0f, 0.35f};
    // Optional looks: a filled disc for the current page, a ring for the others.
    Engine::Ref<Engine::UI::Sprite> currentSprite;
    Engine::Ref<Engine::UI::Sprite> otherSprite;

    static void DeclareFields(Engine::FieldList<PageIndicator>& f) {
        f("pagesLayoutGroup", &PageIndicator::pagesLayoutGroup)("dotTemplate", &PageIndicator::dotTemplate)(
            "previousButton", &PageIndicator::previousButton)("nextButton", &PageIndicator::nextButton)(
            "currentColor", &PageIndicator::currentColor)("otherColor", &PageIndicator::otherColor)(
            "currentSprite", &PageIndicator::currentSprite)("otherSprite", &PageIndicator::otherSprite);
    }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // The dots shown, page 1 first.
    const std::vector<Engine::Ref<Engine::UI::Image>>& Dots() const { return _dots; }
    // The 1-based page whose dot is filled (0 before the first frame).
    int ShownPage() const { return _shownPage; }

    std::vector<std::string> Validate() const override;

private:
    void Refresh();
    void Turn(int step);
    void OnPrevious() { Turn(-1); }
    void OnNext() { Turn(1); }

    std::vector<Engine::Ref<Engine::UI::Image>> _dots;
    Engine::Ref<Engine::UI::Button> _listenedPrevious;
    Engine::Ref<Engine::UI::Button> _listenedNext;
    int _shownPage = 0;
};

} // namespace Tollan::UI::PagesLayout
