#include "Samples/Check/AudioCheck.h"

#include "Platform/SoundKitLinux/CodecDecoder.h"
#include "Platform/SoundKitLinux/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr double kFrequency = 440.0;
constexpr double kPi = 3.14159265358979323846;

float Sine(int i)
{
    return float(std::sin(2.0 * kPi * kFrequency * i / kRate));
}

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Both sides of the first `frames` frames of the stereo WAV at path against expected(i), within
// 3e-6: false, after naming up to five samples that are off (`what` names the check), when the
// file cannot be read, is too short or is off; the largest difference otherwise.
template <typename Expected>
bool MatchesOnBothSides(const char* path, const char* what, long frames, Expected expected, double& largest)
{
    std::vector<float> samples;
    if (!ReadFloatWav(path, 2, samples))
        return false;
    if (samples.size() < size_t(frames) * 2)
    {
        std::fprintf(stderr, "%s:0: %zu frames, expected at least %ld\n", path, samples.size() / 2, frames);
        return false;
    }
    constexpr double kTolerance = 3e-6;
    int failures = 0;
    largest = 0;
    for (long i = 0; i < frames; ++i)
        for (int side = 0; side < 2; ++side)
        {
            const double want = expected(i);
            const double difference = std::fabs(samples[size_t(i) * 2 + side] - want);
            largest = std::max(largest, difference);
            if (difference > kTolerance && failures++ < 5)
                std::fprintf(stderr, "%s:0: %s: sample %ld side %d is %.7f, expected %.7f\n", path, what, i,
                             side, samples[size_t(i) * 2 + side], want);
        }
    if (failures > 0)
        std::fprintf(stderr, "%s:0: %s: %d samples off\n", path, what, failures);
    return failures == 0;
}
} // namespace

bool ReadFloatWav(const char* path, int channels, std::vector<float>& samples)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "%s:0: cannot open\n", path);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        std::fprintf(stderr, "%s:0: not a WAV file\n", path);
        return false;
    }
    bool formatOK = false;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        uint32_t size = U32(bytes.data() + at + 4);
        size_t body = at + 8;
        if (size > bytes.size() - body)
            size = uint32_t(bytes.size() - body); // a writer that stopped early leaves the size unset
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16)
        {
            const uint8_t* f = bytes.data() + body;
            unsigned tag = f[0] | f[1] << 8, count = f[2] | f[3] << 8, bits = f[14] | f[15] << 8;
            formatOK = (tag == 3 || tag == 0xFFFE) && int(count) == channels && bits == 32 &&
                       U32(f + 4) == uint32_t(kRate);
        }
        else if (std::memcmp(bytes.data() + at, "data", 4) == 0)
        {
            if (!formatOK)
            {
                std::fprintf(stderr, "%s:0: expected %d-channel 32-bit float at %d Hz\n", path, channels,
                             kRate);
                return false;
            }
            samples.resize(size / sizeof(float));
            std::memcpy(samples.data(), bytes.data() + body, samples.size() * sizeof(float));
            return true;
        }
        at = body + size + (size & 1);
    }
    std::fprintf(stderr, "%s:0: no data chunk\n", path);
    return false;
}

int WriteAudioSine(const char* path)
{
    std::vector<float> samples(kRate);
    for (int i = 0; i < kRate; ++i)
        samples[i] = Sine(i);
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "%s:0: cannot write\n", path);
        return 1;
    }
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    const uint32_t dataBytes = uint32_t(samples.size() * sizeof(float));
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(3); // float
    u16(1);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(32);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    std::fwrite(samples.data(), sizeof(float), samples.size(), file);
    bool ok = std::fclose(file) == 0;
    if (!ok)
        std::fprintf(stderr, "%s:0: cannot write\n", path);
    return ok ? 0 : 1;
}

int CheckAudioSources(const char* path)
{
    // Four sources: 0.5 (2D), 0.25 (logarithmic at 4), 0.5 (linear at 6 of 1 to 11) and 0.25 (2D at 8.2,
    // unattenuated).
    double largest = 0;
    if (!MatchesOnBothSides(
            path, "1.5 x the sine", kRate, [](long i) { return 1.5 * Sine(int(i)); }, largest))
        return 1;
    std::printf("%s: 44100 frames are 1.5 x the sine on both sides, largest difference %.2g\n", path,
                largest);
    return 0;
}

int CheckAudioCodecs(const char* path)
{
    std::vector<float> samples;
    if (!ReadFloatWav(path, 2, samples))
        return 1;
    const char* names[2] = {"left (Vorbis)", "right (MP3)"};
    int result = 0;
    for (int side = 0; side < 2; ++side)
    {
        int crossings = 0;
        float peak = 0, previous = 0;
        for (size_t i = side; i < samples.size(); i += 2)
        {
            float s = samples[i];
            peak = std::max(peak, std::fabs(s));
            // Exact zeros (the silence around the sound) neither start nor end a half wave.
            if (s == 0.0f)
                continue;
            if (previous != 0.0f && (s > 0.0f) != (previous > 0.0f))
                ++crossings;
            previous = s;
        }
        bool ok = std::abs(crossings - 880) <= 2 && std::fabs(peak - 1.0f) <= 0.05f;
        std::printf("%s: %s: %d zero crossings, peak %.4f%s\n", path, names[side], crossings, peak,
                    ok ? "" : " (expected 880 +- 2 and 1 +- 5 %)");
        if (!ok)
            result = 1;
    }
    return result;
}

namespace
{
// The bytes of a file; false with a message.
bool ReadBytes(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "%s:0: cannot open\n", path);
        return false;
    }
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return true;
}

// The mono AAC data of each sound bank of one sine entry in a stream file, decoded by FFmpeg alone (no
// bank reader, no kit voice); false with a message.
bool DecodeAACBanks(const char* path, std::vector<std::vector<float>>& decodes)
{
    std::vector<uint8_t> bytes;
    if (!ReadBytes(path, bytes))
        return false;
    for (size_t at = 0; at + skit::kSoundBankHeaderBytes + skit::kSoundBankEntryBytes <= bytes.size(); ++at)
    {
        if (std::memcmp(bytes.data() + at, "OSBK", 4) != 0)
            continue;
        const uint8_t* entry = bytes.data() + at + skit::kSoundBankHeaderBytes;
        const uint32_t codec = U32(entry), channels = U32(entry + 4), rate = U32(entry + 8),
                       frames = U32(entry + 16), offset = U32(entry + 28), size = U32(entry + 32);
        if (codec != 7 || channels != 1 || rate != uint32_t(kRate) ||
            frames != uint32_t(kRate) + skit::kSoundBankAACPriming || size > bytes.size() - at ||
            offset > bytes.size() - at - size)
        {
            std::fprintf(stderr, "%s:0: the bank at byte %zu is no mono 44100 Hz AAC entry of the sine\n",
                         path, at);
            return false;
        }
        skit::DecodedPCM pcm;
        if (skit::DecodeCompressed(bytes.data() + at + offset, size, skit::Codec::kAAC, pcm) !=
                skit::FMOD_OK ||
            pcm.channels != 1 || pcm.Frames() < frames)
        {
            std::fprintf(stderr, "%s:0: the AAC data at byte %zu does not decode to %u frames\n", path,
                         at + offset, frames);
            return false;
        }
        decodes.push_back(std::move(pcm.samples));
        at += offset + size - 1;
    }
    return true;
}
} // namespace

int CheckAudioAAC(const char* path, const char* streamFile)
{
    std::vector<std::vector<float>> decodes;
    if (!DecodeAACBanks(streamFile, decodes))
        return 1;
    if (decodes.size() != 2)
    {
        std::fprintf(stderr, "%s:0: %zu AAC banks, expected 2\n", streamFile, decodes.size());
        return 1;
    }
    std::vector<float> samples;
    if (!ReadFloatWav(path, 2, samples))
        return 1;
    constexpr long kFrames = 75L * 1470;
    if (samples.size() < size_t(kFrames) * 2)
    {
        std::fprintf(stderr, "%s:0: %zu frames, expected at least %ld\n", path, samples.size() / 2, kFrames);
        return 1;
    }
    const char* names[2] = {"left (decompressed)", "right (streamed)"};
    int result = 0;
    for (int side = 0; side < 2; ++side)
    {
        // Each loop is the clip's 44100 samples after the codec's priming, from the run's first sample on.
        int failures = 0;
        double largest = 0;
        for (long i = 0; i < kFrames; ++i)
        {
            const float want = decodes[size_t(side)][skit::kSoundBankAACPriming + size_t(i % kRate)];
            const float got = samples[size_t(i) * 2 + size_t(side)];
            const double difference = std::fabs(double(got) - double(want));
            largest = std::max(largest, difference);
            if (difference > 3e-6 && failures++ < 5)
                std::fprintf(stderr, "%s:0: %s: sample %ld is %.7f, expected %.7f\n", path, names[side], i,
                             got, want);
        }
        std::printf(
            "%s: %s: %ld frames are the plain decode past its priming, looped every %d, %d off, largest "
            "difference %.2g\n",
            path, names[side], kFrames, kRate, failures, largest);
        if (failures > 0)
            result = 1;
    }
    return result;
}

namespace
{
constexpr int kFrameSamples = 1470; // one frame of 1/30 s at 44100 Hz
// The widget sample's click sound: the sine's first 0.1 s, played in the frame its button is released
// (frame 251 of Samples/Widgets/input.txt, whose frames count from 1: its samples start at 250 x 1470),
// checked over the frames up to the session's next sound.
constexpr long kClickSamples = 4410;
constexpr long kClickFrame = 250;
constexpr long kClickWindowFrames = 12;
// The controls session's Return key clicks Play again (released in frame 340), and the inventory
// session's refused shield plays the slot's error sound (released in frame 587).
constexpr long kReturnClickFrame = 339;
constexpr long kRefusedFrame = 586;

// The clip's sample n: the sine within its one second, silence outside.
double ClipSample(long n)
{
    return n >= 0 && n < kRate ? double(Sine(int(n))) : 0.0;
}

// What the scripted bundle `check` writes at output sample i, and the frames the run must give.
bool ScriptedExpectation(const std::string& check, long& frames, double (*&expected)(long))
{
    if (check == "pitch")
    {
        // Pitch 2 from frame 10 on: every second clip sample, until the clip's end.
        frames = 60L * kFrameSamples;
        expected = [](long i)
        {
            const long from = 10L * kFrameSamples;
            return 0.5 * ClipSample(i < from ? i : from + 2 * (i - from));
        };
        return true;
    }
    if (check == "oneshot")
    {
        // A second copy from frame 10 at half the source's volume.
        frames = 60L * kFrameSamples;
        expected = [](long i) { return 0.5 * ClipSample(i) + 0.25 * ClipSample(i - 10L * kFrameSamples); };
        return true;
    }
    if (check == "delay")
    {
        // Play(44100) in frame 10: one second after the frame's first sample.
        frames = 75L * kFrameSamples;
        expected = [](long i) { return 0.5 * ClipSample(i - (10L * kFrameSamples + kRate)); };
        return true;
    }
    if (check == "pause")
    {
        // A looping source; the listener pauses over frames 30 to 60 and the sine resumes where it stopped.
        frames = 90L * kFrameSamples;
        expected = [](long i)
        {
            const long from = 30L * kFrameSamples, until = 60L * kFrameSamples;
            if (i >= from && i < until)
                return 0.0;
            const long played = i < from ? i : i - (until - from);
            return 0.5 * ClipSample(played % kRate);
        };
        return true;
    }
    if (check == "click")
    {
        // The widget sample's controls session: the click sound of a tap on its button released in
        // kClickFrame's samples, at the kit's volume 0.5 squared; a second tap released two frames later
        // falls within the kit's 0.1 s repeat guard and adds nothing. The window ends before the key press
        // that clicks the button again.
        frames = (kClickFrame + kClickWindowFrames) * kFrameSamples;
        expected = [](long i)
        {
            const long n = i - kClickFrame * kFrameSamples;
            return n < kClickSamples ? 0.25 * ClipSample(n) : 0.0;
        };
        return true;
    }
    if (check == "refused")
    {
        // The widget sample's whole session to the inventory's refused item: the click above, the
        // Return key's click released in frame 340 and the error sound of the shield dropped on the
        // weapon slot, released in frame 587, at the kit's volume the lists scene's slider left at 0.7
        // (the slot plays it at full volume, which the kit scales once). Nothing else sounds.
        frames = (kRefusedFrame + kClickWindowFrames) * kFrameSamples;
        expected = [](long i)
        {
            const auto click = [i](long frame, double level)
            {
                const long n = i - frame * kFrameSamples;
                return n >= 0 && n < kClickSamples ? level * ClipSample(n) : 0.0;
            };
            return click(kClickFrame, 0.25) + click(kReturnClickFrame, 0.25) + click(kRefusedFrame, 0.7);
        };
        return true;
    }
    if (check == "touchgame")
    {
        // The touch game's start: its 0.5 s start-up tone (660 Hz, amplitude 0.8) over the music (220 Hz,
        // 0.4 played at the music's cap of 0.5), both from the first sample, until the character's first
        // voice in frame 17.
        frames = 16L * kFrameSamples;
        expected = [](long i)
        {
            const double t = double(i) / kRate;
            return (i < kRate / 2 ? 0.8 * std::sin(2 * kPi * 660 * t) : 0.0) +
                   0.2 * std::sin(2 * kPi * 220 * t);
        };
        return true;
    }
    if (check == "filter")
    {
        // A source at volume 0.5 whose script filter halves it.
        frames = 30L * kFrameSamples;
        expected = [](long i) { return 0.25 * ClipSample(i); };
        return true;
    }
    if (check == "listenerfilter")
    {
        // The listener's script filter halves a source at 0.5; one at 0.5 bypassing the listener's effects
        // is heard as it is.
        frames = 30L * kFrameSamples;
        expected = [](long i) { return 0.25 * ClipSample(i) + 0.5 * ClipSample(i); };
        return true;
    }
    return false;
}

// A clip-less source whose script filter writes a 220 Hz sine of amplitude 0.5: its crossings and peak
// over the first second of the tone on both sides.
int CheckAudioTone(const char* path)
{
    std::vector<float> samples;
    if (!ReadFloatWav(path, 2, samples))
        return 1;
    // The second from the tone's first sample (the source starts at the first audio update).
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0.0f)
        ++first;
    first -= first % 2;
    if (samples.size() < first + size_t(kRate) * 2)
    {
        std::fprintf(stderr, "%s:0: %zu frames from the tone's start, expected at least %d\n", path,
                     (samples.size() - std::min(first, samples.size())) / 2, kRate);
        return 1;
    }
    int result = 0;
    for (int side = 0; side < 2; ++side)
    {
        int crossings = 0;
        float peak = 0, previous = 0;
        for (size_t i = first + size_t(side); i < first + size_t(kRate) * 2; i += 2)
        {
            float s = samples[i];
            peak = std::max(peak, std::fabs(s));
            if (s == 0.0f)
                continue;
            if (previous != 0.0f && (s > 0.0f) != (previous > 0.0f))
                ++crossings;
            previous = s;
        }
        bool ok = std::abs(crossings - 440) <= 2 && std::fabs(peak - 0.5f) <= 0.005f;
        std::printf("%s: tone: side %d: %d zero crossings, peak %.4f%s\n", path, side, crossings, peak,
                    ok ? "" : " (expected 440 +- 2 and 0.5 +- 1 %)");
        if (!ok)
            result = 1;
    }
    return result;
}
} // namespace

int CheckAudioScripted(const char* check, const char* path)
{
    if (std::string(check) == "tone")
        return CheckAudioTone(path);
    long frames = 0;
    double (*expected)(long) = nullptr;
    if (!ScriptedExpectation(check, frames, expected))
    {
        std::fprintf(stderr, "orvel-sample-check: unknown scripted audio check '%s'\n", check);
        return 2;
    }
    double largest = 0;
    if (!MatchesOnBothSides(path, check, frames, expected, largest))
        return 1;
    std::printf("%s: %s: %ld frames as the script's call gives on both sides, largest difference %.2g\n",
                path, check, frames, largest);
    return 0;
}
