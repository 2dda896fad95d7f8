/*
 * Keeps the points of a line, guards access to them and hands them out in world space. A bad count
 * or index is logged and changes nothing, and a bad read gives the zero vector, so callers are not
 * stopped by an error.
 */
#include "Engine/Render/LineRenderer.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/Log.h"

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Log::Error("{}: LineRenderer position count cannot be negative ({})", GetGameObject().Path(), count);
        return;
    }
    // Points below the new count keep their values: going from 2 to 4 adds two at the origin.
    positions.resize(static_cast<size_t>(count), Vector3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("{}: LineRenderer has {} positions; index {} is outside them", GetGameObject().Path(),
                   PositionCount(), index);
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("{}: LineRenderer has {} positions; index {} is outside them", GetGameObject().Path(),
                   PositionCount(), index);
        return Vector3(0.0f);
    }
    return positions[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    // Local points follow the object's transform as it is at this call, so the result goes stale
    // once the object moves.
    for (auto& p : positions)
        out.push_back(GetTransform().TransformPoint(p));
    return out;
}

void LineRenderer::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> LineRenderer::Validate() const {
    if (!(width > 0.0f))
        return {Detail::FieldPath(*this, "LineRenderer", "width") +
                fmt::format(" must be positive, found {}", width)};
    return {};
}

} // namespace Engine::Render
