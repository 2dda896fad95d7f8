#include "Engine/Render/TextAndSprites.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"

#include <algorithm>

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(WorldText)
ENGINE_REGISTER_COMPONENT(SpriteRenderer)

float WorldTextNearFade(float distance) {
    constexpr float gone = 4.0f, shown = 7.0f;
    return std::clamp((distance - gone) / (shown - gone), 0.0f, 1.0f);
}

void WorldText::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> WorldText::Validate() const {
    if (!(fontSize > 0.0f))
        return {Detail::FieldPath(*this, "WorldText", "fontSize") +
                fmt::format(" must be positive, found {}", fontSize)};
    return {};
}

void SpriteRenderer::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> SpriteRenderer::Validate() const {
    if (!(size.x > 0.0f && size.y > 0.0f))
        return {Detail::FieldPath(*this, "SpriteRenderer", "size") +
                " must be positive on both axes, found " + Detail::Format(size)};
    return {};
}

} // namespace Engine::Render
