#pragma once
#include <cstdint>

namespace Vennor::World {

// The result of one hit on the thief.
enum class HitType : std::int32_t { Damaged = 0, Killed = 1, Nothing = 2 };

} // namespace Vennor::World
