/*
 * Reads a clip's sound file and keeps either its samples or the error text. Data, and through it
 * Length, Frequency and Channels, triggers the read on first use and logs a stored error once.
 * FromSamples fills the same state directly, so the getters work alike for both kinds of clip.
 */
#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentFiles.h"
#include "Engine/Core/Log.h"

namespace Engine::Audio {

ENGINE_REGISTER_ASSET(AudioClip)

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int sampleRate,
                                                  int channels) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument(fmt::format("Audio clip \"{}\": {} channels (1 or 2 expected)", name, channels));
    if (sampleRate <= 0)
        throw std::invalid_argument(fmt::format("Audio clip \"{}\": invalid sample rate {}", name, sampleRate));
    // An interleaved frame holds one sample per channel: 5 samples with 2 channels leave a
    // remainder of 1 and throw. An empty vector passes.
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument(
            fmt::format("Audio clip \"{}\": {} samples do not make whole {}-channel frames", name, samples.size(), channels));
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    auto data = std::make_shared<AudioData>();
    data->sampleRate = sampleRate;
    data->channels = channels;
    data->samples = std::move(samples);
    clip->_data = std::move(data);
    // Counts as already tried, so Preload never calls ReadFile, which would throw for the empty
    // file name.
    clip->_tried = true;
    return clip;
}

std::shared_ptr<const AudioData> AudioClip::ReadFile() const {
    const std::string place = FieldPlace("file");
    if (file.empty()) throw AudioFormatError(fmt::format("{}: audio clip \"{}\" names no sound file", place, Name()));
    // Designer text: the same rule as every other file the game reads.
    const auto& contentDir = ContentDatabase::Get().ContentDirectory();
    if (auto problem = ContentFileProblem(contentDir, file))
        throw AudioFormatError(fmt::format("{}: the sound file {}", place, *problem));
    try {
        return std::make_shared<const AudioData>(LoadWav(contentDir / file));
    } catch (const AudioFormatError& e) {
        // Thrown again with the field's place in front, so the message leads back to the asset
        // that names the file.
        throw AudioFormatError(fmt::format("{}: {}", place, e.what()));
    }
}

void AudioClip::Preload() const {
    if (_tried) return;
    // Set before the read, so a failure is remembered and not retried on each play. A later change
    // of the file field is not picked up either.
    _tried = true;
    try {
        _data = ReadFile();
    } catch (const std::exception& e) {
        _error = e.what();
    }
}

std::shared_ptr<const AudioData> AudioClip::Data() const {
    Preload();
    if (!_data && !_errorLogged) {
        _errorLogged = true;
        Log::Error(_error);
    }
    return _data;
}

double AudioClip::Length() const {
    auto d = Data();
    return d ? d->Length() : 0.0;
}
int AudioClip::Frequency() const {
    auto d = Data();
    return d ? d->sampleRate : 0;
}
int AudioClip::Channels() const {
    auto d = Data();
    return d ? d->channels : 0;
}

std::vector<std::string> AudioClip::Validate() const {
    // Answers from an earlier attempt when there was one. Otherwise the file is read and its
    // samples dropped, with _tried left false, so the first real use reads it again.
    if (_tried) return _data ? std::vector<std::string>{} : std::vector<std::string>{_error};
    try {
        ReadFile();
    } catch (const std::exception& e) {
        return {e.what()};
    }
    return {};
}

} // namespace Engine::Audio
