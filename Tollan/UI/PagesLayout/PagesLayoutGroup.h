#pragma once
#include "Tollan/UI/PagesLayout/Page.h"

#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/PointerEvents.h"

#include <vector>

namespace Tollan::UI::PagesLayout {

// A swipe strip that builds its own pages: items are added one by one, maxItemsInPage to a page, and a
// new page is copied from pageTemplate (which is hidden) whenever the last one is full. The strip's
// object carries a HorizontalLayoutGroup (pages side by side) and a ContentSizeFitter. Drags and releases
// work as in Pages, with N = the pages made so far; with fewer than two pages they do nothing.
// Runs before default components so that slot makers can add items in their own creation step.
class PagesLayoutGroup : public Engine::Component,
                         public Engine::UI::IBeginDragHandler,
                         public Engine::UI::IDragHandler,
                         public Engine::UI::IEndDragHandler {
    ENGINE_OBJECT(PagesLayoutGroup)
public:
    static constexpr int ExecutionOrder = -10;

    // Group "References".
    Engine::Ref<Page> pageTemplate;
    int maxItemsInPage = 9;
    // Group "Scroll".
    float smooth = 20.0f;

    static void DeclareFields(Engine::FieldList<PagesLayoutGroup>& f) {
        f("pageTemplate", &PagesLayoutGroup::pageTemplate)(
            "maxItemsInPage", &PagesLayoutGroup::maxItemsInPage)("smooth", &PagesLayoutGroup::smooth);
    }

    void Awake() override;
    void Update() override;

    // Adds the item to the last page, making a new page when that one is full (or there is none).
    void AddItem(Engine::GameObject* item);
    // Turns to the page holding the item (nothing for an item never added). Logs its 0-based position
    // and the 1-based page.
    void SetPageTo(const Engine::GameObject* item, bool force);
    // Turns to 1-based page `index` (below 2: page 1); force jumps there instead of gliding.
    void SetPage(int index, bool force);
    // The 1-based page the strip is heading for (while dragged: the page nearest the finger's place).
    int CurrentPage() const;
    // Glides by `step` pages, kept within 1..PageCount; false when there is no page that way.
    bool TurnBy(int step);

    void OnBeginDrag(Engine::UI::PointerEventData& eventData) override;
    void OnDrag(Engine::UI::PointerEventData& eventData) override;
    void OnEndDrag(Engine::UI::PointerEventData& eventData) override;

    const std::vector<Engine::Ref<Page>>& AllPages() const { return _allPages; }
    const std::vector<Engine::Ref<Engine::GameObject>>& AllItems() const { return _allItems; }
    int PageCount() const { return static_cast<int>(_allPages.size()); }
    float PageWidth() const { return _pageWidth; }
    Engine::Vector2 TargetPosition() const { return _newPos; }

    std::vector<std::string> Validate() const override;

private:
    Page* CreatePage();

    std::vector<Engine::Ref<Page>> _allPages;
    std::vector<Engine::Ref<Engine::GameObject>> _allItems;
    Engine::RectTransform* _contentRect = nullptr;
    Engine::Vector2 _startPos{0.0f};
    Engine::Vector2 _newPos{0.0f};
    Engine::Vector2 _smoothVelocity{0.0f};
    float _pageWidth = 0.0f;
};

} // namespace Tollan::UI::PagesLayout
