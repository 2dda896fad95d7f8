/*
 * Sizes and places interface rectangles in two passes over the active objects under a root.
 * UpdateLayout first lets content fitters resize their objects from the leaves up, then lets
 * layout groups place their children from the root down. Preferred sizes link the passes: a group
 * that controls its children's size asks PreferredSizeOf for each child, which may ask a nested
 * group in turn. Enabled groups and fitters also keep themselves in a shared list, and
 * AppendLayoutInputs uses it to write what layout reads as plain words, so two snapshots can be
 * compared. The scratch lists and that list are unguarded statics, so all of this belongs on one
 * thread.
 */
#include "Engine/UI/Layout.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/ObjectHeader.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/ComponentCast.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <string_view>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(LayoutElement)
ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup)
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup)
ENGINE_REGISTER_COMPONENT(GridLayoutGroup)
ENGINE_REGISTER_COMPONENT(ContentSizeFitter)

namespace {

template <typename T> T* EnabledComponent(const GameObject& o) {
    return Detail::FindEnabled<T>(o);
}

// A list borrowed for one call and given back at its end. A group's preferred size asks for its
// children's, so the calls nest: one list per depth, kept between frames so layout allocates nothing once
// warm. A deque, so a deeper list joining does not move the ones in use.
template <typename T> class Scratch {
public:
    // The depth grows by one per live Scratch, so the index is at most one past the pool's end and
    // a single new list is enough. Clearing keeps the capacity from earlier calls.
    Scratch() : _index(Depth()++) {
        if (Pool().size() <= _index) Pool().emplace_back();
        Get().clear();
    }
    // Gives back the deepest list, so Scratch objects must end in the reverse order of their
    // creation, as locals do. A copy would lower the depth twice, hence the deleted copy
    // operations.
    ~Scratch() { --Depth(); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<T>& Get() { return Pool()[_index]; }

private:
    // One pool and one depth per element type, so a list of sizes never shares an index with a
    // list of children.
    static std::deque<std::vector<T>>& Pool() {
        static std::deque<std::vector<T>> pool;
        return pool;
    }
    static size_t& Depth() {
        static size_t depth = 0;
        return depth;
    }
    size_t _index;
};

// Puts a child at `pos` from the content's top-left corner along one axis (y grows downwards), with `size`.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Both anchors meet on the parent's left edge (x) or top edge (y), so sizeDelta is the size
    // itself and not an addition to a stretched span.
    child.anchorMin[axis] = child.anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.sizeDelta[axis] = size;
    Vector2 anchored = child.AnchoredPosition();
    // The anchored position locates the pivot, so the pivot's share of the size is added. With pos
    // 10, size 40 and pivot 0.25, x becomes 10 + 10 = 20, while y becomes -10 - 30 = -40, because
    // the pivot is measured from the bottom and pos from the top.
    anchored[axis] = axis == 0 ? pos + size * child.pivot.x : -pos - size * (1.0f - child.pivot.y);
    child.SetAnchoredPosition(anchored);
}

Vector2 CurrentSize(RectTransform& r) {
    Engine::Rect c = r.CanvasRect();
    // Undo the local scale: layouts place the unscaled rectangle.
    Vector3 s = r.LocalScale();
    // A canvas width of 200 at local scale 2 gives 100. An axis scaled to zero keeps its canvas
    // size, which avoids a division by zero.
    return {s.x != 0 ? c.width / s.x : c.width, s.y != 0 ? c.height / s.y : c.height};
}

} // namespace

// A group wins over a graphic on the same object, so a panel with a background picture is sized by
// its children and not by the picture. The rectangle's current size is the last resort.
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
    // The element overrides each axis separately, and a negative value leaves that axis alone: 120
    // by -1 over an 80 by 20 graphic gives 120 by 20.
    if (auto* e = EnabledComponent<LayoutElement>(object)) {
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    }
    // An object with no group, graphic or rectangle reports zero, even if its layout element names
    // a size.
    return have ? size : Vector2(0.0f);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    LayoutChildren(out);
    return out;
}

// Fills the caller's list in child order, replacing what it held. The pointers are borrowed from
// the children and are only good while those live.
void LayoutGroup::LayoutChildren(std::vector<RectTransform*>& out) const {
    out.clear();
    for (auto& child : GetGameObject().Children()) {
        if (!child->ActiveSelf() || child->IsDestroyRequested()) continue;
        RectTransform* r = child->GetRectTransform();
        if (!r) continue;
        // A disabled layout element is not found here, so its ignoreLayout has no effect.
        if (auto* e = EnabledComponent<LayoutElement>(*child); e && e->ignoreLayout) continue;
        out.push_back(r);
    }
}

float LayoutGroup::AlignmentX() const {
    // The alignment values run row by row, three to a row: 5 gives column 2, so 1.0 (right), and
    // row 1, so 0.5 (middle).
    return (static_cast<int>(childAlignment) % 3) * 0.5f;
}
float LayoutGroup::AlignmentY() const {
    // The integer division must come before the multiplication, or the rows would not snap to 0,
    // 0.5 and 1.
    return (static_cast<int>(childAlignment) / 3) * 0.5f;
}

Vector2 HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform& child) const {
    Vector2 current = CurrentSize(child);
    // The preferred size can recurse through a whole subtree, so it is asked for only when at
    // least one axis is controlled.
    Vector2 preferred =
        (childControlWidth || childControlHeight) ? PreferredSizeOf(child.GetGameObject()) : current;
    return {childControlWidth ? preferred.x : current.x, childControlHeight ? preferred.y : current.y};
}

// Sums the children along the main axis and takes the largest across it. A vertical group of 100
// by 20 and 60 by 30 with spacing 5 wants 100 by 55, plus padding.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    int main = _vertical ? 1 : 0, cross = 1 - main;
    Scratch<RectTransform*> list;
    auto& children = list.Get();
    LayoutChildren(children);
    Vector2 size{0.0f};
    for (RectTransform* c : children) {
        Vector2 s = ChildSize(*c);
        size[main] += s[main];
        size[cross] = std::max(size[cross], s[cross]);
    }
    // The count is unsigned, so an empty list must not reach the subtraction. A group without
    // children wants just its padding.
    if (!children.empty()) size[main] += spacing * static_cast<float>(children.size() - 1);
    return size + Vector2(padding.Horizontal(), padding.Vertical());
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    RectTransform* own = GetGameObject().GetRectTransform();
    if (!own) return;
    Scratch<RectTransform*> list;
    auto& children = list.Get();
    LayoutChildren(children);
    // Also protects the unsigned count - 1 and the division by the count below.
    if (children.empty()) return;
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    int main = _vertical ? 1 : 0, cross = 1 - main;
    Vector2 ownSize = CurrentSize(*own);
    Vector2 content = ownSize - Vector2(padding.Horizontal(), padding.Vertical());
    // Left and top, because children are placed from the top-left corner with y growing downwards.
    Vector2 start{static_cast<float>(padding.left), static_cast<float>(padding.top)};
    Vector2 align{AlignmentX(), AlignmentY()};
    bool controlMain = main == 0 ? childControlWidth : childControlHeight;
    bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
    bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
    bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;

    // Every size is measured before the first child is placed, since the total decides both the
    // extra share and the starting position.
    Scratch<Vector2> sizeList;
    auto& sizes = sizeList.Get();
    float total = spacing * static_cast<float>(children.size() - 1);
    for (RectTransform* c : children) {
        sizes.push_back(ChildSize(*c));
        total += sizes.back()[main];
    }
    // Spare room is split evenly: content 300 with children 50, 70 and 60 and spacing 15 totals
    // 210, so each grows by 30. Children that need more than the content are not shrunk.
    if (controlMain && expandMain && total < content[main]) {
        float extra = (content[main] - total) / static_cast<float>(children.size());
        for (auto& s : sizes)
            s[main] += extra;
        // The room is now used up, so the alignment below shifts nothing.
        total = content[main];
    }
    // The difference is negative when the children overflow. They then stick out at the end for
    // alignment 0, on both sides for 0.5 and at the start for 1.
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

// Returns columns, then rows, rounding the derived count up: 7 children in 3 fixed columns need (7
// + 2) / 3 = 3 rows. A fixed count is capped at n, so a few children do not reserve empty tracks.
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
        // The last column needs no gap after it, so one spacing is added to the width: cells of
        // 100 with gap 10 in a width of 320 give 330 / 110 = 3. The small addend keeps rounding
        // from losing a column that fits exactly.
        cols = step > 0 ? static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)) : 1;
        // A width too narrow for one cell still gets one column, which also keeps the division
        // below valid.
        cols = std::clamp(cols, 1, n);
        rows = (n + cols - 1) / cols;
        break;
    }
    }
    return {cols, rows};
}

Vector2 GridLayoutGroup::PreferredSize() const {
    Scratch<RectTransform*> list;
    LayoutChildren(list.Get());
    int n = static_cast<int>(list.Get().size());
    int cols = 0, rows = 0;
    if (n > 0) {
        // Seven children give ceil(2.65) = 3 columns and 3 rows. ApplyLayout counts the columns
        // again from the real width.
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
    Scratch<RectTransform*> list;
    auto& children = list.Get();
    LayoutChildren(children);
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    auto [cols, rows] = GridSize(n);
    Vector2 ownSize = CurrentSize(*own);
    Vector2 content = ownSize - Vector2(padding.Horizontal(), padding.Vertical());
    Vector2 required{cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    // Alignment moves the block of cells as a whole within the padded area.
    Vector2 origin{padding.left + (content.x - required.x) * AlignmentX(),
                   padding.top + (content.y - required.y) * AlignmentY()};
    bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // With 5 children in 3 columns and 2 rows, child 4 lands in column 1, row 1 when filling
        // along rows, and in column 2, row 0 when filling along columns.
        int col = startAxis == GridAxis::Horizontal ? i % cols : i / rows;
        int row = startAxis == GridAxis::Horizontal ? i / cols : i % rows;
        // The other corners mirror the finished index, so column 0 of 3 becomes column 2.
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

// The preferred size is read once, before either axis changes, so fitting the width cannot alter
// the height used here.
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
// The enabled fitters and layout groups, so finding what a canvas's layout depends on needs no walk of the
// whole interface.
std::vector<Component*>& Participants() {
    // Raw pointers that own nothing, so each component must leave before it dies.
    static std::vector<Component*> participants;
    return participants;
}
// A component is listed once however often it joins, so it contributes its words once.
void Join(Component* c) {
    if (std::find(Participants().begin(), Participants().end(), c) == Participants().end())
        Participants().push_back(c);
}
void Leave(Component* c) {
    std::erase(Participants(), c);
}
} // namespace

// Leaving twice does no harm, and doing it here keeps a dead pointer out of the list even if no
// disable came first.
LayoutGroup::~LayoutGroup() {
    Leave(this);
}
void LayoutGroup::OnEnable() {
    Join(this);
}
void LayoutGroup::OnDisable() {
    Leave(this);
}
ContentSizeFitter::~ContentSizeFitter() {
    Leave(this);
}
void ContentSizeFitter::OnEnable() {
    Join(this);
}
void ContentSizeFitter::OnDisable() {
    Leave(this);
}

namespace {
struct Words {
    std::vector<std::uint32_t>& out;
    void Add(std::uint32_t w) { out.push_back(w); }
    void Add(int v) { Add(static_cast<std::uint32_t>(v)); }
    void Add(bool v) { Add(static_cast<std::uint32_t>(v)); }
    // The exact bits are kept, so the smallest change in a value shows.
    void Add(float v) { Add(std::bit_cast<std::uint32_t>(v)); }
    void Add(const void* p) {
        auto v = reinterpret_cast<std::uintptr_t>(p);
        Add(static_cast<std::uint32_t>(v));
        // Widened to 64 bits first, because shifting a 32-bit value by 32 is undefined.
        Add(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    }
    void Add(Vector2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const Engine::Rect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.width);
        Add(r.height);
    }
    void Add(std::string_view text) {
        // FNV-1a, with the length: equal texts give equal words.
        std::uint32_t h = 2166136261u;
        for (char ch : text)
            h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
        Add(h);
        Add(static_cast<std::uint32_t>(text.size()));
    }
    // A component's designer fields, walked by its class's field list (the class too: a horizontal and
    // a vertical group declare the same fields).
    void AddFields(const Component& c) {
        const TypeInfo* type = c.Type();
        // The class is written even when null, as two zero words with no fields after them.
        Add(static_cast<const void*>(type));
        if (type) type->fields->AppendWords(type->cast(const_cast<Component*>(&c)), out);
    }
    // A rectangle's own settings and, with `placed`, where it lands (which follows from its parent's and
    // its own settings, so a child of a rectangle already noted leaves it out).
    void AddRect(const GameObject& o, bool placed = true) {
        const RectTransform* r = o.GetRectTransform();
        // Marks whether a rectangle follows, so gaining or losing one changes the words.
        Add(r != nullptr);
        if (!r) return;
        for (auto& field : RectFields())
            Add(field.get(*r));
        Add(Vector2(r->LocalScale().x, r->LocalScale().y));
        if (placed || r->IsRoot()) Add(r->CanvasRect());
    }
    // What PreferredSizeOf reads: the layout element and the first enabled graphic.
    void AddSizeSources(const GameObject& o) {
        // A nested group is not noted here, since an enabled one is in the list and writes its own
        // entry.
        if (auto* e = Detail::FindEnabled<LayoutElement>(o)) {
            Add(static_cast<const void*>(e));
            AddFields(*e);
        } else {
            Add(0u);
        }
        auto* g = Detail::FindEnabled<Graphic>(o);
        Add(static_cast<const void*>(g));
        // Just what affects the measured size is written. Colour and alignment are left out, so a
        // label fading in does not look like a layout change.
        if (const Text* text = g ? Detail::As<Text>(g) : nullptr) {
            Add(std::string_view(text->text));
            Add(std::string_view(text->font));
            Add(text->fontSize);
            Add(text->lineSpacing);
            Add(Text::MeasurerVersion());
        } else if (const Image* image = g ? Detail::As<Image>(g) : nullptr) {
            const Sprite* sprite = image->GetSprite();
            Add(static_cast<const void*>(sprite));
            if (sprite) Add(sprite->size);
        }
    }
};

// Under a root canvas's object (or on it): that canvas's layout covers it, as no canvas lies above.
bool IsUnder(const GameObject& o, const GameObject& root) {
    // The walk starts at the object itself, so a group on the canvas's own object counts as under
    // it.
    for (const GameObject* p = &o; p; p = p->Parent())
        if (p == &root) return true;
    return false;
}
} // namespace

// Appends without clearing, so the caller decides what the list holds beforehand. The words follow
// the order in which components joined, so a change in that order also reads as a difference.
void AppendLayoutInputs(const GameObject& canvasRoot, std::vector<std::uint32_t>& out) {
    Words w{out};
    w.AddRect(canvasRoot);
    w.Add(Text::MeasurerVersion());
    for (Component* c : Participants()) {
        const GameObject& o = c->GetGameObject();
        // A component that is inactive adds nothing, so switching it on or off shows as missing or
        // new words.
        if (!c->IsActiveAndEnabled() || !IsUnder(o, canvasRoot)) continue;
        w.Add(static_cast<const void*>(c));
        w.AddFields(*c);
        w.AddRect(o);
        w.AddSizeSources(o);
        if (const GameObject* parent = o.Parent()) w.AddRect(*parent);
        for (auto& child : o.Children()) {
            w.Add(static_cast<const void*>(child.get()));
            // LayoutChildren filters on these two states, so a change in either can alter which
            // children are placed.
            w.Add(child->ActiveSelf());
            w.Add(child->IsDestroyRequested());
            w.AddRect(*child, false);
            w.AddSizeSources(*child);
        }
    }
}

namespace {
// Children come first because a group that does not control its children's size adds up their
// current sizes, which must already be fitted when the parent's own fitter asks.
void FitBottomUp(GameObject& o) {
    for (auto& child : o.Children())
        if (child->ActiveSelf()) FitBottomUp(*child);
    Detail::ForEach<ContentSizeFitter>(o, [](ContentSizeFitter& f) {
        if (f.Enabled()) f.Apply();
    });
}
// The object's own groups run before its children's, because a nested group divides the size its
// parent has just given it.
void LayoutTopDown(GameObject& o) {
    Detail::ForEach<LayoutGroup>(o, [](LayoutGroup& g) {
        if (g.Enabled()) g.ApplyLayout();
    });
    for (auto& child : o.Children())
        if (child->ActiveSelf()) LayoutTopDown(*child);
}
} // namespace

void UpdateLayout(GameObject& root) {
    // Checked once for the ancestors; below the root, the walks need to test only each child's own
    // switch.
    if (!root.ActiveInHierarchy()) return;
    // Fitting comes first so that groups place children by their fitted sizes.
    FitBottomUp(root);
    LayoutTopDown(root);
}

} // namespace Engine::UI
