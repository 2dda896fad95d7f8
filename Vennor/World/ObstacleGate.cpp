/*
 * Collects the obstacles under the gate's parent once, in Awake, and shows the gate as off;
 * ActivateObstacle then sets them all moving and gives the button, shield and text their "on"
 * look. Each visual part is optional. activeType is not consulted here, so choosing between entry
 * and exit is up to the caller. A repeated call plays the effects again and raises the count.
 */
#include "Vennor/World/ObstacleGate.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/World/Obstacle.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Tween/Tween.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(ObstacleGate)

void ObstacleGate::DeclareFields(Engine::FieldList<ObstacleGate>& f) {
    f("activeType", &ObstacleGate::activeType)("buttonsClickY", &ObstacleGate::buttonsClickY)(
        "buttonMainY", &ObstacleGate::buttonMainY)("onColor", &ObstacleGate::onColor)(
        "offColor", &ObstacleGate::offColor)("button", &ObstacleGate::button)(
        "buttonRenderer", &ObstacleGate::buttonRenderer)("shield", &ObstacleGate::shield)(
        "text", &ObstacleGate::text)("materialOn", &ObstacleGate::materialOn)("materialOff",
                                                                              &ObstacleGate::materialOff);
}

void ObstacleGate::Awake() {
    // The gate controls its siblings' obstacles: everything under its parent.
    Engine::GameObject* scope = GetGameObject().Parent();
    // A gate at the root has no parent and searches its own subtree instead.
    if (!scope) scope = &GetGameObject();
    // Cleared first so that a second Awake would not list an obstacle twice.
    _obstacles.clear();
    for (Obstacle* o : scope->GetComponentsInChildren<Obstacle>(false))
        _obstacles.emplace_back(o);
    if (auto* r = buttonRenderer.Get()) r->SetSharedMaterial(materialOff.Get());
    if (auto* s = shield.Get()) s->Material()->SetColor(offColor);
    if (auto* t = text.Get()) t->SetText("OFF");
}

void ObstacleGate::ActivateObstacle() {
    ++_activationCount;
    // Each reference is resolved again at this point, so an obstacle that is gone by now is
    // skipped.
    for (auto& o : _obstacles)
        if (auto* obstacle = o.Get()) obstacle->SetActive(true);
    // The target is a local height and not an offset, so a repeated activation does not push the
    // button deeper.
    if (auto* b = button.Get())
        Engine::Tween::LocalMoveYTo(b->GetTransform(), buttonsClickY, 0.1f)
            .SetEase(Engine::Tween::Ease::InBack);
    if (auto* r = buttonRenderer.Get()) r->SetSharedMaterial(materialOn.Get());
    if (auto* s = shield.Get()) {
        Engine::Tween::ColorTo(*s->Material(), onColor, 0.2f);
        Engine::Tween::PunchScale(s->GetTransform(), Engine::Vector3(0.1f), 0.2f, 10, 1.0f);
    }
    if (auto* t = text.Get()) t->SetText("ON");
}

std::vector<std::string> ObstacleGate::Validate() const {
    std::vector<std::string> issues;
    if (!GetGameObject().CompareTag(GateTag)) issues.push_back("the object must be tagged \"ObstacleGate\"");
    return issues;
}

} // namespace Vennor::World
