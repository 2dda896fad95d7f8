#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/PointerEvents.h"

namespace Tollan::UI {

// A strip of pagesCount pages of pageWidth that follows horizontal drags and, on release, settles on the
// nearest page. Page p rests at anchored x = -w/2 - w (p - 1). The strip glides every frame towards its
// goal with critically damped smoothing (smooth time = frame time x smooth, so 1/3 s at 60 fps and 20).
class Pages : public Engine::Component,
              public Engine::UI::IBeginDragHandler,
              public Engine::UI::IDragHandler,
              public Engine::UI::IEndDragHandler {
    ENGINE_OBJECT(Pages)
public:
    int pagesCount = 3;
    float pageWidth = 700.0f;
    float smooth = 20.0f;

    static void DeclareFields(Engine::FieldList<Pages>& f) {
        f("pagesCount", &Pages::pagesCount)("pageWidth", &Pages::pageWidth)("smooth", &Pages::smooth);
    }

    void Awake() override;
    void Update() override;

    void OnBeginDrag(Engine::UI::PointerEventData& eventData) override;
    void OnDrag(Engine::UI::PointerEventData& eventData) override;
    void OnEndDrag(Engine::UI::PointerEventData& eventData) override;

    // Where the strip is gliding to.
    Engine::Vector2 TargetPosition() const { return _newPos; }

    std::vector<std::string> Validate() const override;

private:
    Engine::RectTransform* _contentRect = nullptr;
    Engine::Vector2 _startPos{0.0f};
    Engine::Vector2 _newPos{0.0f};
    Engine::Vector2 _smoothVelocity{0.0f};
};

} // namespace Tollan::UI
