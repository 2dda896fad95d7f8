/*
 * Reports a road whose curve or path strip is unset, with one message for each, so both gaps show
 * in a single pass.
 */
#include "Vennor/World/Road.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(Road)

std::vector<std::string> Road::Validate() const {
    std::vector<std::string> issues;
    if (!roadCurve) issues.push_back("roadCurve is empty");
    if (!playerPath) issues.push_back("playerPath is empty");
    return issues;
}

} // namespace Vennor::World
