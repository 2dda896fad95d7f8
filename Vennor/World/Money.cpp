#include "Vennor/World/Money.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/Registration.h"

namespace Vennor::World {
ENGINE_REGISTER_COMPONENT(Money)
}
