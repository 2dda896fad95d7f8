// Which object the pointer hits: draw order, sibling order, alpha groups, raycast targets, canvases, scale.
#include "UiTestSupport.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/DrawList.h"

#include <functional>

namespace UiTests {
namespace {

using Engine::GameObject;
using Engine::Vector2;
using namespace Engine::UI;

// Back (0,0)-(400,400) with Child (50,50)-(150,150) inside it, then Front (200,200)-(600,600) drawn later.
struct Board {
    GameObject* back;
    GameObject* child;
    GameObject* front;
    // Kept so that a row can put a CanvasScaler on the root.
    GameObject* canvas;
};

// One row of the table. The arrangement runs on a freshly built board, so rows cannot affect each
// other and may stand in any order.
struct HitCase {
    // Also becomes the test name, so it must be unique in the table and hold only characters
    // GoogleTest accepts there: letters, digits and underscores.
    const char* name;
    std::function<void(Board&)> arrange;
    Vector2 point;
    const char* expected; // "" for nothing
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of HitCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class HitTest : public UiFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, TopmostObjectUnderThePoint) {
    const HitCase& c = GetParam();
    Board b;
    b.canvas = canvasObject;
    b.back = &AddImage(*canvasObject, "Back", 0, 0, 400, 400)->GetGameObject();
    b.child = &AddImage(*b.back, "Child", 50, 50, 100, 100)->GetGameObject();
    b.front = &AddImage(*canvasObject, "Front", 200, 200, 400, 400)->GetGameObject();
    // The change comes after the board is built but before the frame, so the raycast sees the
    // arranged state.
    c.arrange(b);
    Frame();
    GameObject* hit = EventSystem::Current().RaycastTop(c.point);
    EXPECT_EQ(hit ? hit->Name() : std::string(), c.expected);
    // The yes or no query must agree with the raycast: true exactly when the row expects a name.
    EXPECT_EQ(EventSystem::Current().IsPointOverInterface(c.point), std::string(c.expected) != "");
}

// Adds a group with all its settings at once. Ignoring parents is off by default, so a row has to
// ask for it.
void Group(GameObject* o, float alpha, bool interactable, bool blocks, bool ignoreParents = false) {
    auto* g = o->AddComponent<CanvasGroup>();
    g->SetAlpha(alpha);
    g->interactable = interactable;
    g->blocksRaycasts = blocks;
    g->ignoreParentGroups = ignoreParents;
}

// The state table of hit-testing: each row is one arrangement and where the pointer is.
const HitCase kHitCases[] = {
    {"LaterSiblingIsOnTop", [](Board&) {}, {300, 300}, "Front"},
    {"SetAsLastSiblingBringsToTop", [](Board& b) { b.back->SetAsLastSibling(); }, {300, 300}, "Back"},
    {"ChildIsAboveItsParent", [](Board&) {}, {100, 100}, "Child"},
    {"ParentWhereNoChild", [](Board&) {}, {10, 10}, "Back"},
    {"NoRaycastTargetLetsThrough",
     [](Board& b) { b.child->GetComponent<Image>()->raycastTarget = false; },
     {100, 100},
     "Back"},
    {"DisabledGraphicLetsThrough",
     [](Board& b) { b.front->GetComponent<Image>()->SetEnabled(false); },
     {300, 300},
     "Back"},
    {"InactiveObjectLetsThrough", [](Board& b) { b.front->SetActive(false); }, {300, 300}, "Back"},
    {"GroupNotBlockingLetsThrough", [](Board& b) { Group(b.front, 1, true, false); }, {300, 300}, "Back"},
    {"TransparentGroupStillBlocks", [](Board& b) { Group(b.front, 0, true, true); }, {300, 300}, "Front"},
    {"NonInteractableGroupStillBlocks",
     [](Board& b) { Group(b.front, 1, false, true); },
     {300, 300},
     "Front"},
    {"ParentGroupNotBlockingCoversChildren", [](Board& b) { Group(b.back, 1, true, false); }, {100, 100}, ""},
    {"ChildGroupIgnoringParentsBlocksAgain",
     [](Board& b) {
         // On its own this lets the pointer through both Back and Child, as in the row above. The
         // group on Child then cuts itself off from it.
         Group(b.back, 1, true, false);
         Group(b.child, 1, true, true, true);
     },
     {100, 100},
     "Child"},
    {"ChildGroupCannotUndoParentWithoutIgnoring",
     [](Board& b) {
         Group(b.back, 1, true, false);
         // Blocking here is not enough: the parent group still applies, so Child and Back both let
         // the point through and nothing is hit.
         Group(b.child, 1, true, true, false);
     },
     {100, 100},
     ""},
    {"DisabledGroupHasNoEffect",
     [](Board& b) {
         Group(b.front, 1, true, false);
         // While enabled, this group would let the pointer through Front to Back. Switched off, it
         // leaves Front blocking.
         b.front->GetComponent<CanvasGroup>()->SetEnabled(false);
     },
     {300, 300},
     "Front"},
    {"EdgeCounts", [](Board&) {}, {600, 600}, "Front"},
    {"OutsideEverything", [](Board&) {}, {700, 1200}, ""},
    {"HigherSortOrderCanvasOnTop",
     [](Board& b) {
         auto* other = GameObject::Create("Overlay", nullptr, true);
         // Sort order is compared before anything inside the canvases, so the whole overlay lies
         // above Front.
         other->AddComponent<Canvas>()->sortOrder = 1;
         other->AddComponent<Image>(); // the canvas root covers the screen
     },
     {300, 300},
     "Overlay"},
    {"LowerSortOrderCanvasBelowEvenWhenLater",
     [](Board& b) {
         auto* other = GameObject::Create("Overlay", nullptr, true);
         // This canvas is created last and covers the point too, but its lower sort order puts it
         // beneath the board.
         other->AddComponent<Canvas>()->sortOrder = -1;
         other->AddComponent<Image>();
     },
     {300, 300},
     "Front"},
    {"ScaleFactorMapsScreenToCanvas",
     [](Board& b) { b.canvas->AddComponent<CanvasScaler>()->scaleFactor = 2; },
     {340, 340},
     "Back"}, // canvas point (170, 170): below Front, beside Child
    {"ScaleFactorChild",
     [](Board& b) { b.canvas->AddComponent<CanvasScaler>()->scaleFactor = 2; },
     {200, 200},
     "Child"},
};

// The generator names each test after its row instead of its index, so a failure points straight
// at the arrangement.
INSTANTIATE_TEST_SUITE_P(Table, HitTest, ::testing::ValuesIn(kHitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first half checks that overlapping hits come back in the reverse of draw order. The second
// checks that a new screen size reaches a stretched child through the canvas.
TEST_F(UiFixture, RaycastAllListsTopmostFirstAndScreenResizesTheCanvas) {
    AddImage(*canvasObject, "Back", 0, 0, 400, 400);
    AddImage(*canvasObject, "Front", 200, 200, 400, 400);
    Frame();
    std::vector<std::string> names;
    for (GameObject* o : EventSystem::Current().RaycastAll({300, 300}))
        names.push_back(o->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Front", "Back"}));

    // A stretched child follows the root rectangle, which follows the screen and the scale factor.
    auto* full = GameObject::Create("Full", *canvasObject, true);
    auto* r = full->GetRectTransform();
    // Anchors at opposite corners with no extra size make the child exactly as large as its
    // parent. The expected size is therefore the screen divided by the scale factor: 1080 / 2 =
    // 540 and 1920 / 2 = 960.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    canvasObject->AddComponent<CanvasScaler>()->scaleFactor = 2;
    Screen::SetSize(1080, 1920);
    Frame();
    auto rect = r->CanvasRect();
    EXPECT_FLOAT_EQ(rect.width, 540);
    EXPECT_FLOAT_EQ(rect.height, 960);
}

// The draw walk works out rectangles on its way down the tree; they must be the ones each rectangle
// reports, through stretched anchors, pivots, scales and a plain transform in between.
TEST_F(UiFixture, DrawListRectanglesAreTheCanvasRectangles) {
    canvasObject->AddComponent<CanvasScaler>()->scaleFactor = 2;
    auto* panel = AddImage(*canvasObject, "Panel", 10, 20, 300, 200);
    auto* pr = panel->GetGameObject().GetRectTransform();
    // With the pivot off centre, the uneven scale below moves the edges by different amounts, so a
    // walk that scaled about the centre or a corner would give a wrong position.
    pr->pivot = {0.25f, 0.75f};
    pr->SetLocalScale({1.5f, 0.5f, 1});
    auto* stretched = GameObject::Create("Stretched", panel->GetGameObject(), true);
    auto* sr = stretched->GetRectTransform();
    // The anchors span 0.8 of the panel both ways, 240 by 160 before the size delta. The nested
    // scale then multiplies with the panel's, so an error in either step shows in the leaves.
    sr->anchorMin = {0.1f, 0.2f};
    sr->anchorMax = {0.9f, 1.0f};
    sr->sizeDelta = {-10, 4};
    sr->SetAnchoredPosition({3, -7});
    sr->SetLocalScale({2, 2, 1});
    stretched->AddComponent<Image>();
    auto* leaf = AddImage(*stretched, "Leaf", 5, 6, 20, 30);
    // Made without a rectangle, this object gives Loose a parent that has no size or anchors of
    // its own, which the walk must pass through.
    auto* plain = GameObject::Create("Plain", *stretched);
    auto* loose = AddImage(*plain, "Loose", 40, 50, 60, 70);
    Frame();
    auto items = CollectDrawList();
    // Panel, Stretched, Leaf and Loose carry images. The canvas and Plain do not, so they add no
    // items.
    ASSERT_EQ(items.size(), 4u);
    for (const DrawItem& item : items) {
        const Engine::Rect expected = item.graphic->GetGameObject().GetRectTransform()->CanvasRect();
        const std::string name = item.graphic->GetGameObject().Name();
        EXPECT_FLOAT_EQ(item.rect.x, expected.x) << name;
        EXPECT_FLOAT_EQ(item.rect.y, expected.y) << name;
        EXPECT_FLOAT_EQ(item.rect.width, expected.width) << name;
        EXPECT_FLOAT_EQ(item.rect.height, expected.height) << name;
        // The screen rectangle is the canvas rectangle times the scale factor of 2 set at the top.
        EXPECT_FLOAT_EQ(item.screenRect.width, expected.width * 2) << name;
    }
    // A parent comes before its children and siblings keep their order, so Leaf is third and
    // Loose, under the later sibling Plain, is fourth.
    EXPECT_EQ(items[2].graphic, leaf);
    EXPECT_EQ(items[3].graphic, loose);
}

TEST(CanvasScalerTest, ScaleFactorByMode) {
    Engine::Runtime rt{TestOptions()};
    auto* go = GameObject::Create("Canvas", nullptr, true);
    auto* scaler = go->AddComponent<CanvasScaler>();
    struct Row {
        ScaleMode mode;
        Vector2 screen, reference;
        // A match of 0 follows the width ratio and 1 the height ratio. At 0.5 the ratios 1440 /
        // 720 = 2 and 640 / 1280 = 0.5 give the square root of their product, 1, where a plain
        // average would give 1.25.
        float match, expected;
    } rows[] = {
        {ScaleMode::ConstantPixelSize, {720, 1280}, {1, 1}, 0, 1.5f},         // the plain setting
        {ScaleMode::ScaleWithScreenSize, {1440, 1280}, {720, 1280}, 0, 2.0f}, // match width
        {ScaleMode::ScaleWithScreenSize, {1440, 1280}, {720, 1280}, 1, 1.0f}, // match height
        {ScaleMode::ScaleWithScreenSize,
         {1440, 640},
         {720, 1280},
         0.5f,
         1.0f}, // geometric middle of 2 and 0.5
    };
    for (auto& row : rows) {
        scaler->uiScaleMode = row.mode;
        // Set for every row, so the rows that scale with the screen also show that this setting is
        // ignored in their mode.
        scaler->scaleFactor = 1.5f;
        scaler->referenceResolution = row.reference;
        scaler->matchWidthOrHeight = row.match;
        Screen::SetSize(static_cast<int>(row.screen.x), static_cast<int>(row.screen.y));
        EXPECT_NEAR(scaler->ScaleFactor(), row.expected, 1e-5f);
    }
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    // A zero factor is still reported by validation, even though the value handed out stays above
    // zero.
    scaler->scaleFactor = 0;
    EXPECT_GT(scaler->ScaleFactor(), 0.0f); // never a division by zero
    EXPECT_FALSE(scaler->Validate().empty());
}

} // namespace
} // namespace UiTests
