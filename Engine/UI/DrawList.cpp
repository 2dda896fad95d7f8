#include "Engine/UI/DrawList.h"

#include "Engine/UI/ComponentCast.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/Selectable.h"

namespace Engine::UI {

namespace {
// Where a rectangle lands, from its parent's (worked out on the way down): what RectTransform::CanvasRect
// gives, without climbing to the canvas again for every object.
Engine::Rect Placed(const RectTransform& r, const Engine::Rect* parent) {
    if (r.IsRoot() || !parent) return r.CanvasRect();
    const Engine::Rect local = r.LocalRect(*parent);
    // Scale around the pivot, as CanvasRect does.
    const Vector2 s{r.LocalScale().x, r.LocalScale().y};
    const Vector2 pivotPos{local.x + local.width * r.pivot.x, local.y + local.height * r.pivot.y};
    return {pivotPos.x - local.width * r.pivot.x * s.x, pivotPos.y - local.height * r.pivot.y * s.y,
            local.width * s.x, local.height * s.y};
}

struct Walk {
    const Canvas& canvas;
    float scale;
    std::vector<DrawItem>& out;

    void Visit(const GameObject& o, GroupState inherited, const Engine::Rect* parentRect,
               const Engine::Rect* clip) {
        if (!o.ActiveSelf() || o.IsDestroyRequested()) return;
        // One look at each component's kind serves every pass below, and most objects skip them all.
        const auto& components = o.Components();
        constexpr size_t Kept = 16;
        std::uint32_t kept[Kept];
        auto kindAt = [&](size_t i) -> std::uint32_t {
            const Component& c = *components[i];
            if (c.IsDestroyRequested() || !c.Enabled()) return 0;
            return i < Kept ? kept[i] : Detail::KindsOf(c);
        };
        std::uint32_t all = 0;
        for (size_t i = 0; i < components.size(); ++i) {
            const std::uint32_t k = Detail::KindsOf(*components[i]);
            if (i < Kept) kept[i] = k;
            all |= k;
        }
        GroupState state = (all & Detail::KindCanvasGroup) ? ApplyGroups(o, inherited) : inherited;
        RectTransform* r = o.GetRectTransform();
        Engine::Rect rect;
        if (r) rect = Placed(*r, parentRect);
        if (all & Detail::KindSelectable)
            for (size_t i = 0; i < components.size(); ++i)
                if (kindAt(i) & Detail::KindSelectable) {
                    auto* s = static_cast<Selectable*>(components[i].get());
                    if (Graphic* g = s->targetGraphic.Get()) g->SetTint(s->CurrentTint(state.interactable));
                }
        if ((all & Detail::KindGraphic) && r)
            for (size_t i = 0; i < components.size(); ++i) {
                if (!(kindAt(i) & Detail::KindGraphic)) continue;
                if (clip && Intersect(rect, *clip).width <= 0.0f) continue; // masked away
                DrawItem item;
                item.graphic = static_cast<const Graphic*>(components[i].get());
                item.canvas = &canvas;
                item.rect = rect;
                item.screenRect = {item.rect.x * scale, item.rect.y * scale, item.rect.width * scale,
                                   item.rect.height * scale};
                if (clip) {
                    item.clipped = true;
                    item.clipRect = *clip;
                    item.screenClip = {clip->x * scale, clip->y * scale, clip->width * scale,
                                       clip->height * scale};
                }
                item.blocksRaycasts = state.blocksRaycasts;
                item.interactable = state.interactable;
                // The groups' alpha waits in the colour until the tints are final (see CollectCanvas).
                item.color.a = state.alpha;
                out.push_back(item);
            }
        // A mask clips what lies below it, within any mask above.
        Engine::Rect masked;
        if ((all & Detail::KindRectMask) && r)
            for (size_t i = 0; i < components.size(); ++i)
                if (kindAt(i) & Detail::KindRectMask) {
                    masked = clip ? Intersect(rect, *clip) : rect;
                    clip = &masked;
                    break;
                }
        for (auto& child : o.Children())
            Visit(*child, state, r ? &rect : nullptr, clip);
    }
};
} // namespace

void CollectCanvas(const Canvas& canvas, std::vector<DrawItem>& out) {
    size_t first = out.size();
    Walk walk{canvas, canvas.IsScreenSpace() ? canvas.ScaleFactor() : 1.0f, out};
    // Groups above the canvas (rare, but they multiply too).
    const GameObject& root = canvas.GetGameObject();
    GroupState above = root.Parent() ? EffectiveGroupState(*root.Parent()) : GroupState{};
    if (root.ActiveInHierarchy()) walk.Visit(root, above, nullptr, nullptr);
    // Colours last, so a control's tint reaches its graphic wherever that sits in the tree.
    for (size_t i = first; i < out.size(); ++i) {
        const Graphic& g = *out[i].graphic;
        const Color& c = g.GetColor();
        const Color& t = g.Tint();
        out[i].color = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * out[i].color.a};
    }
}

std::vector<DrawItem> CollectDrawList() {
    std::vector<DrawItem> out;
    CollectDrawList(out);
    return out;
}

void CollectDrawList(std::vector<DrawItem>& out) {
    Canvas::ForceUpdateCanvases();
    out.clear();
    static std::vector<Canvas*> canvases;
    Canvas::RootCanvasesInDrawOrder(canvases);
    for (Canvas* c : canvases)
        CollectCanvas(*c, out);
}

} // namespace Engine::UI
