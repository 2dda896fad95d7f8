#include "Engine/Content/ContentChecker.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Engine;

namespace {

TEST(ContentChecker, ReportsEveryBrokenFileWithItsPlace) {
    Log::SetConsoleEnabled(false);
    std::vector<std::string> texts;
    {
        Runtime rt({.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/checker", .inMemoryStorage = true});
        for (auto& f : ContentChecker().Run()) texts.push_back(f.Text());
    }
    Log::SetConsoleEnabled(true);
    auto has = [&](const std::string& part) {
        for (auto& t : texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_TRUE(has("prefabs/Broken.json: T.components[0]: unknown component type \"NoSuchComponent\""));
    EXPECT_TRUE(has("assets/broken.json: assets[0]: unknown asset type \"NoSuchAsset\""));
    EXPECT_TRUE(has("the scene \"Missing\" has no file"));
}

} // namespace

namespace {

// The files that pictures and labels name are checked too: present, inside the content folder, whole.
TEST(ContentChecker, ReportsImageAndFontFilesThatCannotBeUsed) {
    Log::SetConsoleEnabled(false);
    std::vector<std::string> texts;
    {
        Runtime rt({.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/checker-files", .inMemoryStorage = true});
        for (auto& f : ContentChecker().Run()) texts.push_back(f.Text());
    }
    Log::SetConsoleEnabled(true);
    auto count = [&](const std::string& a, const std::string& b) {
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find(a) != std::string::npos && t.find(b) != std::string::npos;
        });
    };
    EXPECT_EQ(count("images/truncated.png", "not a readable image"), 1);
    EXPECT_EQ(count("images/none.png", "does not exist"), 1);
    EXPECT_EQ(count("../checker/images/whole.png", "inside the content folder"), 1);
    EXPECT_EQ(count("fonts/truncated.ttf", "truncated"), 1);
    EXPECT_EQ(count("fonts/none.ttf", "does not exist"), 1);
    EXPECT_EQ(texts.size(), 5u) << "the whole image and the label without a font pass";
}

} // namespace
