#pragma once

namespace Engine {

class GameObject;
class Scene;

// Copies an object subtree through the field lists into `scene` (as a root, or as the last child of
// `parent`) without running any lifecycle step. References into the copied subtree are remapped to the
// copies; references outside keep their targets.
GameObject* CloneObjectTree(const GameObject& original, Scene& scene, GameObject* parent);

} // namespace Engine
