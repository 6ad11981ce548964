/*
 * Runs native audio effect definitions through the kit: a test fills in a definition, a wrapper
 * made from it creates kit units, and those are mixed or queried. The callbacks report through
 * static fields, which the fixture clears before a test. Wrappers placed in the fixture's vector
 * are destroyed in its TearDown, ahead of the base fixture's. The registry test gets its wrappers
 * from a registered plugin instead of creating them itself, so there a refresh decides which ones
 * stay in the vector.
 */
#include "Runtime/Audio/AudioEffectWrapper.h"
#include "Runtime/Audio/AudioPluginRegistry.h"
#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"

#include <gtest/gtest.h>

using namespace skit;

namespace
{
constexpr unsigned int kBlock = 512;

// Starts from a zeroed definition, so the callbacks are null and there are no parameters until a
// test sets them; snprintf cuts a name that is too long and still terminates it.
AudioEffectDefinition Definition(const char* name)
{
    AudioEffectDefinition d{};
    d.structSize = sizeof(AudioEffectDefinition);
    d.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    std::snprintf(d.name, sizeof(d.name), "%s", name);
    return d;
}

// The callbacks are plain function pointers and cannot capture anything, so what they observe goes
// into statics.
struct Seen
{
    static inline std::vector<float> sideChain;
    static inline int releases = 0;
    static int32_t Process(AudioEffectState* state, float*, float*, uint32_t length, int32_t channels,
                           int32_t)
    {
        // Copied before the write below, so the record holds what the callback was handed. The
        // length is in frames: 512 frames of 2 channels make 1024 floats.
        sideChain.assign(state->sideChainBuffer, state->sideChainBuffer + length * uint32_t(channels));
        state->sideChainBuffer[7] = 2.0f; // as a source feeding the target in this block would
        return 0;
    }
    static int32_t Release(AudioEffectState*)
    {
        ++releases;
        return 0;
    }
    // A result other than 0 from the create callback makes CreateDSP return null.
    static int32_t Fail(AudioEffectState*) { return 1; }
};

// The host record and the plugin registry are process-wide: each test leaves them as it found them.
class AudioEffectTest : public SoundKitTest
{
protected:
    void SetUp() override
    {
        SoundKitTest::SetUp();
        Seen::sideChain.clear();
        Seen::releases = 0;
    }
    // Runs also when the test has already unregistered the plugin or never registered it.
    void TearDown() override
    {
        for (AudioEffectWrapper* wrapper : wrappers)
            AudioEffectWrapper::Destroy(wrapper);
        UnregisterAudioPlugin("test plugin");
        // The side-chain test leaves the clock at up to 6 * 512 = 3072, which a later test would
        // otherwise start from.
        GetAudioHostRecord().dspClock = 0;
        SoundKitTest::TearDown();
    }

    // Wrappers listed here belong to the fixture; a pointer left in after its wrapper was
    // destroyed would be destroyed again in TearDown.
    std::vector<AudioEffectWrapper*> wrappers;
};

// With no callbacks set, reset and the parameter calls still succeed, and the mixed block must
// equal the sine as if the unit were not in the chain.
TEST_F(AudioEffectTest, ADefinitionWithoutFunctionsMakesAUnitThatPassesTheKitsBlock)
{
    AudioEffectParameterDefinition gain{"Gain", "dB", "gain", -10.0f, 10.0f, 1.0f, 1.0f, 1.0f, 0};
    AudioEffectDefinition definition = Definition("Nothing");
    definition.numParameters = 1;
    definition.parameters = &gain;
    wrappers.push_back(AudioEffectWrapper::Create(definition, false));
    DSP* unit = wrappers.back()->CreateDSP(system, nullptr, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->reset(), FMOD_OK);
    EXPECT_EQ(unit->setParameter(0, 2.0f), FMOD_OK);
    float value = 0;
    // Only the result is checked here, not the value that comes back.
    EXPECT_EQ(unit->getParameter(0, &value, nullptr, 0), FMOD_OK);
    ASSERT_EQ(master->addDSP(unit, nullptr), FMOD_OK);
    Play(SineSound(44100));
    ASSERT_EQ(system->mixManual(kBlock), FMOD_OK);
    WavSamples out = Mixed();
    // Frames 0, 17, ... 510 are compared, at index 2 * i for the left channel of the stereo
    // output.
    for (size_t i = 0; i < kBlock; i += 17)
        ASSERT_NEAR(out.samples[2 * i], Sine(i), 1e-6);
    char name[32];
    unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "Nothing");
    EXPECT_EQ(unit->release(), FMOD_OK);
}

// The host's clock tells the unit whether its blocks follow each other. If they do, the buffer is
// cleared after the callback, ready for the next block; after a gap it is cleared before the
// callback instead.
TEST_F(AudioEffectTest, ASideChainTargetAfterAGapSeesAZeroedBuffer)
{
    AudioEffectDefinition definition = Definition("Ducker");
    definition.flags = AudioEffectDefinition::kSideChainTarget;
    definition.process = Seen::Process;
    wrappers.push_back(AudioEffectWrapper::Create(definition, false));
    std::vector<float> sideChain(kBlock * 2, 1.0f);
    DSP* unit = wrappers.back()->CreateDSP(system, sideChain.data(), nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(master->addDSP(unit, nullptr), FMOD_OK);
    struct Step
    {
        unsigned long long clock;
        // Both are the float at index 7: what the callback found and what the buffer holds after
        // the mix. Clocks 512 and 1024 are one block apart, so 1 is seen and the callback's 2 is
        // cleared to 0. Clock 2560 is three blocks after 1024, so 0 is seen and the 2 stays. Clock
        // 3072 follows directly again.
        float seen, after;
    } steps[] = {
        {kBlock, 1.0f, 0.0f}, {2 * kBlock, 1.0f, 0.0f}, {5 * kBlock, 0.0f, 2.0f}, {6 * kBlock, 1.0f, 0.0f}};
    for (const Step& step : steps)
    {
        // Refilled for each step, so that a clear before the callback shows as 1 turning to 0 and
        // one after it as 2 turning to 0.
        std::fill(sideChain.begin(), sideChain.end(), 1.0f);
        GetAudioHostRecord().dspClock = step.clock;
        ASSERT_EQ(system->mixManual(kBlock), FMOD_OK);
        ASSERT_EQ(Seen::sideChain.size(), sideChain.size());
        EXPECT_EQ(Seen::sideChain[7], step.seen) << step.clock;
        // After a gap the buffer is cleared before the block only: what came in during it is kept.
        EXPECT_EQ(sideChain[7], step.after) << step.clock;
    }
    EXPECT_EQ(unit->release(), FMOD_OK);
}

// At namespace scope because the provider is a plain function handing out pointers to it, which
// must stay valid between refreshes.
AudioEffectDefinition g_Provided = Definition("Provided");
AudioEffectDefinition* g_ProvidedList[] = {&g_Provided};
int Provide(AudioEffectDefinition*** definitions)
{
    *definitions = g_ProvidedList;
    return 1;
}

// The same vector goes through every refresh, which compares it with the registered plugins:
// unchanged ones keep their wrapper, and removed ones lose it.
TEST_F(AudioEffectTest, ARegistryRefreshKeepsProvidedEffectsAndDropsRemovedOnesWithTheirUnits)
{
    g_Provided.release = Seen::Release;
    RegisterAudioPlugin("test plugin", Provide);
    ASSERT_EQ(GetRegisteredAudioEffects(wrappers, true), 0u) << "audio disabled";
    EXPECT_TRUE(wrappers.empty());
    ASSERT_EQ(GetRegisteredAudioEffects(wrappers, false), 1u);
    AudioEffectWrapper* wrapper = wrappers[0];
    // The two units are never released by the test, so the two releases counted at the end come
    // from dropping the wrapper.
    ASSERT_NE(wrapper->CreateDSP(system, nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(wrapper->CreateDSP(system, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(wrapper->GetInstanceCount(), 2u);
    ASSERT_EQ(GetRegisteredAudioEffects(wrappers, false), 1u);
    EXPECT_EQ(wrappers[0], wrapper) << "a plugin that stays keeps its wrapper";
    EXPECT_EQ(Seen::releases, 0);
    UnregisterAudioPlugin("test plugin");
    ASSERT_EQ(GetRegisteredAudioEffects(wrappers, false), 0u);
    EXPECT_EQ(Seen::releases, 2) << "the removed plugin's units are released";
    // The definition outlives the test, so its callback is taken out again.
    g_Provided.release = nullptr;
}

TEST_F(AudioEffectTest, KitParameterNamesKeepSixteenCharactersAndAFailedCreateLeavesNoState)
{
    AudioEffectParameterDefinition p{};
    // Takes the first 16 of 20 characters and no terminator, so code reading this name must stop
    // by length.
    std::memcpy(p.name, "TwentyCharacterName!", 16);
    std::memcpy(p.unit, "Hz", 3);
    p.max = 1.0f;
    AudioEffectDefinition definition = Definition("Named");
    definition.numParameters = 1;
    definition.parameters = &p;
    // With this flag CreateDSP hands back spatializer data through its last argument.
    definition.flags = AudioEffectDefinition::kSpatializer;
    wrappers.push_back(AudioEffectWrapper::Create(definition, true));
    const FMOD_DSP_DESCRIPTION& kit = wrappers.back()->GetKitDescription();
    ASSERT_EQ(kit.numparameters, 1);
    EXPECT_EQ(std::string(kit.paramdesc[0].name, 16), "TwentyCharacterN");
    AudioSpatializerData* spatial = nullptr;
    DSP* unit = wrappers.back()->CreateDSP(system, nullptr, nullptr, &spatial);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(spatial, nullptr);
    // Element 5 = 1 * 4 + 1 lies on the diagonal of a 4x4 matrix, where an identity holds 1.
    EXPECT_EQ(spatial->listenerMatrix[5], 1.0f);
    // One byte more than the 16 characters, zeroed, so the name is terminated even if all 16 are
    // written.
    char name[17] = {};
    ASSERT_EQ(unit->getParameterInfo(0, name, nullptr, nullptr, 0, nullptr, nullptr), FMOD_OK);
    EXPECT_STREQ(name, "TwentyCharacterN");

    // A unit whose create callback fails must not stay counted as an instance of its wrapper.
    AudioEffectDefinition failing = Definition("Failing");
    failing.create = Seen::Fail;
    wrappers.push_back(AudioEffectWrapper::Create(failing, true));
    EXPECT_EQ(wrappers.back()->CreateDSP(system, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(wrappers.back()->GetInstanceCount(), 0u);
}
} // namespace
