/*
 * Moves a marker towards the pointer every frame and starts a click mark for a press. Update reads
 * the input once, eases the marker's alpha and position by a fraction of what remains, and passes
 * the raw pointer position to SpawnClick. The click marks form a ring that is reused in turn, so
 * old tweens are stopped before a mark starts again.
 */
#include "Tollan/Modules/CreativeSystem/CreativePointer.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Tween/Tween.h"

#include <algorithm>

namespace Tollan::Modules::CreativeSystem {

ENGINE_REGISTER_COMPONENT(CreativePointer)

namespace {

// The primary pointer: the first finger when one touches, else the mouse.
Engine::Vector2 PointerPosition() {
    if (Engine::Input::TouchCount() > 0) return Engine::Input::GetTouch(0).position;
    return Engine::Input::MousePosition();
}

bool PointerHeld() {
    return Engine::Input::GetMouseButton(0) || Engine::Input::TouchCount() > 0;
}

bool PointerWentDown() {
    if (Engine::Input::GetMouseButtonDown(0)) return true;
    for (const auto& touch : Engine::Input::State().Touches())
        if (touch.phase == Engine::TouchPhase::Began) return true;
    return false;
}

// The scale tween runs on the transform and the colour tween on the image, so both targets have to
// be cleared.
void StopClickTweens(Engine::UI::Image& mark) {
    Engine::Tween::KillAll(mark.GetGameObject().GetTransform(), false);
    Engine::Tween::KillAll(static_cast<const Engine::Object&>(mark), false);
}

} // namespace

void CreativePointer::Update() {
    // Rates on the fixed step, applied once a frame: the lag is the same at any frame rate's step count.
    const float step = Engine::Time::FixedDeltaTime();
    // With a step of 0.02 and a speed of 20 the fraction is 0.4, so alpha rising from 0 goes 0.4,
    // 0.64, 0.784. The clamp keeps a large speed from overshooting the target and a negative one
    // from moving away from it.
    const float tFade = std::clamp(step * fadeSpeed, 0.0f, 1.0f);
    const float tMove = std::clamp(step * moveSpeed, 0.0f, 1.0f);
    const Engine::Vector2 at = PointerPosition();

    if (auto* marker = pointer.Get()) {
        // When this is off the alpha is left alone and keeps whatever the scene gave it.
        if (showOnlyWhenHold) {
            const float target = PointerHeld() ? 1.0f : 0.0f;
            marker->SetAlpha(marker->Alpha() + (target - marker->Alpha()) * tFade);
        }
        Engine::Transform& t = marker->GetGameObject().GetTransform();
        // An axis.y of -1 with an offset.y of 1080 turns a pointer y of 200 into 880. The z
        // position eases to 0 along with the rest.
        const Engine::Vector3 goal(at.x * axis.x + offset.x, at.y * axis.y + offset.y, 0.0f);
        const Engine::Vector3 position = t.Position();
        t.SetPosition(position + (goal - position) * tMove);
    }

    if (showClicks && PointerWentDown()) SpawnClick(at);
}

void CreativePointer::SpawnClick(const Engine::Vector2& at) {
    if (clicks.empty()) {
        // The warning is given once, not at every press.
        if (!_reportedNoClicks)
            Engine::Log::Warning(
                "CreativePointer \"{}\": showClicks is on but clicks is empty; no click marks",
                GetGameObject().Path());
        _reportedNoClicks = true;
        return;
    }
    // The list is public and may have become shorter since the last press, so the index is checked
    // before use.
    if (_clickIndex < 0 || _clickIndex >= static_cast<std::int32_t>(clicks.size())) _clickIndex = 0;
    Engine::UI::Image* mark = clicks[_clickIndex].Get();
    // With 3 marks the presses use 0, 1, 2, 0; a fourth press within a second cuts the first
    // mark's growth short.
    _clickIndex = (_clickIndex + 1) % static_cast<std::int32_t>(clicks.size());
    if (!mark) return; // an empty entry keeps its turn in the ring; the checker reports it

    mark->GetGameObject().SetActive(true);
    StopClickTweens(*mark);
    Engine::Transform& t = mark->GetGameObject().GetTransform();
    t.SetPosition(Engine::Vector3(at.x, at.y, t.Position().z));
    // Growth takes 1 second and the colour change half that. The mark is not switched off
    // afterwards, so the alpha of fadeOutColor decides whether it stays visible.
    Engine::Tween::ScaleTo(t, Engine::Vector3(clickMaxScale), 1.0f)
        .From(Engine::Vector3(0.0f))
        .SetUpdate(true);
    Engine::Tween::ColorTo(*mark, fadeOutColor, 0.5f).From(Engine::Color::White()).SetUpdate(true);
}

// Tweens started by SpawnClick do not depend on Update, so they are stopped here; a mark keeps the
// size and colour it had reached.
void CreativePointer::OnDisable() {
    for (auto& entry : clicks)
        if (auto* mark = entry.Get()) StopClickTweens(*mark);
}

std::vector<std::string> CreativePointer::Validate() const {
    std::vector<std::string> errors;
    if (!pointer) errors.push_back("pointer is not set");
    if (showClicks && clicks.empty())
        errors.push_back("showClicks is on, so clicks needs at least one click mark");
    for (size_t i = 0; i < clicks.size(); ++i)
        if (!clicks[i]) errors.push_back("clicks[" + std::to_string(i) + "] is empty");
    return errors;
}

} // namespace Tollan::Modules::CreativeSystem
