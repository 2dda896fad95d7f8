#include "Engine/UI/Canvas.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SystemRegistry.h"
#include "Engine/UI/ComponentCast.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/Screen.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(Canvas)
ENGINE_REGISTER_COMPONENT(CanvasScaler)
ENGINE_REGISTER_COMPONENT(CanvasGroup)

namespace {
// Every enabled canvas, so the per-frame layout pass never walks the scenes looking for them.
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
} // namespace

void Canvas::OnEnable() { EnabledCanvases().push_back(this); }
void Canvas::OnDisable() { std::erase(EnabledCanvases(), this); }

void Canvas::Awake() {
    GetGameObject().EnsureRectTransform();
    // A canvas is what makes pointer input matter, so the event system starts with the first one.
    if (SystemRegistry::HasCurrent()) SystemRegistry::Current().Get<EventSystem>();
    RefreshRootRect();
}

RectTransform& Canvas::Rect() const {
    return GetGameObject().EnsureRectTransform();
}

float Canvas::ScaleFactor() const {
    auto* scaler = Detail::Find<CanvasScaler>(GetGameObject());
    return scaler && scaler->Enabled() ? scaler->ScaleFactor() : 1.0f;
}

bool Canvas::IsRootCanvas() const {
    for (GameObject* p = GetGameObject().Parent(); p; p = p->Parent())
        if (auto* c = Detail::Find<Canvas>(*p); c && c->Enabled()) return false;
    return true;
}

void Canvas::RefreshRootRect() {
    if (!IsScreenSpace() || !IsRootCanvas()) return;
    float s = ScaleFactor();
    Rect().SetRootRect({0.0f, 0.0f, Screen::Width() / s, Screen::Height() / s});
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    RootCanvasesInDrawOrder(out);
    return out;
}

void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    // Enabling order (hierarchy order for a loaded scene), then by sort order. Insertion sort: a handful
    // of canvases, and std::stable_sort would take a buffer from the heap.
    for (Canvas* c : EnabledCanvases()) {
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        out.push_back(c);
        for (size_t i = out.size() - 1; i > 0 && out[i - 1]->sortOrder > out[i]->sortOrder; --i)
            std::swap(out[i - 1], out[i]);
    }
}

void Canvas::ForceUpdateCanvases() {
    // Order does not matter for layout; index walk, as a layout step may enable or disable a canvas.
    auto& canvases = EnabledCanvases();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        c->RefreshRootRect();
        c->UpdateLayoutIfChanged();
    }
}

void Canvas::UpdateLayoutIfChanged() {
    static std::vector<std::uint32_t> before;
    before.clear();
    AppendLayoutInputs(GetGameObject(), before);
    if (_layoutSettled && before == _layoutInputs) return;
    UpdateLayout(GetGameObject());
    ++_layoutPasses;
    _layoutInputs.clear();
    AppendLayoutInputs(GetGameObject(), _layoutInputs);
    // A pass can leave work for the next (a fitter measures children that a group then resizes), and the
    // next frame's pass must still run; only a pass that changed nothing lets the canvas rest.
    _layoutSettled = _layoutInputs == before;
}

float CanvasScaler::ScaleFactor() const {
    Cached key{uiScaleMode, scaleFactor, matchWidthOrHeight, referenceResolution,
               Screen::Width(), Screen::Height(), 0.0f};
    key.factor = _cached.factor;
    if (_hasCached && key == _cached) return _cached.factor;
    float factor = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
        referenceResolution.y > 0) {
        // Blend in log space so that matching half-way between a wide and a tall fit is symmetric.
        float w = std::log2(Screen::Width() / referenceResolution.x);
        float h = std::log2(Screen::Height() / referenceResolution.y);
        factor = std::exp2(Mathf::LerpUnclamped(w, h, Mathf::Clamp01(matchWidthOrHeight)));
    }
    key.factor = factor > 1e-4f ? factor : 1e-4f;
    _cached = key;
    _hasCached = true;
    return key.factor;
}

std::vector<std::string> CanvasScaler::Validate() const {
    std::vector<std::string> errors;
    if (uiScaleMode == ScaleMode::ConstantPixelSize && !(scaleFactor > 0))
        errors.push_back("scaleFactor must be above 0");
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize &&
        !(referenceResolution.x > 0 && referenceResolution.y > 0))
        errors.push_back("referenceResolution must be above 0 on both axes");
    return errors;
}

void CanvasGroup::SetAlpha(float value) {
    alpha = std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
}

GroupState ApplyGroups(const GameObject& object, GroupState state) {
    Detail::ForEach<CanvasGroup>(object, [&](CanvasGroup& g) {
        if (g.Enabled() && g.ignoreParentGroups) state = GroupState{};
    });
    Detail::ForEach<CanvasGroup>(object, [&](CanvasGroup& g) {
        if (!g.Enabled()) return;
        state.alpha *= g.Alpha();
        state.interactable = state.interactable && g.interactable;
        state.blocksRaycasts = state.blocksRaycasts && g.blocksRaycasts;
    });
    return state;
}

GroupState EffectiveGroupState(const GameObject& object) {
    // Apply from the top down (the parent's state first) so that a group ignoring its parents cuts off
    // what lies above it.
    const GameObject* parent = object.Parent();
    return ApplyGroups(object, parent ? EffectiveGroupState(*parent) : GroupState{});
}

} // namespace Engine::UI
