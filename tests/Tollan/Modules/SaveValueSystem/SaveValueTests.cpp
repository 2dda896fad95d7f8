/*
 * Checks the saved bool, float and int values through their manager: what setup loads, how a set
 * value is clamped and announced, and when a save writes. The fixture names the assets and
 * attaches the recorders before any boot, so the values announced by setup are recorded too. Boot
 * is left to each test because setup reads storage, and stored values have to be in place by then.
 * A key is a prefix for the kind followed by the item ID, as in SaveItemKeyIntQuality.
 */
#include "Tollan/Modules/ModuleTestSupport.h"

#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueFloat.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueInt.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueManager.h"

#include "Engine/Storage/SaveStore.h"

namespace ModuleTests {
namespace {

using namespace Tollan::Modules::SaveValueSystem;
using Engine::Storage::SaveStore;

class SaveValueTest : public ::testing::Test {
protected:
    ModuleWorld world;
    SaveValueBool* sound = world.MakeAsset<SaveValueBool>("Sound");
    SaveValueFloat* volume = world.MakeAsset<SaveValueFloat>("Volume");
    SaveValueInt* level = world.MakeAsset<SaveValueInt>("Quality");
    Recorded<bool> soundEvents;
    Recorded<float> volumeEvents;
    Recorded<int> levelEvents;

    void SetUp() override {
        sound->itemID = "Sound";
        volume->itemID = "Volume";
        level->itemID = "Quality";
        soundEvents.Follow(sound->OnValueChanged);
        volumeEvents.Follow(volume->OnValueChanged);
        levelEvents.Follow(level->OnValueChanged);
    }
    SaveValueManager& Boot() {
        return world.Boot<SaveValueManager>([this](SaveValueManager& m) {
            m.saveValues = {sound, volume, level};
        });
    }
};

TEST_F(SaveValueTest, FreshInstallLoadsTheDefaultsAnnouncesThemAndWritesNothingUntilSet) {
    auto& manager = Boot();
    EXPECT_EQ(sound->CurrentValue(), true);
    EXPECT_EQ(volume->CurrentValue(), 1.0f);
    EXPECT_EQ(level->CurrentValue(), 5);
    // Subscribers registered before setup hear the loaded value.
    EXPECT_EQ(soundEvents.values, std::vector<bool>{true});
    EXPECT_EQ(levelEvents.values, std::vector<int>{5});

    // Loading and announcing a default does not count as a change, so this save has nothing to
    // write.
    manager.Save();
    EXPECT_FALSE(SaveStore::HasKey("SaveItemKeyBoolSound"));
    EXPECT_FALSE(SaveStore::HasKey("SaveItemKeyFloatVolume"));
    EXPECT_FALSE(SaveStore::HasKey("SaveItemKeyIntQuality"));
}

TEST_F(SaveValueTest, AStoredValueOutOfRangeLoadsClampedAndIsRewrittenOnlyOnceSetAgain) {
    SaveStore::SaveFloat("SaveItemKeyFloatVolume", 1.5f);
    SaveStore::SaveInt("SaveItemKeyIntQuality", -3);
    auto& manager = Boot();
    EXPECT_EQ(volume->CurrentValue(), 1.0f);
    EXPECT_EQ(level->CurrentValue(), 0);

    manager.Save();
    // Clamping on load changes only the value in memory; the stored 1.5 stays until a SetValue
    // marks the item as changed.
    EXPECT_EQ(SaveStore::LoadFloat("SaveItemKeyFloatVolume", 0), 1.5f);

    // Setting the value it already has still announces it and makes the next save write it.
    volume->SetValue(1.0f);
    // The first 1.0 is the clamped value announced by setup, the second comes from SetValue.
    EXPECT_EQ(volumeEvents.values, (std::vector<float>{1.0f, 1.0f}));
    manager.Save();
    EXPECT_EQ(SaveStore::LoadFloat("SaveItemKeyFloatVolume", 0), 1.0f);
    EXPECT_FALSE(volume->HasChanged());
}

TEST_F(SaveValueTest, SetValueClampsIntoTheRangeAndTheEventCarriesTheClampedValue) {
    Boot();
    struct Case {
        int set, expected;
    };
    // The int range is 0 to 10, so 12 becomes 10 and -1 becomes 0.
    for (auto [set, expected] : {Case{12, 10}, Case{-1, 0}, Case{7, 7}}) {
        level->SetValue(set);
        EXPECT_EQ(level->CurrentValue(), expected) << set;
        EXPECT_EQ(levelEvents.values.back(), expected) << set;
    }
    volume->SetValue(-0.5f);
    EXPECT_EQ(volume->CurrentValue(), 0.0f);
}

TEST_F(SaveValueTest, ToggleTwiceReturnsToTheFirstValueRaisesTwiceAndStaysDirty) {
    SaveStore::SaveBool("SaveItemKeyBoolSound", false);
    auto& manager = Boot();
    sound->Toggle();
    sound->Toggle();
    EXPECT_EQ(soundEvents.values, (std::vector<bool>{false, true, false}));
    // The flag records that a set took place; it does not compare with the stored value, which is
    // false again here.
    EXPECT_TRUE(sound->HasChanged());

    sound->Toggle();
    manager.Save();
    EXPECT_TRUE(SaveStore::LoadBool("SaveItemKeyBoolSound", false));
}

TEST_F(SaveValueTest, KindsWithTheSameIdKeepSeparateEntries) {
    auto& manager = Boot();
    // This asset is not in the manager's list, so the test has to call its Setup and Save itself.
    auto* other = world.MakeAsset<SaveValueInt>("Other");
    other->itemID = "Sound";
    other->Setup();
    sound->SetValue(false);
    other->SetValue(3);
    manager.Save();
    other->Save();
    EXPECT_FALSE(SaveStore::LoadBool("SaveItemKeyBoolSound", true));
    EXPECT_EQ(SaveStore::LoadInt("SaveItemKeyIntSound", 0), 3);
}

} // namespace
} // namespace ModuleTests
