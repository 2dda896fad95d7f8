#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Transform.h"
#include "Engine/Tween/Targets.h"

#include <cstdint>
#include <vector>

namespace Engine::UI {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// The root of an interface tree. A screen-space canvas covers the screen: its rectangle is the screen size
// divided by the scale factor, so children are laid out in canvas units. Canvases draw in ascending
// sortOrder (ties in hierarchy order) and are hit-tested the other way round. A canvas below another
// canvas is part of that canvas's tree. World-space canvases keep their own rectangle, are drawn by the
// renderer in the world and take no pointer input.
class Canvas : public Component {
    ENGINE_OBJECT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortOrder = 0;
    static void DeclareFields(FieldList<Canvas>& f) {
        f("renderMode", &Canvas::renderMode)("sortOrder", &Canvas::sortOrder);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    RectTransform& Rect() const;
    // From the CanvasScaler on the same object; 1 without one.
    float ScaleFactor() const;
    bool IsRootCanvas() const;
    bool IsScreenSpace() const { return renderMode == RenderMode::ScreenSpaceOverlay; }
    // Sets the root rectangle from the screen size and the scale factor (screen-space root canvases).
    void RefreshRootRect();

    Vector2 ScreenToCanvas(Vector2 screen) const { return screen / ScaleFactor(); }
    Vector2 CanvasToScreen(Vector2 canvasPoint) const { return canvasPoint * ScaleFactor(); }

    // Active, enabled root canvases in drawing order (lowest sortOrder first).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // The same into a list the caller keeps (cleared first), for per-frame walks.
    static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);
    // Root rectangles, content-size fitters and layout groups of every canvas, brought up to date. The event
    // system runs it at the start of each frame and the draw-list walk runs it before collecting. A canvas
    // whose layout inputs (AppendLayoutInputs) are what its last pass settled on is not laid out again.
    static void ForceUpdateCanvases();

    // Layout passes run over this root canvas so far (a measure of the work saved).
    std::uint64_t LayoutPasses() const { return _layoutPasses; }

private:
    void UpdateLayoutIfChanged();

    std::vector<std::uint32_t> _layoutInputs; // what the last pass left
    bool _layoutSettled = false;              // the last pass changed nothing it read
    std::uint64_t _layoutPasses = 0;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Decides the canvas's scale factor: a fixed factor, or one that fits a reference resolution to the screen,
// matching its width (matchWidthOrHeight 0), its height (1) or a blend between (geometric in between).
class CanvasScaler : public Component {
    ENGINE_OBJECT(CanvasScaler)
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{720.0f, 1280.0f};
    float matchWidthOrHeight = 0.0f;
    static void DeclareFields(FieldList<CanvasScaler>& f) {
        f("uiScaleMode", &CanvasScaler::uiScaleMode)("scaleFactor", &CanvasScaler::scaleFactor)(
            "referenceResolution", &CanvasScaler::referenceResolution)("matchWidthOrHeight",
                                                                       &CanvasScaler::matchWidthOrHeight);
    }

    // The factor in effect for the current screen size; never zero or negative.
    float ScaleFactor() const;
    std::vector<std::string> Validate() const override;

private:
    // The last answer and what it was worked out from: the factor is asked for many times a frame, and
    // the screen-size blend takes two logarithms and a power.
    struct Cached {
        ScaleMode mode;
        float scaleFactor, matchWidthOrHeight;
        Vector2 referenceResolution;
        int width, height;
        float factor;
        bool operator==(const Cached&) const = default;
    };
    mutable Cached _cached{};
    mutable bool _hasCached = false;
};

// Shared opacity and input flags for a subtree. Alpha multiplies down the tree: an element's effective
// alpha is its colour's alpha times the alpha of every enabled group on its object and its ancestors, up to
// and including the first group that ignores its parent groups. interactable false turns off the controls
// below; blocksRaycasts false makes the graphics below invisible to the pointer.
class CanvasGroup : public Component, public Tween::IAlphaTarget {
    ENGINE_OBJECT(CanvasGroup)
public:
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    static void DeclareFields(FieldList<CanvasGroup>& f) {
        f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)(
            "blocksRaycasts", &CanvasGroup::blocksRaycasts)("ignoreParentGroups",
                                                            &CanvasGroup::ignoreParentGroups);
    }

    float Alpha() const { return alpha; }
    // Clamped to 0..1.
    void SetAlpha(float value);
    void OnFieldsLoaded() override { SetAlpha(alpha); }

    float TweenAlpha() const override { return Alpha(); }
    void SetTweenAlpha(float a) override { SetAlpha(a); }

private:
    float alpha = 1.0f;
};

// The combined effect of the groups above an object (the object's own groups included).
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState EffectiveGroupState(const GameObject& object);
// Applies the groups of one object onto the state inherited from its parent.
GroupState ApplyGroups(const GameObject& object, GroupState inherited);

} // namespace Engine::UI

ENGINE_ENUM_NAMES(Engine::UI::RenderMode, "ScreenSpaceOverlay", "WorldSpace")
ENGINE_ENUM_NAMES(Engine::UI::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
