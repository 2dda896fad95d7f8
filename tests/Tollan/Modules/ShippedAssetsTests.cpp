// The game's shipped designer assets load, are of the kinds the modules expect, and report no designer
// errors; every sound's clip decodes.
#include "Tollan/Modules/AchievementSystem/Achievement.h"
#include "Tollan/Modules/ColorSystem/ColorPalette.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueBool.h"
#include "Tollan/Modules/SaveValueSystem/SaveValueFloat.h"
#include "Tollan/Modules/ScoreSystem/ScoreData.h"
#include "Tollan/Modules/SoundSystem/SoundData.h"
#include "Tollan/Modules/WalletSystem/Wallet.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

namespace ModuleTests {
namespace {

using namespace Tollan::Modules;

TEST(ShippedAssetsTest, TheGameAssetsLoadWithoutDesignerErrors) {
    // Created before the runtime, so errors logged during startup are captured too.
    Engine::LogCapture log;
    // With storage in memory the test neither reads nor leaves a save file.
    Engine::Runtime runtime(
        {.contentDir = std::filesystem::path(VENNOR_TEST_DATA_DIR) / ".." / ".." / "content",
         .inMemoryStorage = true});
    auto& content = Engine::ContentDatabase::Get();
    content.EnsureAssetsLoaded();
    EXPECT_TRUE(content.LoadErrors().empty())
        << (content.LoadErrors().empty() ? "" : content.LoadErrors()[0]);

    // Returns null for a missing asset, which makes the caller's dynamic_cast null and its
    // expectation fail as well. It uses EXPECT because ASSERT cannot return from a lambda that
    // yields a value, and so the remaining names still get checked.
    auto check = [&](const char* name) {
        Engine::Asset* asset = content.FindAsset(name);
        EXPECT_NE(asset, nullptr) << name;
        // The streamed message is evaluated only on failure, when the list has a front element.
        if (asset) EXPECT_TRUE(asset->Validate().empty()) << name << ": " << asset->Validate().front();
        return asset;
    };
    EXPECT_TRUE(dynamic_cast<SaveValueSystem::SaveValueBool*>(check("AmbientSoundSetting")));
    EXPECT_TRUE(dynamic_cast<SaveValueSystem::SaveValueBool*>(check("SoundEffectsSetting")));
    EXPECT_TRUE(dynamic_cast<SaveValueSystem::SaveValueFloat*>(check("VolumeSetting")));
    EXPECT_TRUE(dynamic_cast<ScoreSystem::ScoreData*>(check("MainScore")));
    auto* money = dynamic_cast<WalletSystem::Wallet*>(check("Money"));
    auto* diamond = dynamic_cast<WalletSystem::Wallet*>(check("Diamond"));
    // Stops here on a null, since both pointers are dereferenced next.
    ASSERT_TRUE(money && diamond);
    EXPECT_EQ(money->WalletID(), "Money");
    EXPECT_EQ(diamond->WalletID(), "Diamond");
    EXPECT_GE(content.AssetsOfType<ColorSystem::ColorPalette>().size(), 6u);
    EXPECT_TRUE(dynamic_cast<AchievementSystem::JumpAchievement*>(check("JumpAchievement")));

    std::vector<std::string> soundNames;
    // With no sounds at all this loop checks nothing; the search for the needed names below then
    // fails instead.
    for (auto* sound : content.AssetsOfType<SoundSystem::SoundData>()) {
        EXPECT_TRUE(sound->Validate().empty()) << sound->Name();
        // Asserted because the following lines dereference the clip.
        ASSERT_TRUE(sound->clip) << sound->Name();
        EXPECT_TRUE(sound->clip->Load()) << sound->clip->LoadError();
        EXPECT_GT(sound->clip->Length(), 0.0);
        soundNames.push_back(sound->SoundName());
    }
    for (const char* needed : {"Win", "Lose", "Click"})
        EXPECT_NE(std::find(soundNames.begin(), soundNames.end(), needed), soundNames.end()) << needed;
    auto* ambient = content.FindAsset<Engine::Audio::AudioClip>("AmbientClip");
    ASSERT_NE(ambient, nullptr);
    EXPECT_TRUE(ambient->Load()) << ambient->LoadError();
    // Comes last so that it also covers errors logged while clips are decoded.
    EXPECT_TRUE(log.Texts(Engine::LogSeverity::Error).empty());
}

} // namespace
} // namespace ModuleTests
