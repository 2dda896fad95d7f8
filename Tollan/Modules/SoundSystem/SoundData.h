#pragma once
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Content/Asset.h"

#include <string>

namespace Tollan::Modules::SoundSystem {

// A named sound effect: a clip, a volume scale and an optional random pitch per play.
class SoundData : public Engine::Asset {
    ENGINE_OBJECT(SoundData)
public:
    static constexpr float MinSetting = 0.1f; // the designer range of volume and pitchOffset
    static constexpr float MaxSetting = 1.5f;

    std::string soundName = "Name";
    Engine::Ref<Engine::Audio::AudioClip> clip;
    float volume = 1.0f;
    float pitchOffset = 0.25f;
    bool randomPitch = true;
    bool isActive = true;

    static void DeclareFields(Engine::FieldList<SoundData>& f) {
        f("soundName", &SoundData::soundName)("clip", &SoundData::clip)("volume", &SoundData::volume)(
            "pitchOffset", &SoundData::pitchOffset)("randomPitch", &SoundData::randomPitch)(
            "isActive", &SoundData::isActive);
    }

    const std::string& SoundName() const { return soundName; }

    // Plays once on `source`, over whatever it already plays. Nothing for an inactive sound, a missing
    // source or a missing clip. A random pitch is set on the whole source; without it the source keeps
    // whatever pitch it has.
    void PlayOneShot(Engine::Audio::AudioSource* source) const;
    // PlayOneShot on the sound module's effects source.
    void Play() const;

    std::vector<std::string> Validate() const override;
};

} // namespace Tollan::Modules::SoundSystem
