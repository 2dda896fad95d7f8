#pragma once
#include "Engine/Core/GameObject.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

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
    // A check of files in the content folder that no loader above reads by itself (for example every model
    // file, reported once however many objects name it).
    using FolderCheck = std::function<void(const std::filesystem::path& contentDir, std::vector<Finding>& out)>;
    static void AddFolderCheck(FolderCheck check);

    std::vector<Finding> Run();

    // While Run() validates: every component of type T in all the templates and scenes it loaded, for a
    // Validate() whose rule spans files (a count set in one scene that a list in another must cover).
    // Empty outside a check.
    template <typename T> static std::vector<T*> ComponentsInCheckedContent() {
        std::vector<T*> found;
        for (GameObject* root : CheckedRoots())
            for (T* c : root->GetComponentsInChildren<T>(true))
                found.push_back(c);
        return found;
    }

private:
    static const std::vector<GameObject*>& CheckedRoots();
};

} // namespace Engine
