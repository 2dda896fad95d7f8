#pragma once
// A runtime with a code-built bootstrap object (TollanManager + TollanTimeManager) whose children are
// the modules under test. Designer assets are made in code and owned by the content database.
//
//   ModuleTests::ModuleWorld world;
//   auto* wallet = world.MakeAsset<Wallet>("Money");
//   auto& wallets = world.Boot<WalletsManager>([&](WalletsManager& m) { m.wallets = {wallet}; });
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Core/TollanTimeManager.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ModuleTests {

// Runtime options on the module test content; with a data folder, storage is a real database file there.
inline Engine::RuntimeOptions Options(const std::filesystem::path& dataDir = {}) {
    Engine::RuntimeOptions o;
    o.contentDir = std::filesystem::path(VENNOR_TEST_DATA_DIR) / "modules";
    o.dataDir = dataDir;
    o.inMemoryStorage = dataDir.empty();
    o.randomSeed = 11;
    return o;
}

class ModuleWorld {
public:
    explicit ModuleWorld(const std::filesystem::path& dataDir = {}) : _runtime(Options(dataDir)) {}

    Engine::Runtime& Runtime() { return _runtime; }

    template <typename T> T* MakeAsset(const std::string& name) {
        auto asset = std::make_unique<T>();
        asset->SetName(name);
        return static_cast<T*>(Engine::ContentDatabase::Get().AddAsset(std::move(asset)));
    }

    // Builds the bootstrap scene: `build` adds the module objects below the root (their fields set there)
    // before the scene comes to life and the manager sets every module up.
    Tollan::Core::TollanManager& BootWith(std::function<void(Engine::GameObject& root)> build) {
        // A second bootstrap would destroy itself unset-up; a test that does so has a bug.
        if (Tollan::Core::TollanManager::HasInstance()) throw std::logic_error("ModuleWorld boots once");
        Engine::SceneManager::RegisterScene("Boot", [build](Engine::Scene& scene) {
            auto* root = Engine::GameObject::Create("Tollan", &scene);
            root->AddComponent<Tollan::Core::TollanTimeManager>();
            root->AddComponent<Tollan::Core::TollanManager>()->debugMode = true;
            if (build) build(*root);
        });
        Engine::SceneManager::LoadScene("Boot");
        return Tollan::Core::TollanManager::Instance();
    }

    // A bootstrap holding one module of type T, configured by `configure`.
    template <typename T> T& Boot(std::function<void(T&)> configure = {}) {
        T* module = nullptr;
        BootWith([&](Engine::GameObject& root) {
            module = AddModule<T>(root);
            if (configure) configure(*module);
        });
        return *module;
    }

    template <typename T> static T* AddModule(Engine::GameObject& root, const std::string& name = "Module") {
        return Engine::GameObject::Create(name, root)->AddComponent<T>();
    }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            _runtime.Frame(dt);
    }
    // The framework save that focus loss triggers (and the storage commit that follows it).
    void LoseFocus() { _runtime.SetFocus(false); }

private:
    Engine::Runtime _runtime;
};

// Records every value an event carries.
template <typename T> struct Recorded {
    std::vector<T> values;
    template <typename E> void Follow(E& event) {
        event.Subscribe([this](auto v) { values.push_back(v); });
    }
};

} // namespace ModuleTests
