#include "Engine/UI/Layout.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(LayoutElement)
ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup)
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup)
ENGINE_REGISTER_COMPONENT(GridLayoutGroup)
ENGINE_REGISTER_COMPONENT(ContentSizeFitter)

namespace {

template <typename T> T* EnabledComponent(const GameObject& o) {
    for (T* c : o.GetComponents<T>())
        if (c->Enabled()) return c;
    return nullptr;
}

// Puts a child at `pos` from the content's top-left corner along one axis (y grows downwards), with `size`.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.anchorMin[axis] = child.anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.sizeDelta[axis] = size;
    Vector2 anchored = child.AnchoredPosition();
    anchored[axis] = axis == 0 ? pos + size * child.pivot.x : -pos - size * (1.0f - child.pivot.y);
    child.SetAnchoredPosition(anchored);
}

Vector2 CurrentSize(RectTransform& r) {
    Engine::Rect c = r.CanvasRect();
    // Undo the local scale: layouts place the unscaled rectangle.
    Vector3 s = r.LocalScale();
    return {s.x != 0 ? c.width / s.x : c.width, s.y != 0 ? c.height / s.y : c.height};
}

} // namespace

Vector2 PreferredSizeOf(const GameObject& object) {
    Vector2 size{0.0f};
    bool have = false;
    if (auto* group = EnabledComponent<LayoutGroup>(object)) {
        size = group->PreferredSize();
        have = true;
    } else if (auto* graphic = EnabledComponent<Graphic>(object)) {
        size = graphic->PreferredSize();
        have = true;
    } else if (RectTransform* r = object.GetRectTransform()) {
        size = CurrentSize(*r);
        have = true;
    }
    if (auto* e = EnabledComponent<LayoutElement>(object)) {
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    }
    return have ? size : Vector2(0.0f);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (auto& child : GetGameObject().Children()) {
        if (!child->ActiveSelf() || child->IsDestroyRequested()) continue;
        RectTransform* r = child->GetRectTransform();
        if (!r) continue;
        if (auto* e = EnabledComponent<LayoutElement>(*child); e && e->ignoreLayout) continue;
        out.push_back(r);
    }
    return out;
}

float LayoutGroup::AlignmentX() const {
    return (static_cast<int>(childAlignment) % 3) * 0.5f;
}
float LayoutGroup::AlignmentY() const {
    return (static_cast<int>(childAlignment) / 3) * 0.5f;
}

Vector2 HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform& child) const {
    Vector2 current = CurrentSize(child);
    Vector2 preferred =
        (childControlWidth || childControlHeight) ? PreferredSizeOf(child.GetGameObject()) : current;
    return {childControlWidth ? preferred.x : current.x, childControlHeight ? preferred.y : current.y};
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    int main = _vertical ? 1 : 0, cross = 1 - main;
    auto children = LayoutChildren();
    Vector2 size{0.0f};
    for (RectTransform* c : children) {
        Vector2 s = ChildSize(*c);
        size[main] += s[main];
        size[cross] = std::max(size[cross], s[cross]);
    }
    if (!children.empty()) size[main] += spacing * static_cast<float>(children.size() - 1);
    return size + Vector2(padding.Horizontal(), padding.Vertical());
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    RectTransform* own = GetGameObject().GetRectTransform();
    if (!own) return;
    auto children = LayoutChildren();
    if (children.empty()) return;
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    int main = _vertical ? 1 : 0, cross = 1 - main;
    Vector2 ownSize = CurrentSize(*own);
    Vector2 content = ownSize - Vector2(padding.Horizontal(), padding.Vertical());
    Vector2 start{static_cast<float>(padding.left), static_cast<float>(padding.top)};
    Vector2 align{AlignmentX(), AlignmentY()};
    bool controlMain = main == 0 ? childControlWidth : childControlHeight;
    bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
    bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
    bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;

    std::vector<Vector2> sizes;
    float total = spacing * static_cast<float>(children.size() - 1);
    for (RectTransform* c : children) {
        sizes.push_back(ChildSize(*c));
        total += sizes.back()[main];
    }
    if (controlMain && expandMain && total < content[main]) {
        float extra = (content[main] - total) / static_cast<float>(children.size());
        for (auto& s : sizes)
            s[main] += extra;
        total = content[main];
    }
    float pos = start[main] + (content[main] - total) * align[main];
    for (size_t i = 0; i < children.size(); ++i) {
        Vector2 s = sizes[i];
        if (controlCross && expandCross) s[cross] = content[cross];
        SetChildAlongAxis(*children[i], main, pos, s[main]);
        SetChildAlongAxis(*children[i], cross, start[cross] + (content[cross] - s[cross]) * align[cross],
                          s[cross]);
        pos += s[main] + spacing;
    }
}

std::pair<int, int> GridLayoutGroup::GridSize(int n) const {
    if (n <= 0) return {0, 0};
    int cols = 1, rows = 1;
    int count = std::max(1, constraintCount);
    switch (constraint) {
    case GridConstraint::FixedColumnCount:
        cols = std::min(count, n);
        rows = (n + cols - 1) / cols;
        break;
    case GridConstraint::FixedRowCount:
        rows = std::min(count, n);
        cols = (n + rows - 1) / rows;
        break;
    case GridConstraint::Flexible: {
        RectTransform* own = GetGameObject().GetRectTransform();
        float width = own ? CurrentSize(*own).x - padding.Horizontal() : 0.0f;
        float step = cellSize.x + spacing.x;
        cols = step > 0 ? static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)) : 1;
        cols = std::clamp(cols, 1, n);
        rows = (n + cols - 1) / cols;
        break;
    }
    }
    return {cols, rows};
}

Vector2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(LayoutChildren().size());
    int cols = 0, rows = 0;
    if (n > 0) {
        if (constraint == GridConstraint::Flexible) {
            // No width to fit yet: ask for a roughly square block.
            cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
            rows = (n + cols - 1) / cols;
        } else {
            std::tie(cols, rows) = GridSize(n);
        }
    }
    auto extent = [](int count, float cell, float gap) {
        return count > 0 ? count * cell + (count - 1) * gap : 0.0f;
    };
    return {extent(cols, cellSize.x, spacing.x) + padding.Horizontal(),
            extent(rows, cellSize.y, spacing.y) + padding.Vertical()};
}

void GridLayoutGroup::ApplyLayout() {
    RectTransform* own = GetGameObject().GetRectTransform();
    if (!own) return;
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    auto [cols, rows] = GridSize(n);
    Vector2 ownSize = CurrentSize(*own);
    Vector2 content = ownSize - Vector2(padding.Horizontal(), padding.Vertical());
    Vector2 required{cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    Vector2 origin{padding.left + (content.x - required.x) * AlignmentX(),
                   padding.top + (content.y - required.y) * AlignmentY()};
    bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col = startAxis == GridAxis::Horizontal ? i % cols : i / rows;
        int row = startAxis == GridAxis::Horizontal ? i / cols : i % rows;
        if (fromRight) col = cols - 1 - col;
        if (fromBottom) row = rows - 1 - row;
        SetChildAlongAxis(*children[i], 0, origin.x + col * (cellSize.x + spacing.x), cellSize.x);
        SetChildAlongAxis(*children[i], 1, origin.y + row * (cellSize.y + spacing.y), cellSize.y);
    }
}

std::vector<std::string> GridLayoutGroup::Validate() const {
    std::vector<std::string> errors;
    if (cellSize.x <= 0 || cellSize.y <= 0) errors.push_back("cellSize must be above 0 on both axes");
    if (constraint != GridConstraint::Flexible && constraintCount < 1)
        errors.push_back("constraintCount must be at least 1");
    return errors;
}

void ContentSizeFitter::Apply() {
    RectTransform* own = GetGameObject().GetRectTransform();
    if (!own) return;
    if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
    Vector2 preferred = PreferredSizeOf(GetGameObject());
    // With no layout group or graphic, the rectangle's own size is its preferred size: nothing to fit.
    if (horizontalFit != FitMode::Unconstrained) own->SetSizeWithCurrentAnchors(true, preferred.x);
    if (verticalFit != FitMode::Unconstrained) own->SetSizeWithCurrentAnchors(false, preferred.y);
}

namespace {
void FitBottomUp(GameObject& o) {
    for (auto& child : o.Children())
        if (child->ActiveSelf()) FitBottomUp(*child);
    for (auto* f : o.GetComponents<ContentSizeFitter>())
        if (f->Enabled()) f->Apply();
}
void LayoutTopDown(GameObject& o) {
    for (auto* g : o.GetComponents<LayoutGroup>())
        if (g->Enabled()) g->ApplyLayout();
    for (auto& child : o.Children())
        if (child->ActiveSelf()) LayoutTopDown(*child);
}
} // namespace

void UpdateLayout(GameObject& root) {
    if (!root.ActiveInHierarchy()) return;
    FitBottomUp(root);
    LayoutTopDown(root);
}

} // namespace Engine::UI
