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
