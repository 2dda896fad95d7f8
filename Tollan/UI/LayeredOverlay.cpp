#include "Tollan/UI/LayeredOverlay.h"

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(LayeredOverlay)

} // namespace Tollan::UI
