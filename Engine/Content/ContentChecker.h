#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Scene;

// Loads every scene, template and asset of a content folder and collects every designer error: broken
// files and references (from the loader), and what each component's and asset's Validate() reports.
// Runs inside a Runtime whose content folder is the one checked; nothing is brought to life.
class ContentChecker {
public:
    struct Finding {
        std::string file;
        std::string where; // object path and component, or asset name
        std::string message;
        std::string Text() const;
    };

    // A check across a whole file's objects (for example names that must be unique in a scene).
    using SceneCheck = std::function<void(const std::string& file, const std::vector<GameObject*>& roots,
                                          std::vector<Finding>& out)>;
    static void AddSceneCheck(SceneCheck check);

    std::vector<Finding> Run();
};

} // namespace Engine
