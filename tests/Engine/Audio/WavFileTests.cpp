/*
 * Builds WAV files in memory, byte by byte, and checks what DecodeWav makes of them, then writes
 * and reads real files. WavImage starts out as a valid file and each case changes a few of its
 * fields, so the good formats and the broken ones come from the same builder. Good images are
 * compared sample by sample; bad ones must raise an AudioFormatError that names the file and the
 * fault.
 */
#include "AudioTestSupport.h"

#include "Engine/Audio/WavFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Engine::Audio;

namespace {

// WAV numbers are little-endian: 300, or 0x012C, becomes 2C 01. Bits above the low 16 are dropped.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// Low byte first as well: 8000, or 0x1F40, becomes 40 1F 00 00.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Writes exactly four characters and no terminator, so a shorter name needs its padding, as in
// "fmt ".
void PutTag(std::vector<std::uint8_t>& b, const char* t) {
    // Byte by byte: g++ 12 misreads a range insert into an empty vector as an overflow.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// A WAV image whose header fields can each be made wrong.
struct WavImage {
    // The defaults make a valid file: 16-bit PCM, mono, 8000 Hz, with 8 zero bytes that hold four
    // samples.
    unsigned format = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    // Added to the correct values, so one header field can be wrong while the rest still agree.
    int byteRateDelta = 0;
    int blockAlignDelta = 0;
    bool extensible = false;
    // Used only when extensible is set; the format field then holds 0xFFFE and the real sample
    // format stands here.
    unsigned subFormat = 1;
    bool withFmt = true, withData = true, dataFirst = false;
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(8, 0);

    // The fmt contents are built first because a chunk's size is written ahead of its bytes, and
    // because the chunk may go before or after the data. The RIFF header comes last, once the size
    // of the body is known.
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> fmt;
        // Bytes per frame: two channels of 16 bits make 4, and at 8000 Hz that gives a byte rate
        // of 32000.
        const unsigned align = channels * bits / 8;
        Put16(fmt, extensible ? 0xFFFE : format);
        Put16(fmt, channels);
        Put32(fmt, rate);
        Put32(fmt, rate * align + byteRateDelta);
        Put16(fmt, align + blockAlignDelta);
        Put16(fmt, bits);
        if (extensible) {
            // The length of the extension that follows: 2 bytes of valid bits, 4 of channel mask
            // and 16 of sub-format.
            Put16(fmt, 22);
            Put16(fmt, bits);
            // The channel mask: 3 is front left plus front right, 4 is front centre.
            Put32(fmt, channels == 2 ? 3 : 4);
            // The format code fills the first two bytes of the 16-byte sub-format, and the 14
            // bytes below complete it.
            Put16(fmt, subFormat);
            const std::uint8_t guid[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
            fmt.insert(fmt.end(), guid, guid + 14);
        }
        std::vector<std::uint8_t> body;
        PutTag(body, "WAVE");
        auto chunk = [&](const char* tag, const std::vector<std::uint8_t>& c) {
            PutTag(body, tag);
            Put32(body, static_cast<std::uint32_t>(c.size()));
            body.insert(body.end(), c.begin(), c.end());
            // Chunks start at even offsets, so an odd one gets a pad byte that its size does not
            // count. The 5-byte LIST chunk takes 8 + 5 + 1 = 14 bytes; a reader that forgets the
            // pad would look for the next tag one byte early.
            if (c.size() & 1) body.push_back(0);
        };
        chunk("LIST", {'I', 'N', 'F', 'O', 'x'}); // an unknown, odd-sized chunk to skip
        if (dataFirst && withData) chunk("data", data);
        if (withFmt) chunk("fmt ", fmt);
        if (!dataFirst && withData) chunk("data", data);
        std::vector<std::uint8_t> out;
        PutTag(out, "RIFF");
        // The RIFF size leaves out the tag and the size field themselves, so it is the file length
        // minus 8.
        Put32(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (float f : values) {
        // Copies the bits of the float unchanged, so that Put32 can write them low byte first.
        std::uint32_t raw;
        std::memcpy(&raw, &f, 4);
        Put32(out, raw);
    }
    return out;
}

TEST(WavFile, DecodesEverySupportedSampleFormat) {
    WavImage pcm8;
    pcm8.bits = 8;
    // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 255 gives 127/128 and 64
    // gives -0.5.
    pcm8.data = {0, 128, 255, 64};
    WavImage pcm16stereo;
    pcm16stereo.channels = 2;
    pcm16stereo.data = {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00}; // -32768, 32767, 16384, 0
    WavImage float32;
    float32.format = 3;
    float32.bits = 32;
    float32.data = FloatBytes({0.25f, -0.75f});
    WavImage extensibleFloat = float32; // as OpenAL's file writer makes them
    extensibleFloat.extensible = true;
    extensibleFloat.subFormat = 3;
    // The same two values now form one stereo frame instead of two mono ones.
    extensibleFloat.channels = 2;

    struct Case {
        const char* label;
        WavImage image;
        int channels;
        std::vector<float> samples;
    };
    const std::vector<Case> cases = {
        {"8-bit", pcm8, 1, {-1.0f, 0.0f, 127.0f / 128, -0.5f}},
        {"16-bit stereo", pcm16stereo, 2, {-1.0f, 32767.0f / 32768, 0.5f, 0.0f}},
        {"float", float32, 1, {0.25f, -0.75f}},
        {"extensible float", extensibleFloat, 2, {0.25f, -0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AudioData d = DecodeWav(c.image.Bytes(), "x.wav");
        EXPECT_EQ(d.sampleRate, 8000);
        EXPECT_EQ(d.channels, c.channels);
        ASSERT_EQ(d.samples.size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(d.samples[i], c.samples[i], 1e-6) << i;
    }
}

TEST(WavFile, RefusesBadFilesNamingTheFileAndTheFault) {
    auto with = [](auto change) {
        WavImage w;
        change(w);
        return w.Bytes();
    };
    std::vector<std::uint8_t> good = WavImage{}.Bytes();
    // Drops bytes from the end but leaves the sizes in the headers as they were, so the RIFF size
    // claims more than is there.
    auto cut = [&](size_t drop) { return std::vector<std::uint8_t>(good.begin(), good.end() - drop); };
    std::vector<std::uint8_t> notRiff = good;
    std::memcpy(notRiff.data(), "RIFX", 4);
    // The data chunk claims 8 bytes but a frame is 2: 7 bytes with a consistent RIFF size.
    std::vector<std::uint8_t> longChunk = good; // the data chunk claims more than the file holds
    // The file ends with a 4-byte size and 8 bytes of samples, so this is the low byte of the data
    // size: 8 becomes 100 while the RIFF size stays right.
    longChunk[good.size() - 12] = 100;
    auto partialFrame = with([](WavImage& w) { w.data.resize(7); });

    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    // Some cases change a second field to reach the intended fault: six channels get 12 bytes, one
    // whole 16-bit frame, and the case without fmt drops the data too, so that no data chunk turns
    // up before its format.
    const std::vector<Case> cases = {
        {"empty", {}, "too short"},
        {"not RIFF", notRiff, "not a RIFF/WAVE file"},
        {"cut in the samples", cut(3), "truncated"},
        {"cut in the header", cut(good.size() - 20), "truncated"},
        {"chunk past the end", longChunk, "\"data\" chunk runs past the end"},
        {"partial frame", partialFrame, "not a whole number"},
        {"ADPCM", with([](WavImage& w) { w.format = 2; }), "sample format 2"},
        {"24-bit", with([](WavImage& w) { w.bits = 24; }), "24-bit PCM"},
        {"64-bit float", with([](WavImage& w) { w.format = 3; w.bits = 64; }), "64-bit float"},
        {"extensible ADPCM", with([](WavImage& w) { w.extensible = true; w.subFormat = 2; }), "sample format 2"},
        {"six channels", with([](WavImage& w) { w.channels = 6; w.data.resize(12); }), "6 channels"},
        {"no sample rate", with([](WavImage& w) { w.rate = 0; }), "sample rate"},
        {"wrong block size", with([](WavImage& w) { w.blockAlignDelta = 2; }), "block size"},
        {"wrong byte rate", with([](WavImage& w) { w.byteRateDelta = 1; }), "byte rate"},
        {"no fmt", with([](WavImage& w) { w.withFmt = false; w.withData = false; }), "no \"fmt \" chunk"},
        {"no data", with([](WavImage& w) { w.withData = false; }), "no \"data\" chunk"},
        {"data before fmt", with([](WavImage& w) { w.dataFirst = true; }), "before the \"fmt \" chunk"},
        {"no samples", with([](WavImage& w) { w.data.clear(); }), "has no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            DecodeWav(c.bytes, "sounds/bad.wav");
            // Reached only when nothing was thrown. An exception of another type leaves the
            // handler below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const AudioFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("sounds/bad.wav"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST(WavFile, WrittenFilesReadBackAndBadArgumentsAreRefused) {
    auto dir = std::filesystem::temp_directory_path() / ("vennor-wav-" + std::to_string(::getpid()));
    // A process id can come round again, so an earlier run may have left this folder behind.
    std::filesystem::remove_all(dir);
    auto tone = AudioTests::Tone(1000, 0.05, 22050, 2, 0.8f);
    tone[0] = 1.5f; // out of range: clamped, not wrapped
    // The folder "sub" does not exist yet, so WriteWav has to create it.
    WriteWav(dir / "sub" / "tone.wav", tone, 22050, 2);

    AudioData back = LoadWav(dir / "sub" / "tone.wav");
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.channels, 2);
    ASSERT_EQ(back.samples.size(), tone.size());
    EXPECT_NEAR(back.samples[0], 1.0f, 1e-4);
    // Starts at 1 because the first sample was clamped. The tolerance of one and a half 16-bit
    // steps leaves room for rounding.
    for (size_t i = 1; i < tone.size(); ++i) ASSERT_NEAR(back.samples[i], tone[i], 1.5 / 32767) << i;
    // 0.05 s at 22050 Hz is 1102.5 frames, cut to 1102.
    EXPECT_DOUBLE_EQ(back.Length(), 1102.0 / 22050); // whole frames of the 0.05 s asked for

    // Three samples cannot fill whole stereo frames.
    EXPECT_THROW(WriteWav(dir / "odd.wav", std::vector<float>(3), 8000, 2), std::runtime_error);
    EXPECT_THROW(WriteWav(dir / "rate.wav", tone, 0, 2), std::runtime_error);
    try {
        LoadWav(dir / "none.wav");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const AudioFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("none.wav does not exist"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

} // namespace
