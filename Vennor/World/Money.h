#pragma once
#include "Engine/Core/Component.h"

namespace Vennor::World {

// Marks a money pick-up; the thief hides it on contact. Its object, or a descendant, carries a trigger
// volume tagged "Money".
class Money : public Engine::Component {
    ENGINE_OBJECT(Money)
public:
    static constexpr const char* MoneyTag = "Money";
};

} // namespace Vennor::World
