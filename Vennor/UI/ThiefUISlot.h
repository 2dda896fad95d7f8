#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Vennor::UI {

// One of the thief's health slots: normal until spent, then its "killed" look. Spending it is animated on
// real time: the piece swells and fades away over loseDuration while the killed look pops in.
class ThiefUISlot : public Engine::Component {
    ENGINE_OBJECT(ThiefUISlot)
public:
    Engine::Ref<Engine::GameObject> killObject;
    Engine::Ref<Engine::GameObject> normalObject;
    float loseDuration = 0.35f;

    static void DeclareFields(Engine::FieldList<ThiefUISlot>& f) {
        f("killObject", &ThiefUISlot::killObject)("normalObject", &ThiefUISlot::normalObject)(
            "loseDuration", &ThiefUISlot::loseDuration);
    }

    void Setup();
    void Kill();
    // Whether Kill() was called since the last Setup().
    bool IsKilled() const { return _isKilled; }
    // Whether the piece is still on its way out.
    bool IsLosing() const { return _losing; }

    void OnDisable() override;

private:
    void StopAnimation();
    void RestoreNormal();

    bool _isKilled = false;
    bool _losing = false;
    Engine::Vector3 _normalScale{1.0f};
    float _normalAlpha = 1.0f;
    bool _restCaptured = false;
};

} // namespace Vennor::UI
