// A RectMask clips what lies below it: for drawing (the part inside, what lies wholly outside is left out)
// and for the pointer (a press outside the mask passes through), with masks inside masks clipping to both.
#include "UiTestSupport.h"

#include "Engine/UI/DrawList.h"
#include "Engine/UI/RectMask.h"

namespace UiTests {
namespace {

using Engine::GameObject;
using Engine::Vector2;
using namespace Engine::UI;

// A 200 x 200 window at (100, 100) with a mask; a strip inside it holds In (fully inside), Edge (half out
// on the right), Out (wholly to the right) and Inner, a nested mask whose Deep child pokes out of both.
// Behind everything, a backdrop that takes what the masked parts let through.
struct MaskedBoard : UiFixture {
    GameObject* window = nullptr;
    Image *backdrop = nullptr, *in = nullptr, *edge = nullptr, *out = nullptr, *deep = nullptr;

    void Build(bool mask) {
        backdrop = AddImage(*canvasObject, "Backdrop", 0, 0, 720, 1280);
        window = GameObject::Create("Window", *canvasObject, true);
        auto* r = window->GetRectTransform();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->sizeDelta = {200, 200};
        r->SetAnchoredPosition({100, 100});
        if (mask) window->AddComponent<RectMask>();
        in = AddImage(*window, "In", 20, 20, 50, 50);
        edge = AddImage(*window, "Edge", 150, 20, 100, 50);
        out = AddImage(*window, "Out", 200, 100, 80, 50); // touches the mask's edge only
        auto* inner = AddImage(*window, "Inner", 100, 100, 60, 60);
        inner->raycastTarget = false;
        if (mask) inner->GetGameObject().AddComponent<RectMask>();
        deep = AddImage(inner->GetGameObject(), "Deep", 30, 30, 100, 100);
        Frame();
    }
    const DrawItem* ItemOf(const std::vector<DrawItem>& items, const Image* image) {
        for (const auto& item : items)
            if (item.graphic == image) return &item;
        return nullptr;
    }
    std::string HitAt(Vector2 p) {
        GameObject* hit = EventSystem::Current().RaycastTop(p);
        return hit ? hit->Name() : "";
    }
};

TEST_F(MaskedBoard, DrawsOnlyThePartsInsideTheMasks) {
    Build(true);
    const auto items = CollectDrawList();
    EXPECT_EQ(ItemOf(items, out), nullptr) << "wholly outside: not drawn";
    ASSERT_TRUE(ItemOf(items, in) && ItemOf(items, edge) && ItemOf(items, deep));
    EXPECT_FALSE(ItemOf(items, backdrop)->clipped);
    const DrawItem& e = *ItemOf(items, edge);
    ASSERT_TRUE(e.clipped);
    const Engine::Rect seen = Intersect(e.screenRect, e.screenClip);
    EXPECT_FLOAT_EQ(seen.x, 250);
    EXPECT_FLOAT_EQ(seen.width, 50) << "the half inside";
    // The nested mask: (200, 200)-(260, 260) inside (100, 100)-(300, 300).
    const DrawItem& d = *ItemOf(items, deep);
    const Engine::Rect deepSeen = Intersect(d.screenRect, d.screenClip);
    EXPECT_FLOAT_EQ(deepSeen.x, 230);
    EXPECT_FLOAT_EQ(deepSeen.y, 230);
    EXPECT_FLOAT_EQ(deepSeen.width, 30);
    EXPECT_FLOAT_EQ(deepSeen.height, 30);
}

TEST_F(MaskedBoard, ThePointerPassesThroughWhatIsMaskedAway) {
    struct Case {
        Vector2 point;
        const char* masked;   // topmost with the mask
        const char* unmasked; // and without it
    };
    const Case cases[] = {
        {{140, 140}, "In", "In"},         {{270, 140}, "Edge", "Edge"}, // inside the mask
        {{330, 140}, "Backdrop", "Edge"},                               // the part outside
        {{340, 240}, "Backdrop", "Out"},  {{250, 250}, "Deep", "Deep"},
        {{280, 280}, "Backdrop", "Deep"}, // outside the inner mask, inside the outer
    };
    for (bool mask : {true, false}) {
        SCOPED_TRACE(mask ? "masked" : "unmasked");
        Build(mask);
        for (const Case& c : cases)
            EXPECT_EQ(HitAt(c.point), mask ? c.masked : c.unmasked) << c.point.x << "," << c.point.y;
        Engine::Destroy(window);
        Engine::Destroy(&backdrop->GetGameObject());
        Frame();
    }
}

} // namespace
} // namespace UiTests
