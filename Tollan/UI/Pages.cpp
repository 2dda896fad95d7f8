/*
 * Turns horizontal drags into a goal position and eases the strip towards it. The drag handlers
 * write _newPos and leave the rect to Update, so the strip trails the finger a little and keeps
 * gliding after the release. OnDrag and OnEndDrag both measure from _startPos, so OnBeginDrag has
 * to come first.
 */
#include "Tollan/UI/Pages.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/UI/Detail/Swipe.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <cmath>

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(Pages)

void Pages::Awake() {
    _contentRect = &GetGameObject().EnsureRectTransform();
    // Glides to page 1 from wherever the strip starts.
    _newPos = {Detail::PageX(1, pageWidth), 0.0f};
}

void Pages::Update() {
    if (!_contentRect) return;
    // The smooth time is counted in frames, so the glide's length depends on the frame rate: with
    // smooth 20 it is 20/30 = 2/3 s at 30 fps.
    _contentRect->SetAnchoredPosition(Detail::SmoothDamp(_contentRect->AnchoredPosition(), _newPos,
                                                         _smoothVelocity, Engine::Time::DeltaTime() * smooth,
                                                         Engine::Time::DeltaTime()));
}

void Pages::OnBeginDrag(Engine::UI::PointerEventData&) {
    // Takes the strip's present place, not its goal, so a strip caught in mid-glide does not jump.
    if (_contentRect) _startPos = _contentRect->AnchoredPosition();
}

void Pages::OnDrag(Engine::UI::PointerEventData& e) {
    _newPos = Detail::DragTarget(_startPos, e.TotalDelta().x, pageWidth, pagesCount);
}

void Pages::OnEndDrag(Engine::UI::PointerEventData& e) {
    int page = Detail::ReleasePage(_startPos, e.TotalDelta().x, pageWidth, pagesCount);
    _newPos = {Detail::PageX(page, pageWidth), 0.0f};
}

std::vector<std::string> Pages::Validate() const {
    std::vector<std::string> errors;
    if (pagesCount < 1) errors.push_back("pagesCount must be at least 1");
    // Written as !(x > 0) so that NaN fails too; infinity passes that test and needs isfinite.
    if (!(pageWidth > 0) || !std::isfinite(pageWidth)) errors.push_back("pageWidth must be above 0");
    if (!(smooth >= 0) || !std::isfinite(smooth)) errors.push_back("smooth must be zero or more");
    return errors;
}

} // namespace Tollan::UI
