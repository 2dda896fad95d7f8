#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Vennor::UI {

// One of the thief's health slots: normal until spent, then its "killed" look.
class ThiefUISlot : public Engine::Component {
    ENGINE_OBJECT(ThiefUISlot)
public:
    Engine::Ref<Engine::GameObject> killObject;
    Engine::Ref<Engine::GameObject> normalObject;

    static void DeclareFields(Engine::FieldList<ThiefUISlot>& f) {
        f("killObject", &ThiefUISlot::killObject)("normalObject", &ThiefUISlot::normalObject);
    }

    void Setup();
    void Kill();
    // Whether Kill() was called since the last Setup().
    bool IsKilled() const { return _isKilled; }

private:
    bool _isKilled = false;
};

} // namespace Vennor::UI
