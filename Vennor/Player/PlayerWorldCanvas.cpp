/*
 * Turns the canvas away from the camera and fades its label by the distance to the thief. Each
 * LateUpdate runs FadeLabel first, which scales the label's captured opacity by LabelAlphaAt, and
 * then sets the rotation.
 */
#include "Vennor/Player/PlayerWorldCanvas.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"

#include <algorithm>

namespace Vennor::Player {

ENGINE_REGISTER_COMPONENT(PlayerWorldCanvas)

void PlayerWorldCanvas::Awake() {
    _camera = Engine::Render::Camera::Main();
}

// With the defaults the span is 11 - 7.5 = 3.5, so 9.25 gives t = 0.5 and an opacity of 0.5, while
// 8.375 gives t = 0.25 and about 0.16. Without a span the label switches hard at hiddenDistance.
float PlayerWorldCanvas::LabelAlphaAt(float distance) const {
    const float span = fadeStartDistance - hiddenDistance;
    if (span <= 0.0f) return distance > hiddenDistance ? 1.0f : 0.0f;
    const float t = std::clamp((distance - hiddenDistance) / span, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t); // eased, so it neither pops nor lingers
}

void PlayerWorldCanvas::FadeLabel() {
    Engine::Render::WorldText* text = label.Get();
    if (!text) return;
    // Captured once, before the first write. Reading it back each frame would multiply an already
    // faded value and drive the label to nothing.
    if (!_alphaCaptured) {
        _labelAlpha = text->GetColor().a;
        _alphaCaptured = true;
    }
    float alpha = 1.0f;
    // A thief that is switched off (before its start, after the catch) is nowhere near.
    if (Engine::GameObject* target = thief.Get(); target && target->ActiveInHierarchy())
        alpha = LabelAlphaAt(glm::length(target->GetTransform().Position() - GetTransform().Position()));
    Engine::Color c = text->GetColor();
    c.a = _labelAlpha * alpha;
    text->SetColor(c);
}

void PlayerWorldCanvas::LateUpdate() {
    // Done before the returns below, so the label fades even when there is no camera.
    FadeLabel();
    Engine::Render::Camera* camera = _camera.Get();
    if (!camera) camera = Engine::Render::Camera::Main(); // the camera may come after this object
    if (!camera) return;
    _camera = camera;
    Engine::Transform& own = GetTransform();
    const Engine::Vector3 away = own.Position() - camera->GetTransform().Position();
    if (glm::length(away) < 0.00001f) return; // no direction to face
    own.LookAt(own.Position() + away);
}

std::vector<std::string> PlayerWorldCanvas::Validate() const {
    std::vector<std::string> issues;
    if (label && !thief)
        issues.push_back(GetGameObject().Path() + ": PlayerWorldCanvas: label is set but thief is empty, so it never fades");
    if (hiddenDistance < 0.0f || fadeStartDistance < hiddenDistance)
        issues.push_back(GetGameObject().Path() +
                         ": PlayerWorldCanvas: needs 0 <= hiddenDistance <= fadeStartDistance");
    return issues;
}

} // namespace Vennor::Player
