// Layout groups and the size fitter: where children land and how a strip grows with its pages.
#include "UiTestSupport.h"

#include "Engine/UI/Layout.h"

#include <functional>

namespace UiTests {
namespace {

using Engine::GameObject;
using Engine::Rect;
using Engine::Vector2;
using namespace Engine::UI;

GameObject* Box(GameObject& parent, const std::string& name, Vector2 size) {
    auto* go = GameObject::Create(name, parent, true);
    go->GetRectTransform()->sizeDelta = size;
    return go;
}

Vector2 Min(GameObject* o) {
    return o->GetRectTransform()->CanvasRect().Min();
}

TEST_F(UiFixture, HorizontalLayoutPlacesChildrenWithSpacingPaddingAndAlignment) {
    // A 500 x 200 strip at the canvas's bottom-left corner.
    auto* strip = Box(*canvasObject, "Strip", {500, 200});
    auto* r = strip->GetRectTransform();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    auto* layout = strip->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 10;
    layout->padding = {5, 0, 20, 0};
    auto* a = Box(*strip, "A", {100, 50});
    auto* b = Box(*strip, "B", {60, 80});
    auto* skipped = Box(*strip, "Skipped", {999, 999});
    skipped->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* hidden = Box(*strip, "Hidden", {999, 999});
    hidden->SetActive(false);

    struct Row {
        TextAnchor align;
        Vector2 a, b; // bottom-left corners in canvas units
    } rows[] = {
        {TextAnchor::UpperLeft, {5, 130}, {115, 100}},          // top padding 20: tops at y = 180
        {TextAnchor::MiddleCenter, {167.5f, 65}, {277.5f, 50}}, // 170 wide in 495: (495 - 170) / 2 + 5
        {TextAnchor::LowerRight, {330, 0}, {440, 0}},
    };
    for (auto& row : rows) {
        layout->childAlignment = row.align;
        Frame();
        EXPECT_EQ(Min(a), row.a) << static_cast<int>(row.align);
        EXPECT_EQ(Min(b), row.b) << static_cast<int>(row.align);
    }
    EXPECT_EQ(layout->PreferredSize(), Vector2(5 + 100 + 10 + 60, 20 + 80));
    EXPECT_EQ(skipped->GetRectTransform()->sizeDelta, Vector2(999, 999)); // left alone
}

TEST_F(UiFixture, GridFillsRowsByColumnCount) {
    auto* page = Box(*canvasObject, "Page", {330, 400});
    auto* r = page->GetRectTransform();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    auto* grid = page->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 3;
    std::vector<GameObject*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(Box(*page, "Item" + std::to_string(i), {1, 1}));
    Frame();
    // Rows from the top: y of a row's bottom = 400 - 50 - row * 55.
    Vector2 expected[] = {{0, 350}, {110, 350}, {220, 350}, {0, 295}, {110, 295}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Min(items[i]), expected[i]) << i;
        EXPECT_EQ(items[i]->GetRectTransform()->Size(), Vector2(100, 50)) << i;
    }
    EXPECT_EQ(grid->PreferredSize(), Vector2(320, 105));
    // Flexible: as many columns as fit 330 (three cells of 100 with gaps of 10).
    grid->constraint = GridConstraint::Flexible;
    EXPECT_EQ(grid->GridSize(5), (std::pair<int, int>{3, 2}));
}

TEST_F(UiFixture, ContentSizeFitterGrowsAStripWithItsPages) {
    // A strip of pages side by side whose width follows the number of pages.
    auto* strip = Box(*canvasObject, "Strip", {0, 300});
    auto* r = strip->GetRectTransform();
    r->anchorMin = r->anchorMax = {0, 0.5f};
    r->pivot = {0, 0.5f};
    strip->AddComponent<HorizontalLayoutGroup>()->spacing = 20;
    strip->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    Box(*strip, "Page1", {700, 300});
    Frame();
    EXPECT_FLOAT_EQ(r->Size().x, 700);
    auto* page2 = Box(*strip, "Page2", {700, 300});
    Frame();
    EXPECT_FLOAT_EQ(r->Size().x, 1420);
    EXPECT_FLOAT_EQ(Min(page2).x, 720);
}

// Layout runs again only when something it reads or writes has changed, and then gives what a fresh pass
// gives; a canvas left alone is not laid out, whatever happens on another one.
TEST_F(UiFixture, LayoutRunsOnlyWhenItsCanvasChanged) {
    // A row whose width follows its children: a label (sized by its text), a box, and a hidden box.
    auto* row = Box(*canvasObject, "Row", {0, 100});
    auto* r = row->GetRectTransform();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->childControlWidth = true;
    layout->spacing = 10;
    row->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    auto* label = Box(*row, "Label", {1, 1})->AddComponent<Text>();
    label->fontSize = 20;
    label->SetText("abcd");
    auto* box = Box(*row, "Box", {60, 50});
    auto* hidden = Box(*row, "Hidden", {30, 30});
    hidden->SetActive(false);

    auto* otherObject = GameObject::Create("Other", nullptr, true);
    auto* other = otherObject->AddComponent<Canvas>();
    other->sortOrder = 1;
    Box(*otherObject, "Grid", {300, 300})->AddComponent<GridLayoutGroup>();

    auto settle = [&] {
        for (int i = 0; i < 3; ++i)
            Frame();
    };
    settle();
    const auto rested = canvas->LayoutPasses(), otherRested = other->LayoutPasses();
    EXPECT_GT(rested, 0u);
    settle();
    EXPECT_EQ(canvas->LayoutPasses(), rested);
    EXPECT_EQ(other->LayoutPasses(), otherRested);
    EXPECT_FLOAT_EQ(r->Size().x, 40 + 10 + 60); // an estimated glyph is half the font size wide

    auto rects = [&] {
        std::vector<Rect> out;
        for (GameObject* o : {row, &label->GetGameObject(), box, hidden})
            out.push_back(o->GetRectTransform()->CanvasRect());
        return out;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
        float width; // of the row afterwards
    } changes[] = {
        {"text", [&] { label->SetText("abcdefgh"); }, 80 + 10 + 60},
        {"font size", [&] { label->fontSize = 10; }, 40 + 10 + 60},
        {"activation", [&] { hidden->SetActive(true); }, 40 + 10 + 60 + 10 + 30},
        {"sibling order", [&] { box->SetAsFirstSibling(); }, 40 + 10 + 60 + 10 + 30},
        {"layout setting", [&] { layout->spacing = 0; }, 40 + 60 + 30},
        {"child size", [&] { hidden->GetRectTransform()->sizeDelta.x = 50; }, 40 + 60 + 50},
        {"layout element", [&] { box->AddComponent<LayoutElement>()->preferredWidth = 20; }, 40 + 20 + 50},
        {"moved child", [&] { box->GetRectTransform()->SetAnchoredPosition({500, 500}); }, 40 + 20 + 50},
        {"disabled fitter", [&] { row->GetComponent<ContentSizeFitter>()->SetEnabled(false); }, 40 + 20 + 50},
    };
    for (auto& change : changes) {
        const auto passes = canvas->LayoutPasses();
        change.apply();
        settle();
        EXPECT_GT(canvas->LayoutPasses(), passes) << change.what;
        EXPECT_FLOAT_EQ(r->Size().x, change.width) << change.what;
        // What the passes left is what a fresh pass gives, and the canvas rests again.
        auto left = rects();
        UpdateLayout(*canvasObject);
        EXPECT_EQ(rects().size(), left.size());
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ(rects()[i].Min(), left[i].Min()) << change.what << " " << i;
        const auto now = canvas->LayoutPasses();
        settle();
        EXPECT_EQ(canvas->LayoutPasses(), now) << change.what;
    }
    EXPECT_EQ(box->GetRectTransform()->CanvasRect().Min(), Vector2(0, 50)); // put back in its row
    EXPECT_EQ(other->LayoutPasses(), otherRested);
}

} // namespace
} // namespace UiTests
