/*
 * Turns designer problems into text and sends finished lines to the error log. The FieldPath
 * overloads say where a problem is, and the Format overloads write vector values for use in a
 * message.
 */
#include "Engine/Content/DesignerIssues.h"

#include "Engine/Content/Asset.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Engine::Detail {

std::string FieldPath(const Component& owner, const char* type, const std::string& field) {
    return fmt::format("{}: {}.{}", owner.GetGameObject().Path(), type, field);
}

// An asset named Intro gives: asset "Intro": TimelineAsset.duration.
std::string FieldPath(const Asset& owner, const char* type, const std::string& field) {
    return fmt::format("asset \"{}\": {}.{}", owner.Name(), type, field);
}

void LogIssues(const std::vector<std::string>& issues) {
    for (auto& issue : issues)
        Log::Error(issue);
}

std::string Format(const Vector3& v) {
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}
std::string Format(const Vector2& v) {
    return fmt::format("({}, {})", v.x, v.y);
}

} // namespace Engine::Detail
