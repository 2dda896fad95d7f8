/*
 * Checks a shadow patch's size and opacity when its fields load and logs what is out of range,
 * leaving the values as they are.
 */
#include "Engine/Render/BlobShadow.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"

#include <fmt/format.h>

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(BlobShadow)

void BlobShadow::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> BlobShadow::Validate() const {
    std::vector<std::string> issues;
    // The negated comparisons also catch NaN, which fails every ordering test; a zero width or
    // length is refused.
    if (!(size.x > 0 && size.y > 0))
        issues.push_back(Detail::FieldPath(*this, "BlobShadow", "size") + " must be positive on both axes, found " +
                         Detail::Format(size));
    if (!(opacity >= 0 && opacity <= 1))
        issues.push_back(Detail::FieldPath(*this, "BlobShadow", "opacity") + " must lie in [0, 1], found " +
                         fmt::format("{}", opacity));
    return issues;
}

} // namespace Engine::Render
