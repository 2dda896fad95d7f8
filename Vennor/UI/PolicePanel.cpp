/*
 * Moves the thief card between two poses: the presented one, worked out from the panel's size, and
 * the resting one it was laid out with. Start saves the resting pose, places the card and fills it
 * from the level. After that, game actions drive it: the start of the game tweens the card to rest
 * and fades it out, and a win or loss brings it back after a delay. The position and scale
 * computed in Start are reused for that return.
 */
#include "Vennor/UI/PolicePanel.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/LevelManager.h"

#include "Tollan/Core/GameActionEvent.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Canvas.h"

#include <algorithm>

namespace Vennor::UI {

ENGINE_REGISTER_COMPONENT(PolicePanel)

using Tollan::Core::GameAction;

void PolicePanel::OnEnable() {
    Tollan::Core::GameActionEvent::AddListener(this);
}
void PolicePanel::OnDisable() {
    Tollan::Core::GameActionEvent::RemoveListener(this);
}

Engine::Vector2 PolicePanel::ScaledPanelSize() const {
    const Engine::RectTransform* own = GetGameObject().GetRectTransform();
    if (!own) return Engine::Vector2(0.0f);
    float factor = 1.0f;
    // Dividing by the scaler's factor turns the panel's size into the card's units: 1080 wide at a
    // factor of 2 becomes 540. A factor of zero or less is ignored, which also keeps the division
    // valid.
    if (auto* scaler = GetGameObject().GetComponentInParent<Engine::UI::CanvasScaler>())
        if (scaler->scaleFactor > 0.0f) factor = scaler->scaleFactor;
    return own->Size() / factor;
}

void PolicePanel::PlacePresented(const Engine::RectTransform& cardRect) {
    const Engine::Vector2 size = ScaledPanelSize();
    _scale = presentedScale;
    // Heights are measured from the panel's centre. With a height of 1920, clearBelowTop 300 and
    // clearAboveCentre 200, top is 660 and the band is 460 high. A card 400 high then gets
    // min(1.5, 1.15) = 1.15 and sits at y 430. If the band or the card has no height, the scale
    // stays at presentedScale.
    if (clearBelowTop > 0.0f && clearAboveCentre > 0.0f) {
        const float top = size.y * 0.5f - clearBelowTop;
        const float band = top - clearAboveCentre;
        const float height = cardRect.sizeDelta.y;
        if (band > 0.0f && height > 0.0f) _scale = std::min(presentedScale, band / height);
        _yPos = (top + clearAboveCentre) * 0.5f;
        return;
    }
    // For a height of 1920, a presentedFromTop of 300 gives 660, while 0 gives -640 + 200 = -440.
    _yPos = presentedFromTop > 0.0f ? size.y * 0.5f - presentedFromTop : size.y / -3.0f + 200.0f;
}

void PolicePanel::Start() {
    ThiefCard* c = card.Get();
    Engine::RectTransform* rect = c ? c->RectTransform() : nullptr;
    if (!rect) {
        Engine::Log::Error("{}: PolicePanel: {}", GetGameObject().Path(),
                           c ? "the card is not an interface object (no RectTransform)" : "card is empty");
        return;
    }
    if (!GetGameObject().GetRectTransform())
        Engine::Log::Error("{}: PolicePanel: the panel is not an interface object (no RectTransform)",
                           GetGameObject().Path());
    // Must be read before the card is moved below, because this is the pose it returns to when the
    // chase starts.
    _startPos = rect->AnchoredPosition3D();
    PlacePresented(*rect);
    const Engine::Vector2 size = ScaledPanelSize();
    rect->SetAnchoredPosition(Engine::Vector2(size.x * 0.5f, _yPos));
    rect->SetLocalScale(Engine::Vector3(_scale));
    Core::LevelManager* manager = Core::LevelManager::TryInstance();
    if (Core::Level* level = manager ? manager->CurrentLevel() : nullptr)
        c->Setup(*level);
    else
        Engine::Log::Error(
            "{}: PolicePanel: there is no spawned level (LevelManager.CurrentLevel) for the card",
            GetGameObject().Path());
}

void PolicePanel::OnGameAction(GameAction action) {
    switch (action) {
    case GameAction::StartGame: {
        ThiefCard* c = card.Get();
        Engine::RectTransform* rect = c ? c->RectTransform() : nullptr;
        if (!rect) break;
        // Ends a move still in progress, so that two tweens don't pull the card to different
        // places.
        Engine::Tween::KillAll(*rect);
        Engine::Tween::AnchorPosTo(*rect, Engine::Vector2(_startPos.x, _startPos.y), MoveDuration).SetUpdate(true);
        Engine::Tween::ScaleTo(*rect, Engine::Vector3(1.0f), MoveDuration).SetUpdate(true);
        c->SetVisible(false);
        break;
    }
    case GameAction::LoseGame:
    case GameAction::WinGame:
        StartCoroutine(ResultRoutine(action));
        break;
    default:
        break;
    }
}

Engine::Routine PolicePanel::ResultRoutine(GameAction action) {
    co_await Engine::WaitForSecondsRealtime(ResultDelay);
    // Looked up only after the wait, since the card may have gone in the meantime.
    ThiefCard* c = card.Get();
    Engine::RectTransform* rect = c ? c->RectTransform() : nullptr;
    if (!rect) co_return;
    const Engine::Vector2 size = ScaledPanelSize();
    Engine::Tween::KillAll(*rect);
    Engine::Tween::AnchorPosTo(*rect, Engine::Vector2(size.x * 0.5f, _yPos), MoveDuration).SetUpdate(true);
    Engine::Tween::ScaleTo(*rect, Engine::Vector3(_scale), MoveDuration).SetUpdate(true);
    // Both calls also fade the card back in, undoing the fade out from the start of the chase.
    if (action == GameAction::WinGame)
        c->Win();
    else
        c->Lose();
}

std::vector<std::string> PolicePanel::Validate() const {
    std::vector<std::string> issues;
    const std::string where = GetGameObject().Path() + ": PolicePanel: ";
    if (!card) issues.push_back(where + "card is empty");
    if (!GetGameObject().GetRectTransform())
        issues.push_back(where + "must sit on an interface object (a RectTransform)");
    if (clearBelowTop < 0.0f || clearAboveCentre < 0.0f)
        issues.push_back(where + "clearBelowTop and clearAboveCentre must not be negative");
    return issues;
}

} // namespace Vennor::UI
