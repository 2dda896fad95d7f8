/*
 * Holds the game's name and its web links as designer data, with read-only getters for the code
 * that uses them.
 */
#pragma once
#include "Engine/Content/Asset.h"

#include <string>

namespace Tollan::Core {

// The framework's settings asset, loaded from the resources by the name "Settings"
// (content/resources/Settings.json, type TollanSettings).
class TollanSettings : public Engine::Asset {
    ENGINE_OBJECT(TollanSettings)
public:
    // One default for all three links, so a link the asset leaves out still holds an https
    // address.
    static constexpr const char* DefaultWebAddress = "https://example.com/privacy-policy";

    std::string gameName = "Game Name";
    std::string privacyPolicy = DefaultWebAddress;
    std::string instagramLink = DefaultWebAddress;
    std::string facebookLink = DefaultWebAddress;

    // Each string is the name a field goes by outside the code, so it has to stay when only the
    // member is renamed.
    static void DeclareFields(Engine::FieldList<TollanSettings>& f) {
        f("gameName", &TollanSettings::gameName)("privacyPolicy", &TollanSettings::privacyPolicy)(
            "instagramLink", &TollanSettings::instagramLink)("facebookLink", &TollanSettings::facebookLink);
    }

    // The getters return references into the asset; copy the string if it must outlive it.
    const std::string& GameName() const { return gameName; }
    const std::string& PrivacyPolicy() const { return privacyPolicy; }
    const std::string& InstagramLink() const { return instagramLink; }
    const std::string& FacebookLink() const { return facebookLink; }

    std::vector<std::string> Validate() const override;
};

} // namespace Tollan::Core
