#pragma once
// A swipe strip for slot makers under test: a strip with a horizontal layout, a hidden page template of
// 600 units with a grid, and the layout group, all below `parent`. Build it inside a scene builder, before
// the scene comes to life, like the slot maker that uses it.
#include "Tollan/UI/PagesLayout/Page.h"
#include "Tollan/UI/PagesLayout/PagesLayoutGroup.h"

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Layout.h"

#include <cmath>

namespace TollanTest {

struct PagedStrip {
    Tollan::UI::PagesLayout::PagesLayoutGroup* group = nullptr;

    static PagedStrip Build(Engine::GameObject& parent, int itemsPerPage) {
        auto* strip = Engine::GameObject::Create("Strip", parent, true);
        strip->AddComponent<Engine::UI::HorizontalLayoutGroup>();
        auto* pageObject = Engine::GameObject::Create("PageTemplate", *strip, true);
        pageObject->GetRectTransform()->sizeDelta = {600.0f, 800.0f};
        pageObject->AddComponent<Engine::UI::GridLayoutGroup>();
        auto* page = pageObject->AddComponent<Tollan::UI::PagesLayout::Page>();
        PagedStrip out;
        out.group = strip->AddComponent<Tollan::UI::PagesLayout::PagesLayoutGroup>();
        out.group->pageTemplate = page;
        out.group->maxItemsInPage = itemsPerPage;
        return out;
    }

    // The 1-based page holding an item; 0 when it is on none.
    int PageOf(const Engine::GameObject& item) const {
        const auto& pages = group->AllPages();
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].Get() && item.Parent() == &pages[i]->GetGameObject()) return static_cast<int>(i) + 1;
        return 0;
    }
    // The 1-based page the strip is turned to (gliding or resting).
    int TargetPage() const {
        const float w = group->PageWidth();
        return static_cast<int>(std::lround((-group->TargetPosition().x - 0.5f * w) / w)) + 1;
    }
    // The 1-based page the strip rests on now.
    int ShownPage() const {
        const float w = group->PageWidth();
        auto* rect = group->GetGameObject().GetRectTransform();
        return static_cast<int>(std::lround((-rect->AnchoredPosition().x - 0.5f * w) / w)) + 1;
    }
};

} // namespace TollanTest
