/*
 * Registers the three save value assets and implements the range rules of the numeric ones.
 * Clamping runs on each load and set, while Validate only reports a reversed range and leaves it
 * unchanged.
 */
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Engine/Content/RegisterType.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueFloat.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueInt.h"

#include <fmt/format.h>

namespace Tollan::Modules::SaveValueSystem {

ENGINE_REGISTER_ASSET(SaveValueBool)
ENGINE_REGISTER_ASSET(SaveValueFloat)
ENGINE_REGISTER_ASSET(SaveValueInt)

// Below the minimum gives the minimum, otherwise above the maximum gives the maximum.
float SaveValueFloat::Clamp(float value) const {
    if (value < minValue) return minValue;
    if (value > maxValue) return maxValue;
    return value;
}

std::int32_t SaveValueInt::Clamp(std::int32_t value) const {
    // The minimum is tested first, so it wins in a reversed range: with min 8 and max 3, 5 gives
    // 8.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

std::vector<std::string> SaveValueFloat::Validate() const {
    std::vector<std::string> errors;
    // Equal bounds are accepted and pin the value to that number.
    if (minValue > maxValue)
        errors.push_back(fmt::format("minValue {} is greater than maxValue {}", minValue, maxValue));
    return errors;
}

std::vector<std::string> SaveValueInt::Validate() const {
    std::vector<std::string> errors;
    if (min > max) errors.push_back(fmt::format("min {} is greater than max {}", min, max));
    return errors;
}

} // namespace Tollan::Modules::SaveValueSystem
