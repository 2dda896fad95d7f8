#pragma once
// Helpers for the designer errors of components and assets: each class lists its problems in Validate()
// (for the content checker) and writes the same lines to the error log once its fields are set.
#include "Engine/Core/Math.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace Engine {
class Component;
class Asset;
} // namespace Engine

namespace Engine::Detail {

// "Root/Child: MeshFilter.size" for a component field, "Intro: TimelineAsset.duration" for an asset field.
std::string FieldPath(const Component& owner, const char* type, const std::string& field);
std::string FieldPath(const Asset& owner, const char* type, const std::string& field);
void LogIssues(const std::vector<std::string>& issues);
std::string Format(const Vector3& v);
std::string Format(const Vector2& v);

} // namespace Engine::Detail
