#pragma once
// The object header: what a content file says about an object besides its components and children (its
// name, tag, layer, active flag, transform and interface rectangle). Loading, cloning and dumping an
// object all walk these lists, so a new header field is one entry here. Light: JSON only by its forward
// declaration.
#include "Engine/Core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;
class LoadContext;
class RectTransform;
using Json = nlohmann::json;

struct HeaderField {
    const char* name;
    // Applied once the object's components and children are built (the active flag: everything under an
    // object is built while it is active).
    bool afterContent = false;
    std::function<void(GameObject& object, const Json& value, LoadContext& ctx)> load;
    std::function<void(GameObject& copy, const GameObject& original)> clone;
    // Writes the value as out[name], or nothing when it is the default a load would give anyway.
    std::function<void(const GameObject& object, Json& out)> dump;
};

// The header fields in the order a load applies them.
const std::vector<HeaderField>& ObjectHeaderFields();
const HeaderField* FindHeaderField(std::string_view name);

// The interface rectangle's fields (the header's "rect"), all two-dimensional.
struct RectField {
    const char* name;
    Vector2 (*get)(const RectTransform& rect);
    void (*set)(RectTransform& rect, const Vector2& value);
};
const std::vector<RectField>& RectFields();

} // namespace Engine
