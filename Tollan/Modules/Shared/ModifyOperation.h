#pragma once
#include "Engine/Content/FieldList.h"

#include <cstdint>

namespace Tollan::Modules::Shared {

// What a modification event of a score or a wallet did.
enum class ModifyOperation : std::int32_t { Add = 0, Remove = 1, Reset = 2 };

const char* ToString(ModifyOperation operation);

} // namespace Tollan::Modules::Shared

ENGINE_ENUM_NAMES(Tollan::Modules::Shared::ModifyOperation, "Add", "Remove", "Reset")
