#include "Tollan/Modules/SoundSystem/SoundData.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Math.h"
#include "Engine/Core/Random.h"
#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include <fmt/format.h>

namespace Tollan::Modules::SoundSystem {

ENGINE_REGISTER_ASSET(SoundData)

void SoundData::PlayOneShot(Engine::Audio::AudioSource* source) const {
    if (!isActive || !source || !clip) return;
    if (randomPitch) source->SetPitch(1.0f + Engine::Random::Range(-pitchOffset, pitchOffset));
    source->PlayOneShot(clip, Engine::Mathf::Clamp(volume, MinSetting, MaxSetting));
}

void SoundData::Play() const {
    PlayOneShot(SoundManager::Instance().SfxSource());
}

std::vector<std::string> SoundData::Validate() const {
    std::vector<std::string> errors;
    if (!clip) errors.push_back("clip is not set");
    if (volume < MinSetting || volume > MaxSetting)
        errors.push_back(fmt::format("volume {} is outside {} to {}", volume, MinSetting, MaxSetting));
    if (pitchOffset < MinSetting || pitchOffset > MaxSetting)
        errors.push_back(
            fmt::format("pitchOffset {} is outside {} to {}", pitchOffset, MinSetting, MaxSetting));
    return errors;
}

} // namespace Tollan::Modules::SoundSystem
