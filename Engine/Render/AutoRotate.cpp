/*
 * Turns its object by degreesPerSecond times the frame's scaled time, about an axis it normalizes
 * on each update.
 */
#include "Engine/Render/AutoRotate.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/DesignerIssues.h"
#include "Engine/Core/Time.h"

namespace Engine::Render {

ENGINE_REGISTER_COMPONENT(AutoRotate)

void AutoRotate::Update() {
    float len = glm::length(axis);
    // Written as a negated test so a NaN length is refused too, before the division.
    if (!(len > 1e-6f)) return; // reported by Validate
    Quaternion step = glm::angleAxis(glm::radians(degreesPerSecond * Time::DeltaTime()), axis / len);
    Transform& t = GetTransform();
    // Multiplying on the left turns about the world's axes, on the right about the object's own.
    if (worldSpace)
        t.SetRotation(step * t.Rotation());
    else
        t.SetLocalRotation(t.LocalRotation() * step);
}

void AutoRotate::OnFieldsLoaded() {
    Detail::LogIssues(Validate());
}

std::vector<std::string> AutoRotate::Validate() const {
    if (!(glm::length(axis) > 1e-6f))
        return {Detail::FieldPath(*this, "AutoRotate", "axis") + " must not be the zero vector, found " +
                Detail::Format(axis)};
    return {};
}

} // namespace Engine::Render
