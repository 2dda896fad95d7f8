/*
 * Registers the component and hands out the instance stored by Awake, throwing when that reference
 * is empty.
 */
#include "Tollan/UI/UIManager.h"
#include "Engine/Content/RegisterType.h"

namespace Tollan::UI {

ENGINE_REGISTER_COMPONENT(UIManager)

UIManager& UIManager::Instance() {
    UIManager* m = s_instance.Get();
    if (!m)
        throw Engine::MissingReferenceError("UIManager: the scene has no interface root with a UIManager");
    return *m;
}

} // namespace Tollan::UI
