#include "Vennor/Player/PlayerTestWorld.h"

#include "Tollan/Core/GameManager.h"
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Core/TollanTimeManager.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/SceneLoaderSystem/SceneLoader.h"
#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Canvas.h"

#include <filesystem>
#include <stdexcept>

namespace PlayerTest {

namespace {
template <typename T> T* AddModule(Engine::GameObject& parent, const std::string& name) {
    return Engine::GameObject::Create(name, parent)->AddComponent<T>();
}
} // namespace

PlayerWorld::PlayerWorld()
    : _runtime(
          Engine::RuntimeOptions{.contentDir = std::filesystem::path(VENNOR_TEST_DATA_DIR) / "vennor-player",
                                 .dataDir = {},
                                 .inMemoryStorage = true,
                                 .randomSeed = 1}) {}

Vennor::Core::LevelManager& PlayerWorld::LoadGame(const std::string& templateName,
                                                  std::function<void(Vennor::Core::Level&)> prepare,
                                                  std::function<void(Engine::Scene&)> extra) {
    Engine::Storage::SaveStore::SaveInt(Tollan::Modules::LevelsSystem::LevelsManager::CurrentLevelKey, 1);
    Engine::SceneManager::RegisterScene("Boot", [](Engine::Scene& scene) {
        auto* root = Engine::GameObject::Create("Tollan", &scene);
        auto* manager = root->AddComponent<Tollan::Core::TollanManager>();
        manager->debugMode = false;
        manager->debugControl = false;
        root->AddComponent<Tollan::Core::TollanTimeManager>();
        auto* loaderObject = Engine::GameObject::Create("SceneLoader", *root);
        auto* loader = loaderObject->AddComponent<Tollan::Modules::SceneLoaderSystem::SceneLoader>();
        loader->fadeGroup =
            Engine::GameObject::Create("Cover", *loaderObject, true)->AddComponent<Engine::UI::CanvasGroup>();
        AddModule<Tollan::Modules::LevelsSystem::LevelsManager>(*root, "LevelsManager");
        AddModule<Tollan::Modules::ScoreSystem::ScoreManager>(*root, "ScoreManager");
        AddModule<Tollan::Modules::WalletSystem::WalletsManager>(*root, "WalletsManager");
        AddModule<Tollan::Modules::ColorSystem::ColorManager>(*root, "ColorManager");
        AddModule<Tollan::Modules::SoundSystem::SoundManager>(*root, "SoundManager");
    });
    Engine::SceneManager::LoadScene("Boot");

    Engine::GameObject* prefab = Engine::ContentDatabase::Get().FindPrefab(templateName);
    if (!prefab) throw std::logic_error("no prefab " + templateName);
    auto* levelTemplate = prefab->GetComponent<Vennor::Core::Level>();
    if (prepare) prepare(*levelTemplate);
    Engine::SceneManager::RegisterScene("Game", [levelTemplate, extra](Engine::Scene& scene) {
        Engine::GameObject::Create("GameManager", &scene)->AddComponent<Tollan::Core::GameManager>();
        auto* levelManager =
            Engine::GameObject::Create("LevelManager", &scene)->AddComponent<Vennor::Core::LevelManager>();
        levelManager->level.emplace_back(levelTemplate);
        levelManager->roadMaterial =
            Engine::ContentDatabase::Get().FindAsset<Engine::Render::Material>("Road");
        levelManager->roadLineMaterial =
            Engine::ContentDatabase::Get().FindAsset<Engine::Render::Material>("RoadLine");
        if (extra) extra(scene);
    });
    Engine::SceneManager::LoadScene("Game");
    Frames(1);
    return Manager();
}

Vennor::Player::PlayerController& PlayerWorld::Player() const {
    auto* p = Manager().PlayerController();
    if (!p) throw std::logic_error("the level has no police vehicle");
    return *p;
}
Vennor::Player::PlayerThiefDetector& PlayerWorld::Detector() const {
    return *Player().GetComponent<Vennor::Player::PlayerThiefDetector>();
}
Vennor::World::Thief& PlayerWorld::Thief() const {
    auto* t = Manager().Thief();
    if (!t) throw std::logic_error("the level has no thief");
    return *t;
}

void PlayerWorld::PlaceAt(float playerDistance, float thiefDistance) {
    auto* curve = Player().RoadCurve();
    const double length = curve->Length();
    Player().PathFollower()->SetPercent(playerDistance / length);
    Thief().PathFollower()->SetPercent(thiefDistance / length);
}

void PlayerWorld::TouchDown(int finger, Engine::Vector2 at) {
    _runtime.GetInput().QueueTouch(finger, Engine::TouchPhase::Began, at);
    Frames(1);
}
void PlayerWorld::TouchUp(int finger, Engine::Vector2 at) {
    _runtime.GetInput().QueueTouch(finger, Engine::TouchPhase::Ended, at);
    Frames(1);
}

void PlayerWorld::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i)
        _runtime.Frame(dt);
}

void PlayerWorld::RunFor(float seconds, float dt) {
    Frames(static_cast<int>(seconds / dt + 0.5f), dt);
}

} // namespace PlayerTest
