#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

#include <string>

namespace Vennor::World {

// Marks a money pick-up; the thief takes it on contact. Its object, or a descendant, carries a trigger
// volume tagged "Money".
class Money : public Engine::Component {
    ENGINE_OBJECT(Money)
public:
    static constexpr const char* MoneyTag = "Money";

    // The named sound played on pick-up (its sound data pitches a quick row of coins up); empty: none.
    std::string pickupSound = "Coin";

    static void DeclareFields(Engine::FieldList<Money>& f) { f("pickupSound", &Money::pickupSound); }

    // Hides the pick-up with its sound; a hidden one is not taken twice.
    void Collect();
};

} // namespace Vennor::World
