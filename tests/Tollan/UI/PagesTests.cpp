// Swipe pages: the glide to rest, page snapping on release (halves to the even page), clamping while
// dragging, pages built from a template as items arrive, and turning to an item's page.
#include "Tollan/UI/UiTestSupport.h"

#include "Tollan/UI/Pages.h"
#include "Tollan/UI/PagesLayout/PageIndicator.h"
#include "Tollan/UI/PagesLayout/PageLayoutTester.h"
#include "Tollan/UI/PagesLayout/PagesLayoutGroup.h"

#include "Engine/UI/Graphic.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/Selectable.h"

#include <string>

namespace UiTests {
namespace {

using Engine::GameObject;
using Engine::Vector2;
using Engine::UI::PointerEventData;
using Tollan::UI::Pages;
using namespace Tollan::UI::PagesLayout;

float X(const Engine::Component& c) {
    return c.GetGameObject().GetRectTransform()->AnchoredPosition().x;
}

// A drag of dx from the strip's place, released at the end, straight to the handlers.
template <typename Strip> void Release(Strip& strip, float dx, bool release = true) {
    PointerEventData e;
    e.pressPosition = Centre;
    e.position = Centre;
    strip.OnBeginDrag(e);
    e.position = Centre + Vector2(dx, 0);
    strip.OnDrag(e);
    if (release) strip.OnEndDrag(e);
}

Pages* MakePages(UiWorld& w) {
    Pages* pages = nullptr;
    w.Boot([&](GameObject& canvas) {
        auto* strip = GameObject::Create("Strip", canvas, true);
        strip->GetRectTransform()->sizeDelta = {2100, 400};
        strip->AddComponent<Engine::UI::Image>();
        pages = strip->AddComponent<Pages>();
    });
    w.Seconds(3);
    return pages;
}

TEST(Pages, ReleaseSettlesOnTheNearestPageAndHalvesGoToTheEvenOne) {
    struct Case {
        int fromPage;
        float dx;
        int page;
    };
    for (const Case& c : {Case{1, -351, 2}, Case{1, -349, 1}, Case{1, -350, 2}, Case{2, -350, 2},
                          Case{2, 351, 1}, Case{1, 900, 1}, Case{3, -2000, 3}, Case{1, -1500, 3}}) {
        UiWorld w;
        Pages* pages = MakePages(w);
        EXPECT_NEAR(X(*pages), -350, 0.5f); // rests on page 1
        if (c.fromPage > 1) {
            Release(*pages, -700.0f * static_cast<float>(c.fromPage - 1));
            w.Seconds(3);
        }
        // The glide stops a hair short of its goal; the halves need the strip exactly on its page.
        pages->GetGameObject().GetRectTransform()->SetAnchoredPosition(
            {-350.0f - 700.0f * (c.fromPage - 1), 0});
        Release(*pages, c.dx);
        w.Seconds(3);
        EXPECT_NEAR(X(*pages), -350 - 700 * (c.page - 1), 0.5f) << "page " << c.fromPage << " by " << c.dx;
    }
}

TEST(Pages, DragIsClampedToTheStripAndGlidesRatherThanJumps) {
    UiWorld w;
    Pages* pages = MakePages(w);
    Release(*pages, 900, false);
    EXPECT_EQ(pages->TargetPosition().x, 0); // not 550
    w.Frames(1);
    EXPECT_GT(X(*pages), -350);
    EXPECT_LT(X(*pages), -300); // one frame of glide, not the whole way
    Release(*pages, -5000, false);
    EXPECT_EQ(pages->TargetPosition().x, -2100);
}

TEST(Pages, ARealSwipeTurnsThePage) {
    UiWorld w;
    Pages* pages = MakePages(w);
    w.DragX(Centre, {-100, -250, -400});
    w.Seconds(3);
    EXPECT_NEAR(X(*pages), -1050, 0.5f);
}

// A strip (spacing 20) with a 600-wide page template and `count` slots added by the tester.
struct LayoutWorld {
    UiWorld w;
    PagesLayoutGroup* group = nullptr;
    Page* pageTemplate = nullptr;
    GameObject* slot = nullptr;

    explicit LayoutWorld(int count) {
        w.Boot([&](GameObject& canvas) {
            auto* strip = GameObject::Create("Strip", canvas, true);
            strip->AddComponent<Engine::UI::Image>();
            strip->AddComponent<Engine::UI::HorizontalLayoutGroup>()->spacing = 20;
            strip->AddComponent<Engine::UI::ContentSizeFitter>()->horizontalFit =
                Engine::UI::FitMode::PreferredSize;
            auto* page = GameObject::Create("PageTemplate", *strip, true);
            page->GetRectTransform()->sizeDelta = {600, 800};
            page->AddComponent<Engine::UI::GridLayoutGroup>();
            pageTemplate = page->AddComponent<Page>();
            group = strip->AddComponent<PagesLayoutGroup>();
            group->pageTemplate = pageTemplate;
            slot = GameObject::Create("Slot", canvas, true);
            auto* tester = GameObject::Create("Tester", canvas)->AddComponent<PageLayoutTester>();
            tester->slotTemplate = slot;
            tester->count = count;
            tester->pagesLayoutGroup = group;
        });
    }
};

TEST(PagesLayoutGroup, FillsPagesOfNineFromTheTemplateInOrder) {
    LayoutWorld l(21);
    ASSERT_EQ(l.group->PageCount(), 3);
    EXPECT_FALSE(l.pageTemplate->GetGameObject().ActiveSelf());
    EXPECT_FALSE(l.slot->ActiveSelf());
    EXPECT_EQ(l.group->PageWidth(), 620);
    EXPECT_EQ(X(*l.group), -310); // placed on page 1 at once
    const auto& items = l.group->AllItems();
    for (int p = 0; p < 3; ++p) {
        Page* page = l.group->AllPages()[p].Get();
        EXPECT_TRUE(page->GetGameObject().ActiveSelf());
        EXPECT_EQ(page->GetGameObject().Parent(), l.pageTemplate->GetGameObject().Parent());
        ASSERT_EQ(page->AllItems().size(), p < 2 ? 9u : 3u);
        for (size_t i = 0; i < page->AllItems().size(); ++i) {
            GameObject* item = page->AllItems()[i].Get();
            EXPECT_EQ(item, items[p * 9 + i].Get());
            EXPECT_EQ(item->Parent(), &page->GetGameObject());
            EXPECT_TRUE(item->ActiveSelf());
        }
    }
    EXPECT_EQ(l.pageTemplate->AllItems().size(), 0u);
}

TEST(PagesLayoutGroup, TurnsToTheItemsPageAndSetPageBelowTwoMeansTheFirst) {
    LayoutWorld l(21);
    const auto& items = l.group->AllItems();
    Engine::LogCapture cap;
    l.group->SetPageTo(items[9].Get(), false);
    EXPECT_TRUE(cap.Contains("9"));
    EXPECT_TRUE(cap.Contains("2"));
    EXPECT_EQ(l.group->TargetPosition().x, -930);
    EXPECT_EQ(X(*l.group), -310); // glides
    l.w.Seconds(3);
    EXPECT_NEAR(X(*l.group), -930, 0.5f);

    l.group->SetPageTo(items[8].Get(), true);
    EXPECT_EQ(X(*l.group), -310); // forced: at once
    l.group->SetPage(3, true);
    for (int index : {0, 1}) {
        l.group->SetPage(index, false);
        EXPECT_EQ(l.group->TargetPosition().x, -310) << index;
    }
    l.group->SetPage(3, true);
    l.group->SetPageTo(l.slot, true); // never added: nothing
    l.group->SetPageTo(nullptr, true);
    EXPECT_EQ(X(*l.group), -310 - 2 * 620);
}

TEST(PagesLayoutGroup, DragsNeedTwoPagesAndItemTenMakesTheSecond) {
    LayoutWorld l(9);
    ASSERT_EQ(l.group->PageCount(), 1);
    Release(*l.group, -600);
    l.w.Seconds(1);
    EXPECT_EQ(X(*l.group), -310);

    l.group->AddItem(Engine::Instantiate(*l.slot, nullptr));
    ASSERT_EQ(l.group->PageCount(), 2);
    Release(*l.group, -311);
    l.w.Seconds(3);
    EXPECT_NEAR(X(*l.group), -930, 0.5f);
}

} // namespace
} // namespace UiTests

namespace UiTests {
namespace {

// A pager under a strip of `count` slots: a dot template with filled and ring looks, and two arrows.
struct PagerWorld : LayoutWorld {
    PageIndicator* pager = nullptr;
    Engine::UI::Sprite filled, ring;

    explicit PagerWorld(int count) : LayoutWorld(count) {
        GameObject& canvas = *group->GetGameObject().Parent();
        auto* row = GameObject::Create("Pager", canvas, true);
        row->SetActive(false); // its creation step once the fields are set
        auto* dots = GameObject::Create("Dots", *row, true);
        dots->AddComponent<Engine::UI::HorizontalLayoutGroup>();
        auto* dot = GameObject::Create("Dot", *dots, true)->AddComponent<Engine::UI::Image>();
        auto button = [&](const char* name) {
            auto* o = GameObject::Create(name, *row, true);
            o->AddComponent<Engine::UI::Image>();
            return o->AddComponent<Engine::UI::Button>();
        };
        auto* previous = button("Previous");
        auto* next = button("Next");
        pager = row->AddComponent<PageIndicator>();
        pager->pagesLayoutGroup = group;
        pager->dotTemplate = dot;
        pager->previousButton = previous;
        pager->nextButton = next;
        pager->currentSprite = &filled;
        pager->otherSprite = &ring;
        row->SetActive(true);
        w.Frames(1);
    }
    // "o" for the filled dot, "." for the others, one per shown dot.
    std::string Dots() const {
        std::string s;
        for (auto& d : pager->Dots())
            if (d && d->GetGameObject().ActiveInHierarchy()) s += d->GetSprite() == &filled ? 'o' : '.';
        return s;
    }
};

// The dots mark the page the strip heads for, however it was turned; the arrows stop at the ends.
TEST(PageIndicator, FollowsDragsArrowsAndTurnsFromCode) {
    PagerWorld p(21);
    EXPECT_EQ(p.Dots(), "o..");
    EXPECT_FALSE(p.pager->previousButton->Interactable());
    EXPECT_FALSE(p.pager->dotTemplate->GetGameObject().ActiveSelf()) << "the template stays hidden";

    Release(*p.group, -400); // past half a page
    p.w.Frames(1);
    EXPECT_EQ(p.Dots(), ".o.") << "a release";
    p.w.Seconds(3);
    Release(*p.group, -330, false); // still held, nearer the third page
    p.w.Frames(1);
    EXPECT_EQ(p.Dots(), "..o") << "while dragged";
    p.group->SetPage(2, true);
    p.w.Frames(1);
    EXPECT_EQ(p.Dots(), ".o.") << "from code";

    p.pager->nextButton->Press();
    p.w.Frames(1);
    EXPECT_EQ(p.Dots(), "..o");
    EXPECT_EQ(p.group->TargetPosition().x, -310 - 2 * 620);
    EXPECT_FALSE(p.pager->nextButton->Interactable()) << "no page after the last";
    p.w.Seconds(3);
    EXPECT_EQ(X(*p.group), -310 - 2 * 620) << "the glide lands on the page, not a hair short of it";
    p.pager->nextButton->Press(); // not interactable: nothing
    EXPECT_FALSE(p.group->TurnBy(1));
    p.pager->previousButton->Press();
    p.pager->previousButton->Press();
    p.w.Frames(1);
    EXPECT_EQ(p.Dots(), "o..");
    EXPECT_TRUE(p.pager->nextButton->Interactable());
}

TEST(PageIndicator, OnePageShowsNoDotsOrArrowsAndANewPageAddsADot) {
    PagerWorld p(9);
    EXPECT_EQ(p.Dots(), "");
    EXPECT_FALSE(p.pager->nextButton->GetGameObject().ActiveSelf());
    p.group->AddItem(Engine::Instantiate(*p.slot, nullptr));
    p.w.Frames(1);
    EXPECT_EQ(p.Dots(), "o.");
    EXPECT_TRUE(p.pager->nextButton->GetGameObject().ActiveSelf());
}

} // namespace
} // namespace UiTests
