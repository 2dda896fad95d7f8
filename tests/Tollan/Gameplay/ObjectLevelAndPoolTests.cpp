/*
 * Checks how ObjectLevel turns XP into levels and stores both, and how SimplePool hands out its
 * objects. A Runtime has to exist before objects are created. The level tests call AddXp, then
 * compare the getters, the events and the values stored under keys that end in the object's name;
 * one starts a second Runtime on the same folder to read them back.
 */
#include "Tollan/Gameplay/ObjectLevel.h"
#include "Tollan/Modules/PoolSystem/SimplePool.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Storage/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace Tollan::Gameplay;
using Engine::Storage::Preferences;

namespace {

// The component is added while the object is inactive, so it comes to life only with the last
// SetActive.
ObjectLevel* MakeLevel(const char* name) {
    auto* go = Engine::GameObject::Create(name);
    go->SetActive(false);
    auto* level = go->AddComponent<ObjectLevel>();
    go->SetActive(true);
    return level;
}

TEST(ObjectLevel, AddXpLevelsUpAsFarAsTheXpReaches) {
    // The first threshold is 21, so 20 XP falls one short and 21 leaves 0. With 70, three
    // level-ups use 66 (21, then 45 for the next two) and 4 remain.
    struct Case {
        int add;
        int level, xp;
        std::vector<int> levelUps;
    } cases[] = {{70, 4, 4, {2, 3, 4}}, {21, 2, 0, {2}}, {20, 1, 20, {}}, {0, 1, 0, {}}};
    for (auto& c : cases) {
        // Every case uses the name Hero and so the same keys; a new Runtime with in-memory storage
        // lets each start at level 1.
        Engine::Runtime rt{{.contentDir = "/nonexistent", .inMemoryStorage = true}};
        ObjectLevel* level = MakeLevel("Hero");
        EXPECT_EQ(level->CurrentLevel(), 1);
        EXPECT_EQ(level->MaxXp(), 21);
        std::vector<int> ups;
        int xpEvents = 0;
        level->OnLevelUp.Subscribe([&](int l) { ups.push_back(l); });
        level->OnXpChanged.Subscribe([&](int) { ++xpEvents; });
        level->AddXp(c.add);
        EXPECT_EQ(level->CurrentLevel(), c.level) << c.add;
        EXPECT_EQ(level->CurrentXp(), c.xp) << c.add;
        EXPECT_EQ(ups, c.levelUps) << c.add;
        EXPECT_EQ(xpEvents, c.xp != 0 ? 1 : 0) << "XP notifications come once, after the level-ups";
        EXPECT_EQ(Preferences::GetInt("CurrentLevelKeyHero", -1), c.level);
        EXPECT_EQ(Preferences::GetInt("CurrentXpKeyHero", 0), c.xp) << "XP 0 is never written: it never changed";
    }
}

TEST(ObjectLevel, RestartRestoresLevelAndXpFromTheObjectsName) {
    auto dir = std::filesystem::temp_directory_path() / ("vennor-level-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        Engine::Runtime rt{{.contentDir = "/nonexistent", .dataDir = dir}};
        MakeLevel("Hero")->AddXp(70);
    }
    {
        // The first Runtime ended with its block, so only the files in dir and the name Hero link
        // the two objects.
        Engine::Runtime rt{{.contentDir = "/nonexistent", .dataDir = dir}};
        ObjectLevel* level = MakeLevel("Hero");
        EXPECT_EQ(level->CurrentLevel(), 4);
        EXPECT_EQ(level->CurrentXp(), 4);
    }
    std::filesystem::remove_all(dir);
}

TEST(ObjectLevel, ANonPositiveThresholdDoesNotLevelUpForever) {
    Engine::Runtime rt{{.contentDir = "/nonexistent", .inMemoryStorage = true}};
    auto* go = Engine::GameObject::Create("Broken");
    go->SetActive(false);
    auto* level = go->AddComponent<ObjectLevel>();
    // Set before activation. A threshold of 0 is never used up by levelling, so the 5 XP must stay
    // unspent.
    level->initXp = 0;
    level->addXpOnLevel = 0;
    go->SetActive(true);
    level->AddXp(5);
    EXPECT_EQ(level->CurrentLevel(), 1);
    EXPECT_EQ(level->CurrentXp(), 5);
    EXPECT_FALSE(level->Validate().empty());
}

TEST(SimplePool, HandsOutInStrictRotation) {
    Engine::Runtime rt{{.contentDir = "/nonexistent", .inMemoryStorage = true}};
    auto* pool = Engine::GameObject::Create("Pool")->AddComponent<Tollan::Modules::PoolSystem::SimplePool>();
    std::vector<Engine::GameObject*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(Engine::GameObject::Create("Item" + std::to_string(i)));
        items.back()->AddComponent<ObjectLevel>();
        pool->gameObjects.emplace_back(items.back());
    }
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        auto* got = pool->GetNextObject<ObjectLevel>();
        for (int k = 0; k < 3; ++k)
            if (&got->GetGameObject() == items[k]) order.push_back(k);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
    // Switches the items off but keeps the position: after five requests on three items, index 2
    // is next.
    pool->DespawnAll();
    for (auto* o : items) EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(&pool->GetNextObject<ObjectLevel>()->GetGameObject(), items[2]) << "the rotation goes on";
    EXPECT_EQ(pool->GetNextObject<Tollan::Modules::PoolSystem::SimplePool>(), nullptr) << "no such component";
}

} // namespace
