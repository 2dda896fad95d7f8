#include "Vennor/World/Money.h"

namespace Vennor::World {
ENGINE_REGISTER_COMPONENT(Money)
}
