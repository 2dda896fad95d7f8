#pragma once
// Designer errors of the spline components: each lists its problems in Validate() (for the content
// checker) and writes the same lines to the error log, as "Road/Curve: PathSpline.points ...".
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace Engine::Spline::Detail {

inline std::string FieldPath(const Component& owner, const char* type, const std::string& field) {
    return fmt::format("{}: {}.{}", owner.GetGameObject().Path(), type, field);
}

inline void LogProblems(const std::vector<std::string>& problems) {
    for (const auto& problem : problems)
        Log::Error(problem);
}

} // namespace Engine::Spline::Detail
