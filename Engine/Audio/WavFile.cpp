/*
 * Turns WAV bytes into float samples between -1 and 1, and float samples into 16-bit PCM WAV
 * files. For reading, LoadWav takes the whole file into memory and DecodeWav hands the bytes to a
 * Decoder, which walks the RIFF chunks, checks the format and then converts the samples. The
 * format chunk has to come before the data chunk, because the samples can't be sized or read
 * without it. Bad input ends in an AudioFormatError that names the sound. For writing, EncodeWav16
 * builds the complete file in memory and WriteWav puts it on disk.
 */
#include "Engine/Audio/WavFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

namespace Engine::Audio {

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
// Higher rates than this are not sound files we ship; a huge value is a damaged header.
constexpr std::uint32_t MaxSampleRate = 384000;

// The bytes are joined by shifts, lowest first as WAV stores them, so neither the machine's byte
// order nor alignment matters. The caller must have checked that enough bytes are there.
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool TagIs(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }
// Meant for error messages: bytes outside printable ASCII become '?', so a damaged tag can't put
// control characters into the text.
std::string TagText(const std::uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (p[i] >= 0x20 && p[i] < 0x7F) ? static_cast<char>(p[i]) : '?';
    return s;
}

struct Format {
    std::uint16_t tag = 0; // PCM or float after resolving the extensible tag
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

class Decoder {
public:
    // The name is copied but the bytes are only viewed, so they must stay alive until Run returns.
    Decoder(std::span<const std::uint8_t> bytes, std::string_view name) : _bytes(bytes), _name(name) {}

    AudioData Run() {
        if (_bytes.size() < 12) Fail("is too short to be a WAV file ({} bytes)", _bytes.size());
        if (!TagIs(_bytes.data(), "RIFF") || !TagIs(_bytes.data() + 8, "WAVE")) Fail("is not a RIFF/WAVE file");
        // The RIFF size leaves out the tag and the size field itself, hence the 8. Adding in 64
        // bits keeps a size near 4 GiB from wrapping to a small number and passing the check.
        // Bytes after riffEnd are ignored.
        const std::uint64_t riffEnd = 8ull + ReadU32(_bytes.data() + 4);
        if (riffEnd > _bytes.size())
            Fail("is truncated: the RIFF header announces {} bytes but the file has {}", riffEnd, _bytes.size());

        std::optional<Format> format;
        std::size_t pos = 12;
        while (pos + 8 <= riffEnd) {
            const std::uint8_t* chunk = _bytes.data() + pos;
            const std::uint32_t size = ReadU32(chunk + 4);
            const std::uint64_t bodyEnd = pos + 8ull + size;
            if (bodyEnd > riffEnd) Fail("is truncated: the \"{}\" chunk runs past the end of the file", TagText(chunk));
            std::span<const std::uint8_t> body(chunk + 8, size);
            if (TagIs(chunk, "fmt ")) {
                if (format) Fail("has more than one \"fmt \" chunk");
                format = ReadFormat(body);
            } else if (TagIs(chunk, "data")) {
                if (!format) Fail("has its \"data\" chunk before the \"fmt \" chunk");
                // Returns at the first data chunk, so whatever follows it is not looked at.
                return ReadSamples(*format, body);
            }
            // A 5-byte chunk at offset 12 ends at 25, so the next starts at 26. If the last chunk
            // lacks its padding byte, pos lands one past riffEnd and the loop just ends.
            pos = static_cast<std::size_t>(bodyEnd + (size & 1u)); // chunks are padded to even sizes
        }
        if (!format) Fail("has no \"fmt \" chunk");
        Fail("has no \"data\" chunk");
    }

private:
    // Being noreturn, this lets Run end without a return value and lets the code after a failed
    // check rely on what was checked.
    template <typename... Args> [[noreturn]] void Fail(fmt::format_string<Args...> f, Args&&... args) const {
        throw AudioFormatError(fmt::format("Sound file {} {}", _name, fmt::format(f, std::forward<Args>(args)...)));
    }

    Format ReadFormat(std::span<const std::uint8_t> b) const {
        if (b.size() < 16) Fail("has a \"fmt \" chunk of {} bytes (at least 16 expected)", b.size());
        Format f;
        f.tag = ReadU16(b.data());
        f.channels = ReadU16(b.data() + 2);
        f.sampleRate = ReadU32(b.data() + 4);
        const std::uint32_t byteRate = ReadU32(b.data() + 8);
        f.blockAlign = ReadU16(b.data() + 12);
        f.bits = ReadU16(b.data() + 14);
        if (f.tag == FormatExtensible) {
            if (b.size() < 40) Fail("has an extensible \"fmt \" chunk of {} bytes (40 expected)", b.size());
            // The sub-format GUID starts with the plain format tag; the rest is the fixed base GUID.
            static constexpr std::array<std::uint8_t, 14> baseGuid{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            if (!std::equal(baseGuid.begin(), baseGuid.end(), b.data() + 26)) Fail("has an unknown sub-format");
            // From here on the tag reads like one from a plain header, so the checks below and
            // ReadSamples need no extensible case.
            f.tag = ReadU16(b.data() + 24);
        }
        if (f.tag != FormatPcm && f.tag != FormatFloat)
            Fail("uses sample format {} (only PCM and 32-bit float are supported)", f.tag);
        if (f.channels != 1 && f.channels != 2)
            Fail("has {} channels (only mono and stereo are supported)", f.channels);
        if (f.sampleRate == 0 || f.sampleRate > MaxSampleRate) Fail("has an invalid sample rate of {} Hz", f.sampleRate);
        if (f.tag == FormatPcm && f.bits != 8 && f.bits != 16)
            Fail("has {}-bit PCM samples (only 8 and 16 bits are supported)", f.bits);
        if (f.tag == FormatFloat && f.bits != 32) Fail("has {}-bit float samples (only 32 bits are supported)", f.bits);
        // 16-bit stereo gives 2 * 2 = 4 bytes a frame, and at 44100 Hz a byte rate of 176400.
        // Channels and bits have passed their checks, so a matching blockAlign can't be zero,
        // which the modulo in ReadSamples relies on.
        const std::uint32_t expectedAlign = f.channels * (f.bits / 8u);
        if (f.blockAlign != expectedAlign) Fail("has a block size of {} bytes ({} expected)", f.blockAlign, expectedAlign);
        if (byteRate != f.sampleRate * expectedAlign)
            Fail("has a byte rate of {} ({} expected)", byteRate, f.sampleRate * expectedAlign);
        return f;
    }

    AudioData ReadSamples(const Format& f, std::span<const std::uint8_t> b) const {
        if (b.empty()) Fail("has no samples");
        if (b.size() % f.blockAlign != 0)
            Fail("is truncated: its {} bytes of samples are not a whole number of {}-byte frames", b.size(),
                 f.blockAlign);
        AudioData out;
        out.sampleRate = static_cast<int>(f.sampleRate);
        out.channels = f.channels;
        // Counts single samples, not frames: 8 bytes of 16-bit stereo are 4 samples in 2 frames,
        // and they stay interleaved in the output.
        const std::size_t count = b.size() / (f.bits / 8u);
        out.samples.resize(count);
        const std::uint8_t* p = b.data();
        for (std::size_t i = 0; i < count; ++i) {
            float v = 0;
            if (f.tag == FormatFloat) {
                std::uint32_t raw = ReadU32(p + i * 4);
                std::memcpy(&v, &raw, 4);
                // This has to come before the clamp, which would let a NaN through. Infinity
                // becomes silence here rather than full scale.
                if (!std::isfinite(v)) v = 0; // a NaN would poison the mixer
                v = std::clamp(v, -1.0f, 1.0f);
            } else if (f.bits == 16) {
                // The cast restores the sign, so 0xFFFF reads as -1. Dividing by 32768 maps -32768
                // to -1.0 and 32767 to just under 1.0.
                v = static_cast<std::int16_t>(ReadU16(p + i * 2)) / 32768.0f;
            } else {
                // 128 becomes 0, 0 becomes -1.0 and 255 becomes 127 / 128.
                v = (static_cast<int>(p[i]) - 128) / 128.0f; // 8-bit PCM is unsigned
            }
            out.samples[i] = v;
        }
        return out;
    }

    std::span<const std::uint8_t> _bytes;
    std::string _name;
};

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

AudioData DecodeWav(std::span<const std::uint8_t> bytes, std::string_view name) { return Decoder(bytes, name).Run(); }

AudioData LoadWav(const std::filesystem::path& file) {
    std::error_code ec;
    // With the error_code overload, a file system error doesn't throw its own exception type but
    // ends in the same AudioFormatError. Directories are turned away here too.
    if (!std::filesystem::is_regular_file(file, ec))
        throw AudioFormatError(fmt::format("Sound file {} does not exist", file.string()));
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AudioFormatError(fmt::format("Sound file {} cannot be opened", file.string()));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AudioFormatError(fmt::format("Sound file {} cannot be read", file.string()));
    return DecodeWav(bytes, file.string());
}

std::vector<std::uint8_t> EncodeWav16(std::span<const float> samples, int sampleRate, int channels) {
    if (channels != 1 && channels != 2) throw std::invalid_argument(fmt::format("{} channels (1 or 2 expected)", channels));
    if (sampleRate <= 0 || static_cast<std::uint32_t>(sampleRate) > MaxSampleRate)
        throw std::invalid_argument(fmt::format("invalid sample rate {}", sampleRate));
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument(fmt::format("{} samples do not make whole {}-channel frames", samples.size(), channels));
    const std::uint64_t dataSize = samples.size() * 2ull;
    // 36 is the 44-byte header less the 8 bytes the RIFF size leaves out, and the sum must fit
    // that 32-bit field. The data size is even, so no padding byte is needed. An empty sample list
    // passes, but DecodeWav refuses the resulting file.
    if (dataSize + 36 > 0xFFFFFFFFull) throw std::invalid_argument("too many samples for one WAV file");

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize);
    PutTag(out, "RIFF");
    PutU32(out, static_cast<std::uint32_t>(36 + dataSize));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, FormatPcm);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, static_cast<std::uint32_t>(dataSize));
    for (float s : samples) {
        if (!std::isfinite(s)) s = 0;
        const float clamped = std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps +1.0 within 16 bits, where 32768 would not fit. 0.5 gives
        // 16383.5, rounds to 16384 and decodes to 0.5 again, while 1.0 comes back as 32767 /
        // 32768.
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0f))));
    }
    return out;
}

void WriteWav(const std::filesystem::path& file, std::span<const float> samples, int sampleRate, int channels) {
    // Encoding comes before the file is opened, because opening truncates it: bad arguments leave
    // an existing file as it was.
    std::vector<std::uint8_t> bytes;
    try {
        bytes = EncodeWav16(samples, sampleRate, channels);
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(fmt::format("Cannot write sound file {}: {}", file.string(), e.what()));
    }
    std::error_code ec;
    // The error code is not looked at; if the folder could not be made, opening the file below
    // fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(fmt::format("Cannot write sound file {}: it cannot be created", file.string()));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails this late shows in the test
    // below. Left to the destructor, the failure would go unnoticed.
    out.close();
    if (!out) throw std::runtime_error(fmt::format("Cannot write sound file {}: writing failed", file.string()));
}

} // namespace Engine::Audio
