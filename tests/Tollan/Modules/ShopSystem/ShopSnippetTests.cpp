// The shipped garage and levels menu (content/snippets/shop_and_levels.json) with the shipped car shop:
// they pass the content checker, build their slots on their pages and answer taps.
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Modules/LevelsSystem/UI/LevelsMenu.h"
#include "Tollan/Modules/ShopSystem/ShopManager.h"
#include "Tollan/Modules/ShopSystem/ShopUI.h"

#include "Engine/Content/ContentChecker.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ShopTests {
namespace {

namespace fs = std::filesystem;
using namespace Tollan::Modules;

// A content folder with the shipped assets and one scene: a bootstrap object with the wallets, levels and
// shop modules, and the snippet's objects beside it.
fs::path MakeContent() {
    const fs::path shipped(VENNOR_DEFAULT_CONTENT_DIR);
    std::ifstream in(shipped / "snippets" / "shop_and_levels.json");
    // Exceptions are on, so a missing or malformed snippet throws and fails the test instead of
    // giving an empty scene.
    nlohmann::json snippet = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    // In these nested braces a list made up only of pairs that start with a string becomes a JSON
    // object, and other lists become arrays. The extra pair of braces around a single component
    // keeps "components" an array of objects.
    nlohmann::json bootstrap = {
        {"name", "Tollan"},
        {"components", {{{"type", "TollanManager"}}, {{"type", "TollanTimeManager"}}}},
        {"children",
         {{{"name", "Wallets"},
           {"components",
            {{{"type", "WalletsManager"},
              {"fields", {{"money", "Money"}, {"wallets", {"Money", "Diamond"}}}}}}}},
          {{"name", "Levels"}, {"components", {{{"type", "LevelsManager"}}}}},
          {{"name", "ShopManager"},
           {"components", {{{"type", "ShopManager"}, {"fields", {{"allShops", {"CarShop"}}}}}}}}}}};
    nlohmann::json objects = nlohmann::json::array({bootstrap});
    for (auto& o : snippet["objects"])
        objects.push_back(o);
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("shop-snippet-" + std::to_string(::getpid()));
    // Leftovers have to go first: fs::copy without an overwrite option fails on files that already
    // exist.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    for (const char* sub : {"assets", "resources", "sounds", "models", "fonts"})
        fs::copy(shipped / sub, dir / sub, fs::copy_options::recursive);
    // The looks the shop's items name (the level templates are the game's, not the framework's).
    fs::create_directories(dir / "prefabs");
    // rfind with position 0 is a starts-with test: "CarX.json" is copied, "OldCar.json" is not.
    // The target directory must exist by now, so that each file is placed inside it under its own
    // name.
    for (const auto& entry : fs::directory_iterator(shipped / "prefabs"))
        if (entry.path().filename().string().rfind("Car", 0) == 0) fs::copy(entry.path(), dir / "prefabs");
    // Both streams are temporaries, closed at the end of their statement, so the files are
    // complete when the path is returned. The scene name here has to match the file name below and
    // the LoadScene call.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Boot"]})";
    std::ofstream(dir / "scenes" / "Boot.json") << nlohmann::json{{"objects", objects}}.dump(2);
    return dir;
}

TEST(ShopSnippet, LoadsCleanAndBuildsBothMenus) {
    fs::path dir = MakeContent();
    {
        // Lives in an inner block so that the runtime is gone before its content folder is
        // deleted.
        Engine::Runtime rt{{.contentDir = dir, .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1}};
        // Runs before the scene loads, and reports each finding as its own failure.
        for (auto& f : Engine::ContentChecker().Run())
            ADD_FAILURE() << f.Text();

        // Starts after the content check, so it holds only what the scene and the taps log.
        Engine::LogCapture log;
        Engine::SceneManager::LoadScene("Boot");
        rt.Frame(1.0f / 60.0f);
        EXPECT_TRUE(log.Texts(Engine::LogSeverity::Error).empty())
            << log.Texts(Engine::LogSeverity::Error).front();

        ShopSystem::Shop* cars = nullptr;
        ASSERT_TRUE(ShopSystem::ShopManager::Instance().TryGetShop("Cars", cars));
        ASSERT_GE(cars->AllItems().size(), 6u);
        auto* ui = Engine::FindObjectOfType<ShopSystem::ShopUI>();
        ASSERT_NE(ui, nullptr);
        ASSERT_EQ(ui->Slots().size(), cars->AllItems().size());
        EXPECT_EQ(ui->pagesLayoutGroup->PageCount(), 2);
        // Storage starts empty, so the first car is the one selected and the third is still closed
        // at its price of 50.
        EXPECT_TRUE(ui->Slots()[0]->selectedObject->ActiveSelf());
        EXPECT_EQ(ui->Slots()[2]->costText->GetText(), "50");
        EXPECT_TRUE(ui->Slots()[2]->closeObject->ActiveSelf());

        ui->Slots()[2]->button->Press(); // 50 with the starting 10
        EXPECT_TRUE(log.Contains("No Money"));
        EXPECT_EQ(ui->selectedItemName->GetText(), cars->AllItems()[0]->ItemName())
            << "the car in use is shown";
        EXPECT_EQ(ui->Slots()[2]->nameText->GetText(), cars->AllItems()[2]->ItemName());
        // Being free, this item needs no payment, so a single tap selects it and moves the
        // showcase although the balance is still 10.
        ui->Slots()[1]->button->Press(); // free
        EXPECT_EQ(cars->SelectedItemIndex(), 1);
        EXPECT_EQ(ui->selectedItemName->GetText(), cars->AllItems()[1]->ItemName()) << "the showcase follows";
        EXPECT_EQ(ui->selectedItemImage->GetSprite(), cars->AllItems()[1]->ItemSprite());
        EXPECT_EQ(ui->selectedItemDescription->GetText(), cars->AllItems()[1]->ItemDescription());

        auto* menu = Engine::FindObjectOfType<LevelsSystem::UI::LevelsMenu>();
        ASSERT_NE(menu, nullptr);
        // 100 slots at nine to a page fill 11 pages with 99, and the last one needs a twelfth.
        EXPECT_EQ(menu->Slots().size(), 100u);
        EXPECT_EQ(menu->pagesLayoutGroup->PageCount(), 12); // nine to a page
        EXPECT_TRUE(menu->Slots()[0]->IsCurrentSelected());
        EXPECT_FALSE(menu->endlessLevelsObject->ActiveSelf());
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace ShopTests
