/*
 * Turns a ModifyOperation into its name.
 */
#include "Tollan/Modules/Shared/ModifyOperation.h"

namespace Tollan::Modules::Shared {

const char* ToString(ModifyOperation operation) {
    switch (operation) {
    case ModifyOperation::Add:
        return "Add";
    case ModifyOperation::Remove:
        return "Remove";
    case ModifyOperation::Reset:
        return "Reset";
    }
    // Reached by a value outside the enum, such as 3 cast from an integer, so the result is never
    // null.
    return "Unknown";
}

} // namespace Tollan::Modules::Shared
