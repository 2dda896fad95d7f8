/*
 * Checks how a colour manager chooses its current palette: stepping, random picks, restoring and
 * saving the index, and running with no palettes at all. Palettes are handed over while the
 * manager boots, and the tests that start from a stored index write it to SaveStore before that,
 * since the index must be right as soon as booting returns. The change event is counted apart from
 * the index, because some moves are announced and others are not.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/ColorSystem/ColorManager.h"

#include "Engine/Storage/SaveStore.h"

namespace ModuleTests {
namespace {

using namespace Tollan::Modules::ColorSystem;
using Engine::Storage::SaveStore;

class ColorTest : public ::testing::Test {
protected:
    ModuleWorld world;
    Engine::LogCapture log;
    int raised = 0;

    // Subscribes only after booting, so raised counts what the test itself triggers and nothing
    // from start-up.
    ColorManager& Boot(int count) {
        std::vector<Engine::Ref<ColorPalette>> palettes;
        for (int i = 0; i < count; ++i)
            palettes.emplace_back(world.MakeAsset<ColorPalette>("Palette" + std::to_string(i)));
        auto& colors = world.Boot<ColorManager>([&](ColorManager& m) { m.palettes = palettes; });
        colors.OnPaletteChanged.Subscribe([this](ColorPalette&) { ++raised; });
        return colors;
    }
};

TEST(ColorStepTest, NextPaletteStepsAndWrapsAnnouncingEveryStep) {
    struct Case {
        int count, stored, next;
    };
    // With 4 palettes, index 3 steps to 0 and index 1 to 2. A single palette steps onto itself,
    // and that still has to raise the event and set HasChanged although the index stays 0.
    for (auto [count, stored, next] : {Case{4, 3, 0}, Case{4, 1, 2}, Case{1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << count << " palettes at " << stored);
        ModuleWorld local;
        SaveStore::SaveInt("CurrentPaletteIndexKey", stored);
        std::vector<Engine::Ref<ColorPalette>> palettes;
        for (int i = 0; i < count; ++i)
            palettes.emplace_back(local.MakeAsset<ColorPalette>("P" + std::to_string(i)));
        auto& colors = local.Boot<ColorManager>([&](ColorManager& m) { m.palettes = palettes; });
        int events = 0;
        colors.OnPaletteChanged.Subscribe([&](ColorPalette&) { ++events; });
        EXPECT_FALSE(colors.HasChanged());

        ColorPalette& p = colors.NextPalette();
        EXPECT_EQ(colors.CurrentPaletteIndex(), next);
        EXPECT_EQ(&p, palettes[static_cast<size_t>(next)].Get());
        EXPECT_EQ(events, 1);
        EXPECT_TRUE(colors.HasChanged());
    }
}

TEST_F(ColorTest, ARandomPaletteIsNeverTheCurrentOneAndIsNotAnnounced) {
    auto& colors = Boot(5);
    // A picker that could land on the current one of five palettes would slip through 200 rounds
    // with a chance of 0.8^200, about 4e-20, so the loop is a reliable check despite the
    // randomness.
    for (int i = 0; i < 200; ++i) {
        int before = colors.CurrentPaletteIndex();
        colors.GenerateRandomPalette();
        EXPECT_NE(colors.CurrentPaletteIndex(), before);
        ASSERT_GE(colors.CurrentPaletteIndex(), 0);
        ASSERT_LT(colors.CurrentPaletteIndex(), 5);
    }
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(colors.HasChanged());
}

TEST_F(ColorTest, WithTwoPalettesARandomPickAlternatesLikeNext) {
    auto& colors = Boot(2);
    // Only one other index exists, so the results are exact: 0 to 1, then back to 0. Unlike the
    // five-palette case, both picks raise the event.
    colors.GenerateRandomPalette();
    EXPECT_EQ(colors.CurrentPaletteIndex(), 1);
    colors.GenerateRandomPalette();
    EXPECT_EQ(colors.CurrentPaletteIndex(), 0);
    EXPECT_EQ(raised, 2);
}

TEST_F(ColorTest, TheIndexIsStoredOnlyOnceItMovedAndThenAtEverySave) {
    auto& colors = Boot(6);
    EXPECT_EQ(colors.CurrentPaletteIndex(), 0);
    // Saving before the index has moved must leave the key absent. The -1 fallback used below
    // tells a missing key from a stored 0.
    colors.Save();
    EXPECT_FALSE(SaveStore::HasKey("CurrentPaletteIndexKey"));
    colors.NextPalette();
    colors.Save();
    EXPECT_EQ(SaveStore::LoadInt("CurrentPaletteIndexKey", -1), 1);
}

// Palettes were removed since the index was stored (or the save is damaged): the cycle starts over.
TEST(ColorStepTest, AStoredIndexThatNamesNoPaletteStartsOverAtTheFirst) {
    // With six palettes the valid indices are 0 to 5, so 6 is the first one past the end, 40 lies
    // far outside and -2 is negative.
    for (int stored : {6, 40, -2}) {
        SCOPED_TRACE(stored);
        ModuleWorld local;
        Engine::LogCapture lines;
        SaveStore::SaveInt("CurrentPaletteIndexKey", stored);
        std::vector<Engine::Ref<ColorPalette>> palettes;
        for (int i = 0; i < 6; ++i)
            palettes.emplace_back(local.MakeAsset<ColorPalette>("P" + std::to_string(i)));
        auto& colors = local.Boot<ColorManager>([&](ColorManager& m) { m.palettes = palettes; });

        EXPECT_EQ(colors.CurrentPaletteIndex(), 0);
        EXPECT_EQ(&colors.GetCurrentPalette(), palettes[0].Get());
        EXPECT_TRUE(lines.ContainsSubstring("stored palette index " + std::to_string(stored)));
        // The replaced index counts as a move: this save writes 0 over the bad value without any
        // step, whereas an untouched first run stores nothing.
        colors.Save();
        EXPECT_EQ(SaveStore::LoadInt("CurrentPaletteIndexKey", -1), 0);
        colors.NextPalette();
        EXPECT_EQ(colors.CurrentPaletteIndex(), 1);
    }
}

TEST_F(ColorTest, WithoutPalettesTheDefaultColoursStandIn) {
    auto& colors = Boot(0);
    EXPECT_EQ(colors.GetCurrentPalette().PlayerColor(), Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(colors.NextPalette().BackgroundColor(), Engine::Color(1, 1, 1, 1));
    EXPECT_EQ(colors.CurrentPaletteIndex(), 0);
    // The capture has been running since before the boot, so booting and both palette calls
    // together may log just one error.
    EXPECT_EQ(log.Texts(Engine::LogSeverity::Error).size(), 1u);
}

} // namespace
} // namespace ModuleTests
