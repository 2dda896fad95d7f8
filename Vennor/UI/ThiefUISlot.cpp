#include "Vennor/UI/ThiefUISlot.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"

namespace Vennor::UI {

ENGINE_REGISTER_COMPONENT(ThiefUISlot)

void ThiefUISlot::Setup() {
    if (auto* o = normalObject.Get()) o->SetActive(true);
    if (auto* o = killObject.Get()) o->SetActive(false);
    _isKilled = false;
}

void ThiefUISlot::Kill() {
    if (auto* o = normalObject.Get()) o->SetActive(false);
    if (auto* o = killObject.Get()) o->SetActive(true);
    _isKilled = true;
}

} // namespace Vennor::UI
