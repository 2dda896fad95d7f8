/*
 * Builds a small framework scene in code and loads it through the scene manager under the name
 * "Boot". The load function first saves the starting level, then registers the builder, then asks
 * for the scene by name. The builder hangs the scene loader and the other modules as child objects
 * under one root that carries the framework manager and its time manager.
 */
#include "Support/BootScene.h"

#include "Tollan/Core/TollanManager.h"
#include "Tollan/Core/TollanTimeManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Canvas.h"

#include <string>

namespace ChaseSupport {

namespace {
template <typename T> T* AddModule(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, parent)->AddComponent<T>();
}

// Passed to RegisterScene as a callback, so it takes all it needs from the scene it is given.
void BuildBootScene(Engine::Scene& scene) {
    auto* root = Engine::GameObject::Create("Tollan", &scene);
    auto* manager = root->AddComponent<Tollan::Core::TollanManager>();
    manager->debugMode = false;
    manager->debugControl = false;
    root->AddComponent<Tollan::Core::TollanTimeManager>();
    auto* loaderObject = Engine::GameObject::Create("SceneLoader", *root);
    auto* loader = loaderObject->AddComponent<Tollan::Modules::SceneLoaderSystem::SceneLoader>();
    // The true argument asks for an object with a rectangle; the loader gets its fade group from
    // this child.
    auto* cover = Engine::GameObject::Create("Cover", *loaderObject, true);
    loader->fadeGroup = cover->AddComponent<Engine::UI::CanvasGroup>();
    AddModule<Tollan::Modules::LevelsSystem::LevelsManager>(*root, "LevelsManager");
    AddModule<Tollan::Modules::ScoreSystem::ScoreManager>(*root, "ScoreManager");
    AddModule<Tollan::Modules::WalletSystem::WalletsManager>(*root, "WalletsManager");
    AddModule<Tollan::Modules::ColorSystem::ColorManager>(*root, "ColorManager");
    AddModule<Tollan::Modules::SoundSystem::SoundManager>(*root, "SoundManager");
}
} // namespace

void LoadBootScene(int currentLevel) {
    // Saved before the load, so the level is already in the store when the levels module is
    // created.
    Engine::Storage::SaveStore::SaveInt(Tollan::Modules::LevelsSystem::LevelsManager::CurrentLevelKey,
                                        currentLevel);
    Engine::SceneManager::RegisterScene("Boot", BuildBootScene);
    Engine::SceneManager::LoadScene("Boot");
}

} // namespace ChaseSupport
