#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio {

// Decoded sound: interleaved float samples in [-1, 1].
struct AudioData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Length() const { return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0; }
};

// A sound file that cannot be read; the message names the file and what is wrong with it.
class AudioFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a RIFF/WAVE image: PCM 8 or 16 bit, or 32-bit float (plain or extensible format tag), mono or
// stereo. `name` is the file name used in error messages. Throws AudioFormatError.
AudioData DecodeWav(std::span<const std::uint8_t> bytes, std::string_view name);
// Reads and decodes a WAV file. Throws AudioFormatError (a missing file included).
AudioData LoadWav(const std::filesystem::path& file);

// A 16-bit PCM WAV image of interleaved samples (clamped to [-1, 1]).
std::vector<std::uint8_t> EncodeWav16(std::span<const float> samples, int sampleRate, int channels);
// Writes a 16-bit PCM WAV file, making its folder when needed. Throws std::runtime_error naming the file
// when the arguments make no sound file or the file cannot be written.
void WriteWav(const std::filesystem::path& file, std::span<const float> samples, int sampleRate, int channels);

} // namespace Engine::Audio
