/*
 * Builds the chase game's scene in code and steps the runtime that plays it. LoadGame first looks
 * up the level templates, then registers a scene builder that hands them to a LevelManager, loads
 * that scene and runs one frame before it returns the manager.
 */
#include "Vennor/Core/ChaseTestWorld.h"

#include "Vennor/Core/Level.h"

#include "Support/BootScene.h"

#include "Tollan/Core/GameManager.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"

#include <filesystem>
#include <stdexcept>

namespace ChaseTest {

// The fixed random seed starts each world from the same random state, so runs can be repeated.
ChaseWorld::ChaseWorld(const std::string& contentFolder)
    : _runtime(Engine::RuntimeOptions{.contentDir = std::filesystem::path(VENNOR_TEST_DATA_DIR) / contentFolder,
                                      .dataDir = {},
                                      .inMemoryStorage = true,
                                      .randomSeed = 1}) {}

ChaseWorld::~ChaseWorld() = default;

void ChaseWorld::Boot(int currentLevel) { ChaseSupport::LoadBootScene(currentLevel); }

Vennor::Core::LevelManager& ChaseWorld::LoadGame(const std::vector<std::string>& templates,
                                                 std::function<void(Engine::Scene&)> extra,
                                                 std::function<void(Vennor::Core::Level&)> prepare) {
    std::vector<Vennor::Core::Level*> levels;
    // Names are checked before the scene is registered, so a wrong one throws before anything
    // loads. A name listed twice yields two entries, and prepare runs for each.
    for (const std::string& name : templates) {
        Engine::GameObject* prefab = Engine::ContentDatabase::Get().FindPrefab(name);
        auto* level = prefab ? prefab->GetComponent<Vennor::Core::Level>() : nullptr;
        if (!level) throw std::logic_error("the test content has no level template " + name);
        if (prepare) prepare(*level);
        levels.push_back(level);
    }
    // Captures by value, because the registered builder is kept beyond this call and must not
    // refer to its locals.
    Engine::SceneManager::RegisterScene("Game", [levels, extra](Engine::Scene& scene) {
        Engine::GameObject::Create("GameManager", &scene)->AddComponent<Tollan::Core::GameManager>();
        auto* levelManager =
            Engine::GameObject::Create("LevelManager", &scene)->AddComponent<Vennor::Core::LevelManager>();
        for (Vennor::Core::Level* level : levels)
            levelManager->level.emplace_back(level);
        levelManager->roadMaterial =
            Engine::ContentDatabase::Get().FindAsset<Engine::Render::Material>("Road");
        levelManager->roadLineMaterial =
            Engine::ContentDatabase::Get().FindAsset<Engine::Render::Material>("RoadLine");
        if (extra) extra(scene);
    });
    Engine::SceneManager::LoadScene("Game");
    Frames(1);
    // TryInstance lets a missing manager become a clear error here instead of a failure later in
    // the test.
    auto* manager = Vennor::Core::LevelManager::TryInstance();
    if (!manager) throw std::logic_error("the game scene's level manager did not have its first frame");
    return *manager;
}

void ChaseWorld::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i)
        _runtime.Frame(dt);
}

void ChaseWorld::RunFor(float seconds, float dt) {
    // Rounds instead of truncating, since the division can fall just short of a whole number:
    // 41.99 must still give 42 frames.
    Frames(static_cast<int>(seconds / dt + 0.5f), dt);
}

} // namespace ChaseTest
