#include "Runtime/Audio/AudioEffectWrapper.h"
#include "Runtime/Audio/AudioHostRecord.h"
#include "Runtime/Audio/mixer/MixerEffectUnits.h"
#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace skit;

namespace
{
FMOD_RESULT Constant(Sound*, void* data, unsigned int bytes)
{
    auto* out = static_cast<float*>(data);
    for (unsigned int i = 0; i < bytes / 4; ++i)
        out[i] = 0.5f;
    return FMOD_OK;
}

// A kit on the manual output (stereo, or mono when asked) playing a looping constant 0.5 into its master
// group, where the units under test sit; the wrappers go at the end.
class MixerEffectUnitTest : public SoundKitTest
{
protected:
    void SetUp() override {}
    void TearDown() override
    {
        for (AudioEffectWrapper* wrapper : wrappers)
            AudioEffectWrapper::Destroy(wrapper);
        GetAudioHostRecord().dspClock = 0;
        GetAudioHostRecord().sampleRate = 0;
        Stop();
    }

    void Begin(bool mono)
    {
        wav = testing::TempDir() + "orvel-mixer-units-" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
        ASSERT_EQ(System_Create(&system), FMOD_OK);
        ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_MANUAL), FMOD_OK);
        ASSERT_EQ(system->setManualOutputFile(wav.c_str()), FMOD_OK);
        if (mono)
        {
            ASSERT_EQ(system->setSpeakerMode(FMOD_SPEAKERMODE_MONO), FMOD_OK);
        }
        ASSERT_EQ(system->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
        GetAudioHostRecord().sampleRate = 44100;
        GetAudioHostRecord().dspClock = 0;
        FMOD_CREATESOUNDEXINFO info = UserSoundInfo(44100, Constant);
        Sound* sound = nullptr;
        ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER | FMOD_LOOP_NORMAL, &info, &sound), FMOD_OK);
        Play(sound);
    }

    DSP* Unit(const AudioEffectDefinition& definition, float* sideChain, void* effectData = nullptr)
    {
        wrappers.push_back(AudioEffectWrapper::Create(definition, false));
        DSP* unit = wrappers.back()->CreateDSP(system, sideChain, effectData, nullptr);
        EXPECT_NE(unit, nullptr);
        if (unit != nullptr)
        {
            EXPECT_EQ(master->addDSP(unit, nullptr), FMOD_OK);
        }
        return unit;
    }

    static AudioEffectState* StateOf(DSP* unit)
    {
        void* user = nullptr;
        EXPECT_EQ(unit->getUserData(&user), FMOD_OK);
        return static_cast<AudioEffectState*>(user);
    }

    // Mixes one block with the DSP clock advanced by it, so the adapter sees consecutive blocks.
    WavSamples Block(unsigned int frames)
    {
        GetAudioHostRecord().dspClock = GetAudioHostRecord().dspClock.load() + frames;
        EXPECT_EQ(system->mixManual(frames), FMOD_OK);
        return Mixed();
    }

    std::vector<AudioEffectWrapper*> wrappers;
};

struct DuckSettings
{
    const char* name;
    float threshold, ratio, attack, release, makeUp, knee, mix;
    float sideChain;     // the detector's constant signal
    float expectedGain;  // settled
    float expectedFirst; // the first sample's gain
};

// Duck Volume through the adapter: settled gains, the attack, and the meters.
TEST_F(MixerEffectUnitTest, DuckVolumeSettlesAtTheCompressorsGain)
{
    const float ducked = std::pow(10.0f, -0.25f); // r = 10, P = -0.25
    const DuckSettings cases[] = {
        {"silent side-chain", -10, 2, 0.1f, 0.3f, 0, 10, 1, 0.0f, 1.0f, 1.0f},
        {"ducked by the side-chain", -10, 2, 0, 0, 0, 0, 1, 1.0f, ducked, ducked},
        {"make-up +6 dB on silence", -10, 2, 0.1f, 0.3f, 6, 10, 1, 0.0f, std::pow(10.0f, 0.3f),
         std::pow(10.0f, 0.3f)},
        // The input's 0.25 of power is 2.5 times the threshold's.
        {"detector on the input only", -10, 2, 0, 0, 0, 0, 0, 1.0f, std::pow(2.5f, -0.25f),
         std::pow(2.5f, -0.25f)},
    };
    for (const DuckSettings& c : cases)
    {
        Begin(false);
        std::vector<float> sideChain(2 * 1024, 0.0f);
        DSP* duck = Unit(GetDuckVolumeDefinition(), sideChain.data());
        ASSERT_NE(duck, nullptr) << c.name;
        const float values[] = {c.threshold, c.ratio, c.attack, c.release, c.makeUp, c.knee, c.mix};
        for (int i = 0; i < 7; ++i)
            ASSERT_EQ(duck->setParameter(i, values[i]), FMOD_OK) << c.name << " " << i;
        WavSamples out;
        for (int block = 0; block < 4; ++block)
        {
            std::fill(sideChain.begin(), sideChain.end(), c.sideChain);
            out = Block(1024);
        }
        ASSERT_EQ(out.Frames(), 4096u) << c.name;
        EXPECT_NEAR(out.samples[0], 0.5f * c.expectedFirst, 1e-4f) << c.name;
        EXPECT_NEAR(out.samples.back(), 0.5f * c.expectedGain, 1e-4f) << c.name;
        float meters[2] = {0, 0};
        AudioEffectState* state = StateOf(duck);
        ASSERT_EQ(GetDuckVolumeDefinition().getFloatBuffer(state, "Meters", meters, 2), 0);
        EXPECT_NEAR(meters[1], 20.0f * std::log10(c.expectedGain), 1e-3f)
            << c.name << ": the gain meter in dB";
        for (AudioEffectWrapper* wrapper : wrappers)
            AudioEffectWrapper::Destroy(wrapper);
        wrappers.clear();
        Stop();
    }
}

// Parameters outside the seven are ignored, and the meters write no more floats than the caller has room
// for (a buffer of one float is not overrun).
TEST_F(MixerEffectUnitTest, DuckVolumeIgnoresUnknownParametersAndKeepsToTheMeterBuffer)
{
    Begin(false);
    std::vector<float> sideChain(2 * 1024, 0.0f);
    DSP* duck = Unit(GetDuckVolumeDefinition(), sideChain.data());
    ASSERT_NE(duck, nullptr);
    AudioEffectState* state = StateOf(duck);
    ASSERT_NE(state->effectData, nullptr);
    DuckVolumeData before;
    std::memcpy(&before, state->effectData, sizeof(before));
    for (int32_t index : {7, -1, 100})
        EXPECT_EQ(GetDuckVolumeDefinition().setFloatParameter(state, index, 5.0f), 0) << index;
    EXPECT_EQ(std::memcmp(&before, state->effectData, sizeof(before)), 0);
    EXPECT_EQ(GetDuckVolumeDefinition().setFloatParameter(state, 1, 4.0f), 0);
    EXPECT_EQ(static_cast<DuckVolumeData*>(state->effectData)->ratio, 4.0f);
    ASSERT_EQ(duck->setParameter(4, 0.0f), FMOD_OK);
    Block(256);
    float meters[3] = {7.0f, 7.0f, 7.0f};
    EXPECT_EQ(GetDuckVolumeDefinition().getFloatBuffer(state, "Meters", meters, 1), 0);
    EXPECT_NE(meters[0], 7.0f);
    EXPECT_EQ(meters[1], 7.0f) << "one float asked for, one written";
    EXPECT_EQ(GetDuckVolumeDefinition().getFloatBuffer(state, "Meters", meters, 0), 0);
    EXPECT_EQ(GetDuckVolumeDefinition().getFloatBuffer(state, "Meters", nullptr, 2), 0);
}

// A send ramps its level over the block into the receive's buffer, which the receive adds once: the
// adapter clears it after the block.
TEST_F(MixerEffectUnitTest, ASendRampsIntoTheReceiveWhichHearsItOnce)
{
    Begin(true);
    std::vector<float> sideChain(1024, 0.0f);
    MixerSendLevel level;
    level.target = 1.0f;
    // Each unit goes to the chain's head: the send runs first, then the receive.
    Unit(GetSendDefinition(), sideChain.data(), &level);
    Unit(GetReceiveDefinition(), sideChain.data());
    WavSamples out = Block(4);
    ASSERT_EQ(out.channels, 1);
    ASSERT_EQ(out.Frames(), 4u);
    const float added[] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(out.samples[i], 0.5f + 0.5f * added[i], 1e-6f) << i;
    EXPECT_FLOAT_EQ(level.current, 1.0f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(sideChain[i], 0.0f) << "cleared after the receive's block";
    out = Block(4);
    for (size_t i = 4; i < 8; ++i)
        EXPECT_NEAR(out.samples[i], 1.0f, 1e-6f) << "the full level, carried once, " << i;
}
} // namespace
