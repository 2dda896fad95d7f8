/*
 * Registers a component that only holds references to a thief and its health text.
 */
#include "Vennor/World/ThiefUI.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/World/Thief.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(ThiefUI)

void ThiefUI::DeclareFields(Engine::FieldList<ThiefUI>& f) {
    f("thief", &ThiefUI::thief)("healthText", &ThiefUI::healthText);
}

} // namespace Vennor::World
