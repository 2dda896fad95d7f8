#include "Engine/UI/DrawList.h"

#include "Engine/UI/ComponentCast.h"
#include "Engine/UI/Selectable.h"

namespace Engine::UI {

namespace {
struct Walk {
    const Canvas& canvas;
    float scale;
    std::vector<DrawItem>& out;

    void Visit(const GameObject& o, GroupState inherited) {
        if (!o.ActiveSelf() || o.IsDestroyRequested()) return;
        GroupState state = ApplyGroups(o, inherited);
        for (auto& c : o.Components()) {
            if (c->IsDestroyRequested() || !c->Enabled()) continue;
            if (auto* s = Detail::As<Selectable>(c.get()))
                if (Graphic* g = s->targetGraphic.Get()) g->SetTint(s->CurrentTint());
        }
        for (auto& c : o.Components()) {
            if (c->IsDestroyRequested() || !c->Enabled()) continue;
            const Graphic* g = Detail::As<Graphic>(c.get());
            if (!g) continue;
            RectTransform* r = o.GetRectTransform();
            if (!r) continue;
            DrawItem item;
            item.graphic = g;
            item.canvas = &canvas;
            item.rect = r->CanvasRect();
            item.screenRect = {item.rect.x * scale, item.rect.y * scale, item.rect.width * scale,
                               item.rect.height * scale};
            item.blocksRaycasts = state.blocksRaycasts;
            item.interactable = state.interactable;
            // The groups' alpha waits in the colour until the tints are final (see CollectCanvas).
            item.color.a = state.alpha;
            out.push_back(item);
        }
        for (auto& child : o.Children())
            Visit(*child, state);
    }
};
} // namespace

void CollectCanvas(const Canvas& canvas, std::vector<DrawItem>& out) {
    size_t first = out.size();
    Walk walk{canvas, canvas.IsScreenSpace() ? canvas.ScaleFactor() : 1.0f, out};
    // Groups above the canvas (rare, but they multiply too).
    const GameObject& root = canvas.GetGameObject();
    GroupState above = root.Parent() ? EffectiveGroupState(*root.Parent()) : GroupState{};
    if (root.ActiveInHierarchy()) walk.Visit(root, above);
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
