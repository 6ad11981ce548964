#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace skit;

namespace
{
unsigned long long ClockOf(System* system)
{
    unsigned int hi = 0, lo = 0;
    system->getDSPClock(&hi, &lo);
    return (static_cast<unsigned long long>(hi) << 32) | lo;
}

// Waits up to two seconds for the clock to pass `ticks`.
bool ClockPasses(System* system, unsigned long long ticks)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (ClockOf(system) < ticks)
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A real-time output mixes on its own thread while the caller plays, changes and stops voices.
void PlayWhileItMixes(FMOD_OUTPUTTYPE type)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->setOutput(type), FMOD_OK);
    ASSERT_EQ(system->setDSPBufferSize(256, 4), FMOD_OK);
    int drivers = 0;
    ASSERT_EQ(system->getNumDrivers(&drivers), FMOD_OK);
    ASSERT_GE(drivers, 1);
    ASSERT_EQ(system->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    int rate = 0;
    ASSERT_EQ(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr), FMOD_OK);
    FMOD_CREATESOUNDEXINFO info;
    info.length = 44100 * 4;
    info.numchannels = 1;
    info.defaultfrequency = 44100;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER | FMOD_LOOP_NORMAL, &info, &sound), FMOD_OK);
    for (int i = 0; i < 20; ++i)
    {
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
        channel->setVolume(0.1f * float(i % 10));
        channel->setPan(-0.5f);
        ASSERT_EQ(system->update(), FMOD_OK);
        if (i % 3 == 0)
            channel->stop();
    }
    unsigned long long before = ClockOf(system);
    EXPECT_TRUE(ClockPasses(system, before + 4 * 256)) << "the output's thread advances the clock";
    EXPECT_EQ(ClockOf(system) % 256, 0u) << "by whole blocks";
    EXPECT_GT(rate, 0);
    sound->release();
    system->release();
}

TEST(SoundKitThreadedTest, TheNullOutputMixesAtRealTimeOnItsThread)
{
    PlayWhileItMixes(FMOD_OUTPUTTYPE_NOSOUND);
}

// SDL's dummy driver pulls blocks at real time; CI sets SDL_AUDIODRIVER=dummy and so does this test
// when it is unset, putting the variable back afterwards.
TEST(SoundKitThreadedTest, TheSDLOutputAdvancesTheClockByTheBlocksItPulls)
{
    const char* before = std::getenv("SDL_AUDIODRIVER");
    if (before == nullptr)
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    PlayWhileItMixes(FMOD_OUTPUTTYPE_SDL);
    if (before == nullptr)
        unsetenv("SDL_AUDIODRIVER");
}
} // namespace

namespace
{
// A mono 16-bit WAV of `frames` frames of a quarter-scale square.
std::vector<unsigned char> SquareWav(uint32_t frames)
{
    std::vector<unsigned char> wav{'R',  'I',  'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V',  'E',  'f', 'm',
                                   't',  ' ',  16,  0,   0, 0, 1,  0, 1,   0,   0x44, 0xAC, 0,   0,
                                   0x88, 0x58, 1,   0,   2, 0, 16, 0, 'd', 'a', 't',  'a'};
    uint32_t bytes = frames * 2;
    for (int i = 0; i < 4; ++i)
        wav.push_back(static_cast<unsigned char>(bytes >> (8 * i)));
    for (uint32_t i = 0; i < frames; ++i)
    {
        int16_t v = (i / 50) % 2 == 0 ? 8192 : -8192;
        wav.push_back(static_cast<unsigned char>(v & 0xFF));
        wav.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    }
    uint32_t riff = uint32_t(wav.size() - 8);
    std::memcpy(wav.data() + 4, &riff, 4);
    return wav;
}

TEST(SoundKitThreadedTest, NonBlockingOpensOnARealTimeOutputCompleteOnTheLoaderThread)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    ASSERT_EQ(system->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    std::vector<unsigned char> wav = SquareWav(44100);
    FMOD_CREATESOUNDEXINFO info;
    info.length = static_cast<unsigned int>(wav.size());
    const char* bytes = reinterpret_cast<const char*>(wav.data());
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(bytes, FMOD_OPENMEMORY | FMOD_NONBLOCKING, &info, &sound), FMOD_OK);
    // Released while queued or while filling: the loader must let go of them first.
    for (int i = 0; i < 8; ++i)
    {
        Sound* dropped = nullptr;
        ASSERT_EQ(system->createSound(bytes, FMOD_OPENMEMORY | FMOD_NONBLOCKING, &info, &dropped), FMOD_OK);
        EXPECT_EQ(dropped->release(), FMOD_OK);
    }
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // No update is called: the open completes by itself.
    while (state == FMOD_OPENSTATE_LOADING && std::chrono::steady_clock::now() < until)
    {
        ASSERT_EQ(sound->getOpenState(&state, nullptr, nullptr, nullptr), FMOD_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(state, FMOD_OPENSTATE_READY);
    unsigned int length = 0;
    ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_EQ(length, 44100u);
    // Closing with opens still queued stops the loader before the sounds go.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(system->createSound(bytes, FMOD_OPENMEMORY | FMOD_NONBLOCKING, &info, &sound), FMOD_OK);
    EXPECT_EQ(system->release(), FMOD_OK);
}
} // namespace
