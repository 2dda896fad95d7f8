/*
 * Turns a sound asset into one play on an audio source, working out volume and pitch per call.
 * Play picks a source from SoundManager and hands it to PlayOneShot, which keeps the row count and
 * last play time on the asset, so callers of the same sound share one row.
 */
#include "Tollan/Modules/SoundSystem/SoundData.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Math.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include <fmt/format.h>

#include <algorithm>

namespace Tollan::Modules::SoundSystem {

ENGINE_REGISTER_ASSET(SoundData)

void SoundData::PlayOneShot(Engine::Audio::AudioSource* source) const {
    if (!isActive || !source || !clip) return;
    // With a pitchOffset of 0.25 the factor lies between 0.75 and 1.25.
    float pitchScale = randomPitch ? 1.0f + Engine::Random::Range(-pitchOffset, pitchOffset) : 1.0f;
    if (pitchStep > 0.0f) {
        const double now = Engine::Time::RealtimeSinceStartup();
        // With rowWindow 0.4, a play 0.3 seconds after the last raises _row and one after 0.5
        // seconds sets it to 0. A _row of 3 with pitchStep 0.05 multiplies the pitch by 1.15.
        _row = now - _lastPlay <= rowWindow ? std::min(_row + 1, MaxRow) : 0;
        _lastPlay = now;
        pitchScale *= 1.0f + pitchStep * static_cast<float>(_row);
    }
    source->PlayOneShot(clip, Engine::Mathf::Clamp(volume, MinSetting, MaxSetting), pitchScale);
}

void SoundData::Play() const {
    SoundManager& manager = SoundManager::Instance();
    PlayOneShot(music ? manager.MusicSource() : manager.SfxSource());
}

std::vector<std::string> SoundData::Validate() const {
    std::vector<std::string> errors;
    if (!clip) errors.push_back("clip is not set");
    if (volume < MinSetting || volume > MaxSetting)
        errors.push_back(fmt::format("volume {} is outside {} to {}", volume, MinSetting, MaxSetting));
    if (pitchOffset < MinSetting || pitchOffset > MaxSetting)
        errors.push_back(
            fmt::format("pitchOffset {} is outside {} to {}", pitchOffset, MinSetting, MaxSetting));
    if (pitchStep < 0.0f || pitchStep > 0.5f)
        errors.push_back(fmt::format("pitchStep {} is outside 0 to 0.5", pitchStep));
    if (pitchStep > 0.0f && rowWindow <= 0.0f)
        errors.push_back(fmt::format("rowWindow {} must be above 0 when pitchStep is set", rowWindow));
    return errors;
}

} // namespace Tollan::Modules::SoundSystem
