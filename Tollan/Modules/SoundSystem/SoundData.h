#pragma once
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Content/Asset.h"

#include <string>

namespace Tollan::Modules::SoundSystem {

// A named sound: a clip, a volume scale, an optional random pitch per play, and an optional rise in pitch
// for plays in quick succession (coins counted one after another). A music sound (a stinger) plays on the
// music source, so the music switch silences it with the rest of the music.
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
    bool music = false;
    // Each play within rowWindow seconds (real time) of the previous one is pitched up by pitchStep more,
    // up to MaxRow steps; 0 turns it off.
    float pitchStep = 0.0f;
    float rowWindow = 0.4f;
    static constexpr int MaxRow = 12;

    static void DeclareFields(Engine::FieldList<SoundData>& f) {
        f("soundName", &SoundData::soundName)("clip", &SoundData::clip)("volume", &SoundData::volume)(
            "pitchOffset", &SoundData::pitchOffset)("randomPitch", &SoundData::randomPitch)(
            "isActive", &SoundData::isActive)("music", &SoundData::music)("pitchStep", &SoundData::pitchStep)(
            "rowWindow", &SoundData::rowWindow);
    }

    const std::string& SoundName() const { return soundName; }

    // Plays once on `source`, over whatever it already plays. Nothing for an inactive sound, a missing
    // source or a missing clip. The random pitch and the row's rise apply to this play's voice alone, so
    // other sounds of the source keep their pitch.
    void PlayOneShot(Engine::Audio::AudioSource* source) const;
    // PlayOneShot on the sound module's effects source (its music source for a music sound).
    void Play() const;
    // How many plays in a row the last one was (0: the first).
    int Row() const { return _row; }

    std::vector<std::string> Validate() const override;

private:
    mutable int _row = 0;
    mutable double _lastPlay = -1e9;
};

} // namespace Tollan::Modules::SoundSystem
