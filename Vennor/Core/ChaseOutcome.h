#pragma once
#include <string_view>

namespace Vennor::Core {

// How the chase of the current level ended; None while it runs (or before it started).
enum class ChaseOutcome { None, Caught, Escaped, Crashed };

constexpr std::string_view ChaseOutcomeName(ChaseOutcome outcome) {
    switch (outcome) {
    case ChaseOutcome::Caught: return "Caught";
    case ChaseOutcome::Escaped: return "Escaped";
    case ChaseOutcome::Crashed: return "Crashed";
    case ChaseOutcome::None: break;
    }
    return "None";
}

} // namespace Vennor::Core
