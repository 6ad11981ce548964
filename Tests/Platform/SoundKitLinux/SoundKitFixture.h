/*
 * Runs a sound system on the manual output for each test and gives the test the means to predict
 * and read back what was mixed. SineSound makes a source whose every frame Sine can compute, Play
 * starts it, the test advances the mix itself, and Mixed reads the WAV written so far. Expected
 * and heard values are then compared frame by frame. Start must have run before a sound is made or
 * played, and Stop ends the system that owns them.
 */
#pragma once

#include "Platform/SoundKitLinux/Channel.h"
#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/Sound.h"
#include "Platform/SoundKitLinux/System.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The samples of a 32-bit float WAV as the manual output writes it; empty when the header is not that.
struct WavSamples
{
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    // Interleaved samples divided by the channels; a header that was refused leaves 0 channels and
    // so 0 frames, not a division by zero.
    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

inline WavSamples ReadFloatWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    WavSamples wav;
    // The size is tested first because the comparisons and the u32 reads below reach up to byte
    // 43. A file that could not be opened gives an empty buffer and leaves here too.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 36, "data", 4) != 0)
        return wav;
    auto u32 = [&](size_t at)
    {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    };
    // Offset 20 packs the format tag (3 is IEEE float) below the channel count, and offset 32 has
    // the bits per sample in its upper half. The data size must account for the whole rest of the
    // file.
    if ((u32(20) & 0xFFFF) != 3 || (u32(32) >> 16) != 32 || 44 + u32(40) != b.size())
        return wav;
    wav.channels = int(u32(20) >> 16);
    wav.rate = int(u32(24));
    wav.samples.resize(u32(40) / 4);
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (!wav.samples.empty())
        std::memcpy(wav.samples.data(), b.data() + 44, wav.samples.size() * 4);
    return wav;
}

// The 440 Hz sine at 44100 Hz of amplitude 1 that the user sounds of these tests play.
inline float Sine(size_t frame)
{
    return float(std::sin(2.0 * M_PI * 440.0 * double(frame) / 44100.0));
}

// Continues from the frame counter kept as the sound's user data, so the pieces come out right
// when they are asked for in order.
inline skit::FMOD_RESULT SineRead(skit::Sound* sound, void* data, unsigned int bytes)
{
    void* user = nullptr;
    sound->getUserData(&user);
    size_t& frame = *static_cast<size_t*>(user);
    auto* out = static_cast<float*>(data);
    for (unsigned int i = 0; i < bytes / 4; ++i)
        out[i] = Sine(frame++);
    return skit::FMOD_OK;
}

// The creation info of a mono 44100 Hz float user sound of `frames` frames filled by `read`.
inline skit::FMOD_CREATESOUNDEXINFO UserSoundInfo(unsigned int frames, skit::FMOD_SOUND_PCMREADCALLBACK read,
                                                  void* userdata = nullptr)
{
    skit::FMOD_CREATESOUNDEXINFO info;
    // The length is in bytes: 44100 mono float frames make 176400.
    info.length = frames * 4;
    info.numchannels = 1;
    info.defaultfrequency = 44100;
    info.format = skit::FMOD_SOUND_FORMAT_PCMFLOAT;
    info.pcmreadcallback = read;
    info.userdata = userdata;
    return info;
}

// A kit on the manual output at 44100 Hz stereo, writing `wav`.
class SoundKitTest : public testing::Test
{
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    void Start(int realVoices = 32, int virtualVoices = 64)
    {
        // Named after the running test, so tests do not share a file; a second Start in one test
        // uses the same name.
        wav = testing::TempDir() + "orvel-skit-" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
        ASSERT_EQ(skit::System_Create(&system), skit::FMOD_OK);
        ASSERT_EQ(system->setOutput(skit::FMOD_OUTPUTTYPE_MANUAL), skit::FMOD_OK);
        ASSERT_EQ(system->setManualOutputFile(wav.c_str()), skit::FMOD_OK);
        ASSERT_EQ(system->setSoftwareChannels(realVoices), skit::FMOD_OK);
        ASSERT_EQ(system->init(virtualVoices, skit::FMOD_INIT_NORMAL, nullptr), skit::FMOD_OK);
        ASSERT_EQ(system->getMasterChannelGroup(&master), skit::FMOD_OK);
    }

    void Stop()
    {
        // The null test lets a test stop the system itself before TearDown stops it again.
        if (system != nullptr)
            system->release();
        system = nullptr;
    }

    // A mono user sound of `frames` sine frames at 44100 Hz (a sample unless `mode` says otherwise).
    skit::Sound* SineSound(unsigned int frames, skit::FMOD_MODE mode = skit::FMOD_DEFAULT)
    {
        // Each sound has its own counter on the heap, whose address holds when the vector grows;
        // reads come later, while mixing.
        skit::FMOD_CREATESOUNDEXINFO info =
            UserSoundInfo(frames, SineRead, sineFrames.emplace_back(std::make_unique<size_t>(0)).get());
        skit::Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(nullptr, skit::FMOD_OPENUSER | mode, &info, &sound), skit::FMOD_OK);
        return sound;
    }

    skit::Channel* Play(skit::Sound* sound, bool paused = false)
    {
        skit::Channel* channel = nullptr;
        EXPECT_EQ(system->playSound(skit::FMOD_CHANNEL_FREE, sound, paused, &channel), skit::FMOD_OK);
        return channel;
    }

    unsigned long long Clock()
    {
        unsigned int hi = 0, lo = 0;
        system->getDSPClock(&hi, &lo);
        // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
        return (static_cast<unsigned long long>(hi) << 32) | lo;
    }

    WavSamples Mixed() { return ReadFloatWav(wav); }

    skit::System* system = nullptr;
    skit::ChannelGroup* master = nullptr;
    std::string wav;
    std::vector<std::unique_ptr<size_t>> sineFrames; // where each sine sound's reads have reached
};
