/*
 * Finds objects inside a scene by name path, and forwards scene loading, queries and registration
 * to the current World, which holds the build list and the queue of loads. Names are turned into
 * build indices before they reach the loader, so both ways of naming a scene share one path.
 */
#include "Engine/Core/Scene.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

namespace Engine {

const char* ToString(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "Single" : "Additive"; }

Scene::Scene(std::string name, int buildIndex, bool live) : _name(std::move(name)), _buildIndex(buildIndex), _live(live) {}
// Defined here because deleting the roots needs the complete GameObject, which the header only
// forward-declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : _roots) out.push_back(r.get());
    return out;
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // Several roots may share a name: if the rest of the path fails under one, the next match is
    // tried. "Canvas/Menu/Start" picks a root "Canvas" and passes "Menu/Start" to its transform.
    for (auto& r : _roots) {
        if (r->Name() != rootName) continue;
        if (slash == std::string_view::npos) return r.get();
        Transform* t = r->GetTransform().Find(path.substr(slash + 1));
        if (t) return &t->GetGameObject();
    }
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    World& w = World::Current();
    int index = w.SceneIndex(name);
    // The index of -1 still goes on to World, so the caller gets an operation, which completes
    // once its queued load fails.
    if (index < 0) Log::Error("Scene \"{}\" is not in the build's scene list", name);
    return w.LoadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return World::Current().LoadSceneAsync(buildIndex, mode);
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    World& w = World::Current();
    int index = w.SceneIndex(name);
    if (index < 0) Log::Error("Scene \"{}\" is not in the build's scene list", name);
    return w.LoadSceneNow(index, mode);
}

Scene& SceneManager::GetActiveScene() { return World::Current().ActiveScene(); }
int SceneManager::SceneCountInBuildSettings() { return World::Current().SceneCount(); }
std::string SceneManager::GetSceneNameByBuildIndex(int i) { return World::Current().SceneName(i); }
int SceneManager::GetBuildIndexByName(std::string_view name) { return World::Current().SceneIndex(name); }
Event<Scene&, LoadSceneMode>& SceneManager::SceneLoaded() { return World::Current().SceneLoadedEvent(); }
void SceneManager::RegisterScene(const std::string& name, std::function<void(Scene&)> builder) {
    World::Current().RegisterScene(name, std::move(builder));
}

} // namespace Engine
