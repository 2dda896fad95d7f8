// The content checker through the real executable: each designer error, planted in a copy of the shipped
// content, makes `vennor --check DIR` name the file and the field path and exit non-zero, while the
// untouched copy passes.
#include "GameProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using CheckRun = EndToEnd::GameRun;

// The log is named after the folder and lies beside it, not inside, so it never becomes part of
// the content being checked. For a folder from FreshCopy it lands in the per-process folder that
// TearDown removes.
CheckRun RunCheck(const fs::path& dir) {
    return EndToEnd::RunGame({"--check", dir.string()}, dir.string() + ".log");
}

// Content files may start with comment lines.
json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    // The last two arguments turn parse exceptions on and let comments be skipped. A missing or
    // malformed file therefore throws here and fails the test, instead of handing back a discarded
    // value.
    return json::parse(in, nullptr, true, true);
}
// The stream is a temporary, so it is flushed and closed at the end of the statement, before the
// game is started on the folder. Comments that ReadJson skipped are gone from the rewritten file.
void WriteJson(const fs::path& file, const json& value) {
    std::ofstream(file) << value.dump(1);
}

// The objects of a scene or template file, depth first, with their paths.
void ForEachObject(json& objects, const std::string& parent,
                   const std::function<void(json&, const std::string&)>& fn) {
    for (json& object : objects) {
        // A root object has its bare name as path and a child adds a slash and its own: "Canvas",
        // then "Canvas/Menus". An object without a name contributes an empty part.
        std::string path =
            parent.empty() ? object.value("name", "") : parent + "/" + object.value("name", "");
        fn(object, path);
        // The test for "children" comes first because indexing a mutable json with a missing key
        // would insert a null entry into the content.
        if (object.contains("children")) ForEachObject(object["children"], path, fn);
    }
}

// The fields of the first component of that type on the object at that path.
json& Fields(json& file, const std::string& objectPath, const std::string& type) {
    // The callback cannot end the walk, so the first match is kept in a pointer and the remaining
    // objects are passed over. The pointer leads into the caller's document, which is what lets a
    // case assign through the returned reference.
    json* found = nullptr;
    ForEachObject(file["objects"], "", [&](json& object, const std::string& path) {
        if (found || path != objectPath) return;
        for (json& c : object["components"])
            if (c["type"] == type && !found) found = &c["fields"];
    });
    // Throwing makes a case fail loudly when the shipped content no longer has the object or
    // component it wants to damage.
    if (!found) throw std::runtime_error("no " + type + " on " + objectPath + " in the shipped content");
    return *found;
}

// Finds an asset by name alone, whatever its type, and returns its fields for changing in place.
// The first asset of that name wins.
json& Asset(json& file, const std::string& name) {
    for (json& a : file["assets"])
        if (a["name"] == name) return a["fields"];
    throw std::runtime_error("no asset " + name + " in the shipped content");
}

// Like Fields, but returns the whole object, for cases that add or remove children. Changing an
// array of children can invalidate references to its elements, so look an object up again after
// such a change.
json& ObjectAt(json& file, const std::string& objectPath) {
    json* found = nullptr;
    ForEachObject(file["objects"], "", [&](json& object, const std::string& path) {
        if (!found && path == objectPath) found = &object;
    });
    if (!found) throw std::runtime_error("no object " + objectPath + " in the shipped content");
    return *found;
}

// Points every reference to an object below `from` at the same object below `to`.
void RenamePaths(json& value, const std::string& from, const std::string& to) {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // Only text that starts with `from` changes, and whatever follows is kept: with `from`
        // "Canvas/Menus/Settings/Panel/CloseButton" and `to` "Canvas/CloseButton", a trailing
        // ":MenuButton" survives.
        if (text.rfind(from, 0) == 0) value = to + text.substr(from.size());
    } else if (value.is_structured()) {
        // Iterating a json object yields its values, so keys are left as they are while nested
        // objects and arrays are searched to any depth.
        for (json& item : value)
            RenamePaths(item, from, to);
    }
}

// Keeps the copies under a temporary folder named by process id, so test processes running at the
// same time do not disturb each other.
class ContentCheckOfDesignerErrors : public ::testing::Test {
protected:
    // Used only as the source of copies; the planted errors must not reach this folder.
    static inline const fs::path Shipped = VENNOR_DEFAULT_CONTENT_DIR;

    fs::path FreshCopy(const std::string& name) {
        fs::path dir = fs::temp_directory_path() / ("vennor-check-" + std::to_string(::getpid())) / name;
        // The test asks for the same name again for each case, so the previous copy has to go
        // first. Otherwise its files would still be there and the copy below would fail on them.
        fs::remove_all(dir);
        // Only the parent is made here, since the recursive copy creates the last folder itself.
        fs::create_directories(dir.parent_path());
        fs::copy(Shipped, dir, fs::copy_options::recursive);
        return dir;
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a failed cleanup cannot turn a passing
        // test into a failing one.
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / ("vennor-check-" + std::to_string(::getpid())), ignored);
    }
};

// Changes one file of a content folder in place.
void Edit(const fs::path& dir, const std::string& file, const std::function<void(json&)>& change) {
    // The file is written back only after the change returns, so a lookup that throws leaves it
    // untouched.
    json content = ReadJson(dir / file);
    change(content);
    WriteJson(dir / file, content);
}

struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant; // the designer error, in a copy of the content
    // The file named here is where the checker reports the problem, which need not be the file
    // that was edited: a levelsCount of 12 is planted in scenes/Splash.json but reported against
    // the LevelManager in scenes/Game.json.
    std::vector<std::string> expected;          // in order within one reported line: file, place, message
};
using Planted = std::function<void(json&)>;
// Builds the common case of one edit to one file. The lambda holds copies of the file name and the
// edit because it runs long after the arguments are gone.
Case In(const char* name, const std::string& file, Planted plant, std::vector<std::string> expected) {
    return {name, [file, plant](const fs::path& dir) { Edit(dir, file, plant); }, std::move(expected)};
}

TEST_F(ContentCheckOfDesignerErrors, EachIsReportedWithFileAndFieldPath) {
    const std::vector<Case> cases = {
        In("unresolved asset reference", "scenes/Game.json",
           [](json& f) { Fields(f, "LevelManager", "LevelManager")["roadMaterial"] = "NoSuchMaterial"; },
           {"scenes/Game.json", "roadMaterial", "NoSuchMaterial"}),
        In("unresolved object reference", "scenes/Game.json",
           [](json& f) {
               // A reference is an object path, a colon and a component type. Only the object part
               // is wrong here, and the expected text stops before the colon.
               Fields(f, "Canvas/Menus", "MenuManager")["toOpenAtStart"] = "Canvas/Menus/Nowhere:Menu";
           },
           {"scenes/Game.json", "toOpenAtStart", "Canvas/Menus/Nowhere"}),
        In("menu name no menu has", "scenes/Game.json",
           [](json& f) { Fields(f, "Canvas/Menus/Start/LevelsButton", "MenuButton")["toOpen"] = {"Level"}; },
           {"scenes/Game.json", "Canvas/Menus/Start/LevelsButton:MenuButton",
            "toOpen[0] names the menu \"Level\""}),
        {"duplicate scoreID",
         [](const fs::path& dir) {
             // The new asset has its own name and shares only the scoreID, so the clash is between
             // IDs and not between asset names.
             Edit(dir, "assets/Scores.json", [](json& f) {
                 f["assets"].push_back({{"type", "ScoreData"},
                                        {"name", "SecondScore"},
                                        {"fields", {{"scoreID", "MainScore"}}}});
             });
             // The repeat is reported on the manager's list, so the asset has to be listed there
             // too. It is appended, and the expected index 1 relies on the shipped list holding
             // one score.
             Edit(dir, "scenes/Splash.json", [](json& f) {
                 Fields(f, "Tollan/ScoreManager", "ScoreManager")["scores"].push_back("SecondScore");
             });
         },
         {"scenes/Splash.json", "Tollan/ScoreManager:ScoreManager",
          "scores[1] repeats the scoreID \"MainScore\""}},
        In("duplicate walletID", "assets/Wallets.json",
           [](json& f) { Asset(f, "Diamond")["walletID"] = "Money"; },
           {"scenes/Splash.json", "Tollan/WalletsManager:WalletsManager",
            "wallets[1] repeats the walletID \"Money\""}),
        {"duplicate shopID",
         [](const fs::path& dir) {
             Edit(dir, "assets/shop/CarShop.json", [](json& f) {
                 // The second shop gets an item so that it does not also trip the check for an
                 // empty allItems.
                 f["assets"].push_back({{"type", "Shop"},
                                        {"name", "BikeShop"},
                                        {"fields", {{"shopID", "Cars"}, {"allItems", {"CarPatrol"}}}}});
             });
             // Appending puts the shop at index 1 as long as the shipped list holds one shop.
             Edit(dir, "scenes/Splash.json", [](json& f) {
                 Fields(f, "Tollan/ShopManager", "ShopManager")["allShops"].push_back("BikeShop");
             });
         },
         {"scenes/Splash.json", "Tollan/ShopManager:ShopManager", "allShops[1] repeats the shopID \"Cars\""}},
        In("duplicate sound name", "assets/Sounds.json",
           [](json& f) { Asset(f, "ClickSound")["soundName"] = "Win"; },
           {"scenes/Splash.json", "Tollan/SoundManager:SoundManager",
            "allSounds[2] repeats the sound name \"Win\""}),
        In("duplicate menu name", "scenes/Game.json",
           [](json& f) { Fields(f, "Canvas/Menus/ShopCanvas", "Menu")["menuName"] = "Settings"; },
           {"scenes/Game.json", "Canvas/Menus:MenuManager",
            "Canvas/Menus/ShopCanvas repeats the menuName \"Settings\""}),
        In("level list shorter than the level count", "scenes/Splash.json",
           [](json& f) { Fields(f, "Tollan/LevelsManager", "LevelsManager")["levelsCount"] = 12; },
           {"scenes/Game.json", "LevelManager:LevelManager", "level holds 10 templates", "counts 12 levels"}),
        In("thief with too few crew", "prefabs/Level3.json",
           [](json& f) { Fields(f, "Level3", "Level")["thiefHealth"] = 5; },
           {"prefabs/Level3.json", "Level3/Thief:Thief", "thiefMen holds 2 crew members but a health of 5"}),
        In("thief with no hack target", "prefabs/Level3.json",
           [](json& f) { Fields(f, "Level3/Thief", "Thief")["hackTargets"] = json::array(); },
           {"prefabs/Level3.json", "Level3/Thief:Thief", "hackTargets is empty"}),
        In("shop with no items", "assets/shop/CarShop.json",
           [](json& f) { Asset(f, "CarShop")["allItems"] = json::array(); },
           {"CarShop", "allItems is empty"}),
        In("CloseMe with no menu above", "scenes/Game.json",
           [](json& f) {
               // The close button of the settings panel, moved out of its menu to the canvas.
               json& panel = ObjectAt(f, "Canvas/Menus/Settings/Panel");
               json button;
               for (auto it = panel["children"].begin(); it != panel["children"].end(); ++it)
                   if ((*it)["name"] == "CloseButton") {
                       // Copied out before the erase, which destroys the original and invalidates
                       // the iterator; the break then leaves the loop without using it again.
                       button = *it;
                       panel["children"].erase(it);
                       break;
                   }
               // References inside the button to itself or its children must follow the move, or
               // the checker would meet unresolved paths as well as the planted error.
               RenamePaths(button, "Canvas/Menus/Settings/Panel/CloseButton", "Canvas/CloseButton");
               ObjectAt(f, "Canvas")["children"].push_back(button);
           },
           {"scenes/Game.json", "Canvas/CloseButton:MenuButton", "menuButtonType CloseMe needs a Menu"}),
        In("showClicks with no click marks", "scenes/Game.json",
           [](json& f) {
               // The extra braces around the component make "components" an array of one object;
               // without them the initializer would become a plain object.
               ObjectAt(f, "Canvas")["children"].push_back(
                   {{"name", "Pointer"},
                    {"components",
                     {{{"type", "CreativePointer"},
                       {"fields", {{"showClicks", true}, {"clicks", json::array()}}}}}}});
           },
           {"scenes/Game.json", "Canvas/Pointer:CreativePointer",
            "showClicks is on, so clicks needs at least one click mark"}),
        In("no \"Lose\" sound", "assets/Sounds.json",
           [](json& f) { Asset(f, "LoseSound")["soundName"] = "Lost"; },
           {"scenes/Splash.json", "Tollan/SoundManager:SoundManager",
            "allSounds has no sound named \"Lose\""}),
        In("no standard \"Pause\" menu", "scenes/Game.json",
           [](json& f) { Fields(f, "Canvas/Menus/Pause", "Menu")["menuName"] = "Paused"; },
           {"scenes/Game.json", "Canvas/Menus:GameStateUI", "has no menu named \"Pause\""}),
    };

    // The untouched copy must pass first, since otherwise a non-zero exit in a case would prove
    // nothing about its planted error. That is why the check is an ASSERT and ends the test.
    fs::path baseline = FreshCopy("baseline");
    CheckRun clean = RunCheck(baseline);
    ASSERT_EQ(clean.status, 0) << clean.output;

    for (const Case& c : cases) {
        // All cases share one test, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        fs::path dir = FreshCopy("case");
        c.plant(dir);
        const std::vector<std::string>& expected = c.expected;
        CheckRun run = RunCheck(dir);
        // Exactly 1 is required, so an exit with another code does not count as a report. EXPECT
        // lets the remaining cases run.
        EXPECT_EQ(run.status, 1) << run.output;
        bool reported = false;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line) && !reported;) {
            // The search position starts again on each line, so parts spread over several lines do
            // not add up to a match.
            size_t at = 0;
            bool all = true;
            for (const std::string& part : expected) {
                at = line.find(part, at);
                if (at == std::string::npos) {
                    all = false;
                    break;
                }
                // Moving past the part enforces order without overlap: "scenes/Game.json" found at
                // 0 sets the position to 16, and the next part is looked for from there.
                at += part.size();
            }
            reported = all;
        }
        EXPECT_TRUE(reported) << "expected one line with, in order: " << ::testing::PrintToString(expected)
                              << "\n"
                              << run.output;
    }
}

} // namespace
