#pragma once
#include "Engine/Content/LoadContext.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace Engine {

class Component;
class GameObject;
class Scene;

// Builds game objects from their content description and resolves the references among them.
class ObjectBuilder {
public:
    explicit ObjectBuilder(LoadContext& ctx) : _ctx(ctx) {}

    // Builds one object (and its subtree) as a root of `scene` or as the last child of `parent`.
    GameObject* Build(const nlohmann::json& description, Scene& scene, GameObject* parent);
    // Resolves every deferred reference against the built roots, then runs the after-load hooks.
    void Finish();
    const std::vector<GameObject*>& Roots() const { return _roots; }

private:
    // The header fields the description gives, those applied before or those after the content.
    void ApplyHeader(GameObject& object, const nlohmann::json& d, bool afterContent);
    void AddComponents(GameObject& object, const nlohmann::json& list);
    Object* Resolve(ReferenceKind kind, const std::string& text, const std::function<bool(Object*)>& accept,
                    std::string& error);
    GameObject* FindPath(const std::string& path) const;

    LoadContext& _ctx;
    std::vector<GameObject*> _roots;
    std::vector<Component*> _built;
};

} // namespace Engine
