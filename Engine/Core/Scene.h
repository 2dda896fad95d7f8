#pragma once
#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };
const char* ToString(LoadSceneMode mode);

// A set of root objects. Live scenes run the lifecycle; a template store or a scene still loading does not.
class Scene {
public:
    Scene(std::string name, int buildIndex, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    bool IsLoaded() const { return _loaded; }
    bool IsLive() const { return _live; }
    const std::vector<std::unique_ptr<GameObject>>& RootObjects() const { return _roots; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // Finds an object by a path of names from the root ("Canvas/Menu/Start").
    GameObject* Find(std::string_view path) const;

private:
    friend class World;
    friend class GameObject;
    std::string _name;
    int _buildIndex;
    bool _live;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

// Loads scenes from the build list (content/build.json) by name or index, and reports loads.
class SceneManager {
public:
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads and activates at once (tools and tests).
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene& GetActiveScene();
    static int SceneCountInBuildSettings();
    static std::string GetSceneNameByBuildIndex(int buildIndex);
    static int GetBuildIndexByName(std::string_view name);
    // Raised after the new scene's creation and enabling steps, before its first frame.
    static Event<Scene&, LoadSceneMode>& SceneLoaded();
    // A scene built by code instead of a content file (tests, tools); joins the build list if new.
    static void RegisterScene(const std::string& name, std::function<void(Scene&)> builder);
};

} // namespace Engine
