#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/Graphic.h"

#include <cstdint>
#include <vector>

namespace Engine::UI {

// Insets of a layout's content from its rectangle's edges, in canvas units.
struct RectPadding {
    int left = 0, right = 0, top = 0, bottom = 0;
    static void DeclareFields(FieldList<RectPadding>& f) {
        f("left", &RectPadding::left)("right", &RectPadding::right)("top", &RectPadding::top)(
            "bottom", &RectPadding::bottom);
    }
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

// Per-child layout settings: leave the child out of its parent's layout, or give it a preferred size
// (values below 0 mean "not set").
class LayoutElement : public Component {
    ENGINE_OBJECT(LayoutElement)
public:
    bool ignoreLayout = false;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    static void DeclareFields(FieldList<LayoutElement>& f) {
        f("ignoreLayout", &LayoutElement::ignoreLayout)("preferredWidth", &LayoutElement::preferredWidth)(
            "preferredHeight", &LayoutElement::preferredHeight);
    }
};

// Places the active children of its object (those not ignoring layout), in sibling order. Children are
// anchored to the top-left corner of the content area; the layout sets their anchored positions, and the
// sizes it controls.
class LayoutGroup : public Component {
public:
    ~LayoutGroup() override;
    RectPadding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    static void DeclareFields(FieldList<LayoutGroup>& f) {
        f("padding", &LayoutGroup::padding)("childAlignment", &LayoutGroup::childAlignment);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The size the group needs for its children (content plus padding).
    virtual Vector2 PreferredSize() const = 0;
    // Places the children inside the object's current rectangle.
    virtual void ApplyLayout() = 0;

    // The children that take part, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    // The same into a list the caller keeps (cleared first).
    void LayoutChildren(std::vector<RectTransform*>& out) const;

protected:
    float AlignmentX() const; // 0 left, 0.5 centre, 1 right
    float AlignmentY() const; // 0 top, 0.5 middle, 1 bottom
};

// Children side by side (horizontal) or one above the other (vertical), with spacing between them. By
// default each child keeps its own size; childControlWidth/Height give it its preferred size, and
// childForceExpand stretches controlled children to fill the content area.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;
    static void DeclareFields(FieldList<HorizontalOrVerticalLayoutGroup>& f) {
        f.Base<LayoutGroup>()("spacing", &HorizontalOrVerticalLayoutGroup::spacing)(
            "childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)(
            "childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)(
            "childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)(
            "childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)(
            "reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
    }

    Vector2 PreferredSize() const override;
    void ApplyLayout() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    Vector2 ChildSize(RectTransform& child) const;
    bool _vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_OBJECT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    static void DeclareFields(FieldList<HorizontalLayoutGroup>& f) {
        f.Base<HorizontalOrVerticalLayoutGroup>();
    }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_OBJECT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    static void DeclareFields(FieldList<VerticalLayoutGroup>& f) {
        f.Base<HorizontalOrVerticalLayoutGroup>();
    }
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of cellSize, filling rows (startAxis Horizontal) or columns from startCorner. The number
// of columns is constraintCount (FixedColumnCount), follows from constraintCount rows (FixedRowCount), or
// is as many as fit the width (Flexible). Every child is sized to the cell.
class GridLayoutGroup : public LayoutGroup {
    ENGINE_OBJECT(GridLayoutGroup)
public:
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    static void DeclareFields(FieldList<GridLayoutGroup>& f) {
        f.Base<LayoutGroup>()("cellSize", &GridLayoutGroup::cellSize)("spacing", &GridLayoutGroup::spacing)(
            "startCorner", &GridLayoutGroup::startCorner)("startAxis", &GridLayoutGroup::startAxis)(
            "constraint", &GridLayoutGroup::constraint)("constraintCount", &GridLayoutGroup::constraintCount);
    }

    Vector2 PreferredSize() const override;
    void ApplyLayout() override;
    std::vector<std::string> Validate() const override;

    // Columns and rows for n children in the current rectangle.
    std::pair<int, int> GridSize(int n) const;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its object's rectangle to the preferred size of the object's layout group (or graphic) on the
// chosen axes, keeping the anchors. MinSize behaves as PreferredSize here: our layouts have no flexible
// children, so both are the same.
class ContentSizeFitter : public Component {
    ENGINE_OBJECT(ContentSizeFitter)
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    static void DeclareFields(FieldList<ContentSizeFitter>& f) {
        f("horizontalFit", &ContentSizeFitter::horizontalFit)("verticalFit", &ContentSizeFitter::verticalFit);
    }
    ~ContentSizeFitter() override;
    void OnEnable() override;
    void OnDisable() override;
    void Apply();
};

// The size an object would like in a layout: a LayoutElement's preferred size, else its layout group's,
// else its graphic's, else its rectangle's current size.
Vector2 PreferredSizeOf(const GameObject& object);

// Fitters bottom-up, then layout groups top-down, over one active subtree.
void UpdateLayout(GameObject& root);

// Everything the layout of a root canvas reads and writes, as a list of words: the root rectangle and, for
// each enabled fitter and layout group under the canvas, its settings, its object's and its parent's
// rectangles, and each child's rectangle, flags, layout element and what its preferred size comes from
// (text, font size, sprite). Two equal lists mean a layout pass would find what the last one left.
// `canvasRoot` is the object of a root canvas (one with no enabled canvas above it).
void AppendLayoutInputs(const GameObject& canvasRoot, std::vector<std::uint32_t>& out);

} // namespace Engine::UI

ENGINE_ENUM_NAMES(Engine::UI::GridCorner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight")
ENGINE_ENUM_NAMES(Engine::UI::GridAxis, "Horizontal", "Vertical")
ENGINE_ENUM_NAMES(Engine::UI::GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount")
ENGINE_ENUM_NAMES(Engine::UI::FitMode, "Unconstrained", "MinSize", "PreferredSize")
