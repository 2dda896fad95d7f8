#pragma once
#include "Engine/Audio/WavFile.h"
#include "Engine/Content/Asset.h"

#include <memory>
#include <string>

namespace Engine::Audio {

// A sound asset. `file` names a WAV file relative to the content folder ("sounds/click.wav"); it is read
// on first use. Code-made clips (tones, tests) come from FromSamples.
class AudioClip : public Asset {
    ENGINE_OBJECT(AudioClip)
public:
    std::string file;

    static void DeclareFields(FieldList<AudioClip>& f) { f("file", &AudioClip::file); }

    // A clip holding the given interleaved samples; it needs no file.
    static std::unique_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int sampleRate,
                                                  int channels);

    // The decoded samples, read on first use; null when the file is missing, unsafe or not a WAV file
    // this engine reads (the error is logged once, naming the clip and the file).
    std::shared_ptr<const AudioData> Data() const;
    bool Load() const { return Data() != nullptr; }
    // Reads the file now if it was not tried yet, without logging: a clip that does not load logs its
    // error when something first plays it. Scene loads call it so that no frame reads a sound file.
    void Preload() const;
    bool IsLoaded() const { return _data != nullptr; }
    // Why the clip could not be loaded; empty when it loaded or was not tried yet.
    const std::string& LoadError() const { return _error; }

    // Zero for a clip that does not load.
    double Length() const;
    int Frequency() const;
    int Channels() const;

    std::vector<std::string> Validate() const override;

private:
    // Reads the file; throws AudioFormatError.
    std::shared_ptr<const AudioData> ReadFile() const;

    mutable std::shared_ptr<const AudioData> _data;
    mutable std::string _error;
    mutable bool _tried = false;
    mutable bool _errorLogged = false;
};

} // namespace Engine::Audio
