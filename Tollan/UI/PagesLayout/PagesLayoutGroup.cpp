/*
 * Builds pages on demand and scrolls between them. Awake has to run first, since it measures the
 * page width from which the resting places are computed. AddItem then grows _allItems and, through
 * CreatePage, _allPages. SetPage, TurnBy and the drag handlers all meet in _newPos, the goal that
 * Update eases the strip towards and that CurrentPage turns back into a page number.
 */
#include "Tollan/UI/PagesLayout/PagesLayoutGroup.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/UI/Detail/Swipe.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Layout.h"

#include <algorithm>
#include <cmath>

namespace Tollan::UI::PagesLayout {

ENGINE_REGISTER_COMPONENT(PagesLayoutGroup)

void PagesLayoutGroup::Awake() {
    _contentRect = &GetGameObject().EnsureRectTransform();
    float spacing = 0.0f;
    if (auto* layout = GetGameObject().GetComponent<Engine::UI::HorizontalLayoutGroup>())
        spacing = layout->spacing;
    if (Page* page = pageTemplate.Get()) {
        auto* rect = page->GetGameObject().GetRectTransform();
        // The step from one page to the next includes the layout's gap: a page 700 wide with
        // spacing 20 gives 720. Without the gap the resting places would drift further off with
        // each page.
        _pageWidth = (rect ? rect->Size().x : 0.0f) + spacing;
        page->GetGameObject().SetActive(false);
    } else {
        Engine::Log::Error("PagesLayoutGroup on \"{}\": pageTemplate is not set; no pages can be made",
                           GetGameObject().Path());
    }
    // This is page 1's resting place. The strip is put there directly, so it does not glide in at
    // start.
    _newPos = {-_pageWidth * 0.5f, 0.0f};
    _contentRect->SetAnchoredPosition(_newPos);
}

void PagesLayoutGroup::Update() {
    if (!_contentRect) return;
    Engine::Vector2 next = Detail::SmoothDamp(_contentRect->AnchoredPosition(), _newPos, _smoothVelocity,
                                              Engine::Time::DeltaTime() * smooth, Engine::Time::DeltaTime());
    // The glide only nears its goal: within a fraction of a unit it lands, or the neighbour page's edge
    // would stay a hairline at the viewport's edge.
    if (std::abs(next.x - _newPos.x) < 0.25f && std::abs(next.y - _newPos.y) < 0.25f) {
        next = _newPos;
        // Dropping the leftover speed lets the next glide start from rest.
        _smoothVelocity = Engine::Vector2(0.0f);
    }
    _contentRect->SetAnchoredPosition(next);
}

// Appends one page and returns it, or logs and returns null without adding any when the template
// is gone.
Page* PagesLayoutGroup::CreatePage() {
    Page* templatePage = pageTemplate.Get();
    if (!templatePage) {
        Engine::Log::Error(
            "PagesLayoutGroup on \"{}\": pageTemplate is not set; the item stays without a page",
            GetGameObject().Path());
        return nullptr;
    }
    Engine::GameObject& templateObject = templatePage->GetGameObject();
    Engine::GameObject* copy = Engine::Instantiate(templateObject, templateObject.Parent());
    // Keeps the order of pages in the strip equal to their order in _allPages, which page numbers
    // rely on.
    copy->SetAsLastSibling();
    copy->SetActive(true);
    Page* page = copy->GetComponent<Page>();
    _allPages.emplace_back(page);
    return page;
}

void PagesLayoutGroup::AddItem(Engine::GameObject* item) {
    _allItems.emplace_back(item);
    // At least 1, so that the division below cannot be by zero.
    int perPage = std::max(1, maxItemsInPage);
    // The new item is already counted, hence the - 1. With 9 to a page, the 9th item gives 8 / 9 =
    // 0 and stays on the first page; the 10th gives 9 / 9 = 1, which is past the only page and
    // makes a second.
    int index = (static_cast<int>(_allItems.size()) - 1) / perPage;
    Page* page = index < PageCount() ? _allPages[index].Get() : CreatePage();
    if (page) page->AddItem(item);
}

void PagesLayoutGroup::SetPageTo(const Engine::GameObject* item, bool force) {
    if (!item) return;
    // An item added twice is found at its first position.
    auto it = std::find_if(_allItems.begin(), _allItems.end(),
                           [item](const Engine::Ref<Engine::GameObject>& r) { return r.Get() == item; });
    if (it == _allItems.end()) return;
    int position = static_cast<int>(it - _allItems.begin());
    Engine::Log::Info("{}", position);
    // The same division as in AddItem, moved to 1-based: with 9 to a page, position 9 is on page 9
    // / 9 + 1 = 2.
    int page = position / std::max(1, maxItemsInPage) + 1;
    Engine::Log::Info("{}", page);
    SetPage(page, force);
}

void PagesLayoutGroup::SetPage(int index, bool force) {
    // Bounds the lower end only; TurnBy clamps to PageCount before it calls this.
    _newPos = {Detail::PageX(index >= 2 ? index : 1, _pageWidth), 0.0f};
    if (force && _contentRect) {
        _contentRect->SetAnchoredPosition(_newPos);
        // Speed left from an earlier glide would otherwise carry the strip off the place it has
        // just jumped to.
        _smoothVelocity = Engine::Vector2(0.0f);
    }
}

int PagesLayoutGroup::CurrentPage() const {
    if (_pageWidth <= 0.0f || PageCount() < 2) return 1;
    // Reverses the resting-place formula x = -w/2 - w (p - 1). With w = 700, page 2 rests at
    // -1050, and 1050 / 700 + 0.5 = 2. A goal of -1300 in mid-drag gives about 2.36 and still
    // rounds to 2. The clamp covers goals dragged beyond either end.
    const int page = static_cast<int>(std::lround(-_newPos.x / _pageWidth + 0.5f));
    return std::clamp(page, 1, PageCount());
}

bool PagesLayoutGroup::TurnBy(int step) {
    // CurrentPage reads the goal and not the strip's place, so quick turns add up while it is
    // still gliding. At an end the clamp gives the current page back, which is reported as false.
    const int target = std::clamp(CurrentPage() + step, 1, std::max(1, PageCount()));
    if (target == CurrentPage()) return false;
    SetPage(target, false);
    return true;
}

void PagesLayoutGroup::OnBeginDrag(Engine::UI::PointerEventData&) {
    if (PageCount() < 2 || !_contentRect) return;
    _startPos = _contentRect->AnchoredPosition();
}

void PagesLayoutGroup::OnDrag(Engine::UI::PointerEventData& e) {
    if (PageCount() < 2) return;
    _newPos = Detail::DragTarget(_startPos, e.TotalDelta().x, _pageWidth, PageCount());
}

void PagesLayoutGroup::OnEndDrag(Engine::UI::PointerEventData& e) {
    if (PageCount() < 2) return;
    // Works from the start place and the whole drag, so the result does not depend on how far the
    // trailing strip has got.
    int page = Detail::ReleasePage(_startPos, e.TotalDelta().x, _pageWidth, PageCount());
    _newPos = {Detail::PageX(page, _pageWidth), 0.0f};
}

std::vector<std::string> PagesLayoutGroup::Validate() const {
    std::vector<std::string> errors;
    if (!pageTemplate.Get()) errors.push_back("pageTemplate is not set");
    if (maxItemsInPage < 1) errors.push_back("maxItemsInPage must be at least 1");
    if (!GetGameObject().GetComponent<Engine::UI::HorizontalLayoutGroup>())
        errors.push_back("a PagesLayoutGroup needs a HorizontalLayoutGroup on its object");
    if (!GetGameObject().GetComponent<Engine::UI::ContentSizeFitter>())
        errors.push_back("a PagesLayoutGroup needs a ContentSizeFitter on its object");
    return errors;
}

} // namespace Tollan::UI::PagesLayout
