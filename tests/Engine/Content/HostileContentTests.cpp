// Hostile content folders: each broken or hostile file is reported by the checker with its file and field,
// never crashes or blocks it, and is refused the same way by the loader the game boots with. Long values
// are cut in messages.
#include "Engine/Content/BuildList.h"
#include "Engine/Content/ContentChecker.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/FieldTraits.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Tween/Ease.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using namespace Engine;

namespace {

// Binary mode keeps every byte as given, and the string is written at its full length, even past a
// NUL.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// dump escapes the texture path, so even a path with a NUL byte gives well-formed JSON, and the
// fault lies in the value and not in the syntax.
std::string SpriteFile(const std::string& texture) {
    Json asset = {{"type", "Sprite"}, {"name", "Picture"}, {"fields", {{"texture", texture}, {"size", {1, 1}}}}};
    return Json{{"assets", {asset}}}.dump();
}

// SetUp builds a small, valid content folder that each case then breaks in its own way. Beside it,
// root/outside holds the targets for links and paths that climb out.
class HostileContent : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("vennor-hostile-" + std::to_string(::getpid()));
    fs::path content = root / "content";

    void SetUp() override {
        fs::remove_all(root);
        Write(content / "build.json", R"({"scenes": ["Main"]})");
        Write(content / "scenes/Main.json", R"({"objects": [{"name": "A", "children": [{"prefab": "Part"}]}]})");
        Write(content / "prefabs/Part.json", R"({"objects": [{"name": "Part"}]})");
        fs::create_directories(content / "assets/ui");
        fs::copy_file(fs::path(VENNOR_TEST_DATA_DIR) / "render-sdl/images/frame.png", content / "assets/ui/frame.png");
        Write(content / "assets/Sprites.json", SpriteFile("assets/ui/frame.png"));
        // A valid scene and, below, a valid image: reading them would succeed, so only their place
        // can be the reason to refuse them.
        Write(root / "outside/secret.json", R"({"objects": [{"name": "Secret"}]})");
        fs::copy_file(content / "assets/ui/frame.png", root / "outside/frame.png");
    }
    void TearDown() override { fs::remove_all(root); }

    // Boots a Runtime on the folder, runs the checker and returns its findings as text that
    // outlives the Runtime. The console is silent meanwhile, because errors are expected.
    std::vector<std::string> Check() {
        std::vector<std::string> texts;
        Log::SetConsoleEnabled(false);
        {
            Runtime rt({.contentDir = content, .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1});
            for (auto& f : ContentChecker().Run()) texts.push_back(f.Text());
        }
        Log::SetConsoleEnabled(true);
        return texts;
    }
};

// The baseline for the tests below: with no findings here, a finding there comes from the planted
// fault.
TEST_F(HostileContent, TheUntouchedFolderChecksClean) {
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(HostileContent, EachHostileFileIsReportedWithItsFileAndField) {
    struct Case {
        const char* name;
        // Receives the content folder, freshly built, and puts the fault into it.
        std::function<void(const fs::path&)> plant;
        std::vector<std::string> expected; // in one finding, in order
    };
    const std::string longName(10'000'000, 'x');
    // The NUL case passes its length, 21: 19 characters of path, the NUL and one more. Without the
    // length the string would stop at the NUL and name the good image. The 10 MB cases expect the
    // character count in the message, which shows that the value was cut and not printed whole.
    const std::vector<Case> cases = {
        {"a template placing itself",
         [](const fs::path& c) {
             Write(c / "prefabs/Part.json", R"({"objects": [{"name": "Part", "children": [{"prefab": "Part"}]}]})");
         },
         {"prefabs/Part.json", "places itself (Part -> Part)"}},
        {"two templates placing each other",
         [](const fs::path& c) {
             // The search may enter the loop at either template, so the expected text names
             // neither and asks only for two arrows, as in "Part -> Other -> Part".
             Write(c / "prefabs/Part.json", R"({"objects": [{"name": "Part", "children": [{"prefab": "Other"}]}]})");
             Write(c / "prefabs/Other.json", R"({"objects": [{"name": "Other", "children": [{"prefab": "Part"}]}]})");
         },
         {"places itself (", " -> ", " -> "}},
        {"a pipe in place of a scene",
         [](const fs::path& c) {
             // mkfifo fails on a path that exists, so the real file goes first. Opening a pipe for
             // reading waits for a writer that never comes, so the loader must look at the file
             // type before it opens it, or this case would hang.
             fs::remove(c / "scenes/Main.json");
             // ASSERT_EQ returns from the enclosing function, which works here because the lambda
             // returns nothing. A failure leaves only the lambda, and the case goes on.
             ASSERT_EQ(::mkfifo((c / "scenes/Main.json").c_str(), 0644), 0);
         },
         {"scenes/Main.json", "not a regular file"}},
        {"a pipe in place of a template",
         [](const fs::path& c) {
             fs::remove(c / "prefabs/Part.json");
             ASSERT_EQ(::mkfifo((c / "prefabs/Part.json").c_str(), 0644), 0);
         },
         {"prefabs/Part.json", "not a regular file"}},
        {"a scene linked from outside",
         [](const fs::path& c) { fs::create_symlink(c / "../outside/secret.json", c / "scenes/Secret.json"); },
         {"scenes/Secret.json", "links outside the content folder"}},
        {"a missing image", [](const fs::path& c) { Write(c / "assets/Sprites.json", SpriteFile("assets/ui/none.png")); },
         {"Picture", "texture", "\"assets/ui/none.png\" does not exist"}},
        {"an image path climbing out",
         [](const fs::path& c) { Write(c / "assets/Sprites.json", SpriteFile("../outside/frame.png")); },
         {"Picture", "texture", "\"..\" step"}},
        {"an absolute image path",
         [](const fs::path& c) { Write(c / "assets/Sprites.json", SpriteFile((c / "assets/ui/frame.png").string())); },
         {"Picture", "texture", "is an absolute path"}},
        {"an image path with a NUL byte",
         [](const fs::path& c) { Write(c / "assets/Sprites.json", SpriteFile(std::string("assets/ui/frame.png\0x", 21))); },
         {"Picture", "texture", "NUL character"}},
        {"an image linked from outside",
         [](const fs::path& c) {
             // The content folder lies directly under root, so one step up leads to the outside
             // folder.
             fs::create_symlink(c / "../outside/frame.png", c / "assets/ui/linked.png");
             Write(c / "assets/Sprites.json", SpriteFile("assets/ui/linked.png"));
         },
         {"Picture", "texture", "links outside the content folder"}},
        {"text in place of an image",
         [](const fs::path& c) {
             // The path stays valid and the file exists; only its contents are no image.
             Write(c / "assets/ui/frame.png", "not a picture");
         },
         {"Picture", "texture", "is not a readable image"}},
        {"an image name of 10 MB",
         [&](const fs::path& c) { Write(c / "assets/Sprites.json", SpriteFile(longName)); },
         {"Picture", "texture", "(10000000 characters)"}},
        {"a key of 10 MB in a scene",
         [&](const fs::path& c) {
             // Here the key is the long part, not the value, so the cut has to cover names that
             // come from the file as well.
             Write(c / "scenes/Main.json", Json{{"objects", {{{"name", "A"}, {longName, 1}}}}}.dump());
         },
         {"scenes/Main.json", "unknown key", "characters)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp and TearDown once per test, not per case. Calling them by hand
        // gives each case a clean folder, without the pipes and links of the one before.
        TearDown();
        SetUp();
        c.plant(content);
        std::vector<std::string> texts = Check();
        bool reported = false;
        for (const std::string& text : texts) {
            // The limit applies to each finding, also to ones that do not match; the 10 MB values
            // would pass it by far if they were printed whole.
            EXPECT_LT(text.size(), 2000u) << "a long value was not cut";
            // The position moves past each part once it is found, so the parts must appear in
            // order and without overlap. With two arrows expected, the second search starts after
            // the first arrow and needs another one.
            size_t at = 0;
            bool all = true;
            for (const std::string& part : c.expected) {
                at = text.find(part, at);
                if (at == std::string::npos) {
                    all = false;
                    break;
                }
                at += part.size();
            }
            // One finding that holds all the parts is enough; a fault may cause further findings.
            reported = reported || all;
        }
        // Cuts the list of findings, so a failure does not flood the output.
        EXPECT_TRUE(reported) << "expected, in order: " << ::testing::PrintToString(c.expected) << "\nfound:\n"
                              << ::testing::PrintToString(texts).substr(0, 4000);
    }
}

// The checker and the boot read the scene list with one loader: what one refuses, the other does too.
TEST_F(HostileContent, ABrokenSceneListIsRefusedByTheCheckAndTheBootAlike) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // The long name and the deep nesting are built in code. The NUL is written as a JSON escape,
    // so the text parses and the fault lies in the name itself.
    const std::vector<Case> cases = {
        {"unfinished", R"({ "scenes": [)", "parse error"},
        {"a list", "[]", "is an object with a \"scenes\" list"},
        {"an empty list", R"({"scenes": []})", "scenes: the list is empty"},
        {"not names", R"({"scenes": [1, null]})", "scenes[0]: expected a scene name, found number"},
        {"a path climbing out", R"({"scenes": ["../outside/secret"]})", "scenes[0]: the scene name \"../outside/secret\" is not a plain name"},
        {"an absolute path", R"({"scenes": ["Main", "/etc/passwd"]})", "scenes[1]: the scene name \"/etc/passwd\" is not a plain name"},
        {"a NUL byte", "{\"scenes\": [\"Ma\\u0000in\"]}", "is not a plain name"},
        {"a name of 10 MB", "{\"scenes\": [\"" + std::string(10'000'000, 'y') + "\"]}", "(10000000 characters)"},
        {"nesting 100,000 deep", "{\"scenes\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the whole scene list and touches nothing else, so the folder need
        // not be rebuilt between cases.
        Write(content / "build.json", c.text);
        std::vector<std::string> texts = Check();
        // One finding per broken list: with [1, null] only scenes[0] is reported, although the
        // second entry is wrong too.
        ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts).substr(0, 2000);
        EXPECT_NE(texts[0].find("build.json"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find(c.expected), std::string::npos) << texts[0];
        EXPECT_LT(texts[0].size(), 2000u);

        // The second half boots a Runtime on the same file and expects the same text in the log
        // that the checker reported.
        Log::SetConsoleEnabled(false);
        {
            LogCapture log;
            Runtime rt({.contentDir = content, .dataDir = {}, .inMemoryStorage = true, .randomSeed = 1});
            // A list with one bad entry is dropped as a whole: in ["Main", "/etc/passwd"] the
            // first name is fine, yet the count must be 0.
            EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 0) << "the boot took part of a broken list";
            EXPECT_TRUE(log.ContainsSubstring(c.expected));
        }
        Log::SetConsoleEnabled(true);
    }
}

// Numbers a field's type cannot hold, and choices an enumeration does not have, are errors naming the
// field, never a wrapped value.
TEST(ContentNumbers, OutOfRangeValuesAreErrorsNamingTheField) {
    struct Case {
        const char* json;
        // The lambdas below give loaders of different field types one signature, so that one table
        // can hold them all.
        std::function<void(const Json&, LoadContext&)> load;
        const char* expected;
    };
    auto asInt = [](const Json& v, LoadContext& ctx) {
        int out = 0;
        FieldTraits<int>::Load(out, v, ctx);
    };
    auto asMesh = [](const Json& v, LoadContext& ctx) {
        Render::MeshKind out{};
        FieldTraits<Render::MeshKind>::Load(out, v, ctx);
    };
    auto asEase = [](const Json& v, LoadContext& ctx) {
        Tween::Ease out{};
        FieldTraits<Tween::Ease>::Load(out, v, ctx);
    };
    // 2147483648 and -2147483649 lie one step outside a 32-bit int. 18446744073709551615 would
    // turn into -1 if it were cut to 32 bits, and 4294967296 into 0, which would look like a valid
    // choice. The last case expects the integer message for an enumeration, so the integer range
    // is checked before the range of choices.
    const Case cases[] = {
        {"18446744073709551615", asInt, "outside the range of a 32-bit integer"},
        {"2147483648", asInt, "outside the range of a 32-bit integer"},
        {"-2147483649", asInt, "outside the range of a 32-bit integer"},
        {"250", asMesh, "the value 250 is outside the range 0 to 6"},
        {"-1", asMesh, "outside the range"},
        {"200", asEase, "the value 200 is outside the range"},
        {"4294967296", asEase, "outside the range of a 32-bit integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx("scenes/Main.json");
        // Adds the field's name to the context while it is alive, which puts "levelsCount" after
        // the file name in the error.
        LoadContext::Scope at(ctx, "levelsCount");
        try {
            c.load(Json::parse(c.json), ctx);
            // Reached only when the value was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("scenes/Main.json: levelsCount: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // The edges themselves still load.
    LoadContext ctx("scenes/Main.json");
    int value = 0;
    FieldTraits<int>::Load(value, Json::parse("2147483647"), ctx);
    EXPECT_EQ(value, 2147483647);
    Render::MeshKind kind{};
    FieldTraits<Render::MeshKind>::Load(kind, Json::parse("5"), ctx);
    EXPECT_EQ(kind, Render::MeshKind::Generated);
}

} // namespace
