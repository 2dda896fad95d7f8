/*
 * Runs the content checker over a folder with broken files and compares its findings with the
 * expected lines, each with file and place.
 */
#include "Engine/Content/ContentChecker.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(ContentChecker, ReportsEveryBrokenFileWithItsPlace) {
    Log::SetConsoleEnabled(false);
    std::vector<std::string> texts;
    {
        Runtime rt({.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/checker", .inMemoryStorage = true});
        // Kept as text, so the findings can be examined after the Runtime is gone.
        for (auto& f : ContentChecker().Run()) texts.push_back(f.Text());
    }
    Log::SetConsoleEnabled(true);
    auto has = [&](const std::string& part) {
        for (auto& t : texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    };
    // The exact count also catches findings that nobody expected.
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_TRUE(has("prefabs/Broken.json: T.components[0]: unknown component type \"NoSuchComponent\""));
    EXPECT_TRUE(has("assets/broken.json: assets[0]: unknown asset type \"NoSuchAsset\""));
    EXPECT_TRUE(has("the scene \"Missing\" has no file"));
}

} // namespace
