/*
 * Registers the world text and sprite components and checks their fields once loaded. Each
 * OnFieldsLoaded passes the result of its Validate to the issue log, and an empty list means
 * nothing was found.
 */
#include "Engine/Render/TextAndSprites.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(WorldText)
ENGINE_REGISTER_COMPONENT(SpriteRenderer)

void WorldText::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> WorldText::Validate() const {
    std::vector<std::string> issues;
    // Written as a negation so that a NaN size is reported too.
    if (!(fontSize > 0.0f))
        issues.push_back(Detail::FieldPath(*this, "WorldText", "fontSize") +
                         fmt::format(" must be positive, found {}", fontSize));
    if (auto issue = CameraFadeIssue(cameraFade))
        issues.push_back(Detail::FieldPath(*this, "WorldText", "cameraFade") + " " + *issue);
    return issues;
}

void SpriteRenderer::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> SpriteRenderer::Validate() const {
    // One bad axis is enough, and both share a single message.
    if (!(size.x > 0.0f && size.y > 0.0f))
        return {Detail::FieldPath(*this, "SpriteRenderer", "size") +
                " must be positive on both axes, found " + Detail::Format(size)};
    return {};
}

} // namespace Engine::Render
