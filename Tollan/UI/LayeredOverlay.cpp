/*
 * Registers a component that holds two layout flags and no behaviour.
 */
#include "Tollan/UI/LayeredOverlay.h"
#include "Engine/Content/RegisterType.h"

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(LayeredOverlay)

} // namespace Tollan::UI
