/*
 * Checks how channel groups, DSP units and 3D settings change a voice on its way to the output.
 * Each test builds a small graph on the fixture's system, mixes blocks of 512 frames and compares
 * single output frames with the sine times the expected gain. Blocks add up in one file, so frame
 * n of the third block is read at 2 * kBlock + n, and the source position is carried along with
 * it. The callbacks are plain functions, so what they record sits in statics that a test resets
 * before it relies on them.
 */
#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"

#include <gtest/gtest.h>

using namespace skit;

namespace
{
constexpr unsigned int kBlock = 512;

// Expects the output block to be filled with the input beforehand, then writes twice the input, so
// a unit that ran is told from one that was passed over by its gain of 2.
FMOD_RESULT Double(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int inchannels,
                   int outchannels)
{
    EXPECT_EQ(inchannels, outchannels);
    for (unsigned int i = 0; i < length * unsigned(inchannels); ++i)
    {
        EXPECT_EQ(out[i], in[i]) << "the output block holds the input when called";
        out[i] = 2.0f * in[i];
    }
    return FMOD_OK;
}

// Ignores its input and writes a constant, which makes the unit a source of its own that a channel
// can play.
FMOD_RESULT Quarter(FMOD_DSP_STATE*, float*, float* out, unsigned int length, int channels, int)
{
    for (unsigned int i = 0; i < length * unsigned(channels); ++i)
        out[i] = 0.25f;
    return FMOD_OK;
}

FMOD_DSP_DESCRIPTION Description(FMOD_DSP_READCALLBACK read)
{
    // Zeroed first, so every callback and parameter field a test does not set stays null or 0.
    FMOD_DSP_DESCRIPTION d{};
    std::snprintf(d.name, sizeof(d.name), "%s", "Test Unit");
    d.version = 7;
    d.read = read;
    return d;
}

class SoundKitGraphTest : public SoundKitTest
{
protected:
    float MixedAt(size_t frame, int side = 0)
    {
        // The file is interleaved stereo, so side 0 is left and side 1 right. The frame counts
        // from the start of the system and must already have been mixed.
        WavSamples out = Mixed();
        return out.samples[2 * frame + size_t(side)];
    }

    void MixBlock() { ASSERT_EQ(system->mixManual(kBlock), FMOD_OK); }
};

TEST_F(SoundKitGraphTest, GroupsScaleMuteAndPitchWhatTheyHold)
{
    ChannelGroup* outer = nullptr;
    ChannelGroup* inner = nullptr;
    ASSERT_EQ(system->createChannelGroup("outer", &outer), FMOD_OK);
    ASSERT_EQ(system->createChannelGroup("inner", &inner), FMOD_OK);
    ASSERT_EQ(outer->addGroup(inner), FMOD_OK);
    // outer already holds inner, so the reverse link would make each the other's ancestor.
    EXPECT_EQ(inner->addGroup(outer), FMOD_ERR_INVALID_PARAM) << "no cycles";
    ChannelGroup* parent = nullptr;
    ASSERT_EQ(inner->getParentGroup(&parent), FMOD_OK);
    EXPECT_EQ(parent, outer);
    Channel* channel = Play(SineSound(44100));
    ASSERT_EQ(channel->setChannelGroup(inner), FMOD_OK);
    ASSERT_EQ(outer->setVolume(0.5f), FMOD_OK);
    ASSERT_EQ(inner->setVolume(0.5f), FMOD_OK);
    MixBlock();
    // The gains of both groups multiply: 0.5 x 0.5 = 0.25.
    EXPECT_NEAR(MixedAt(100), 0.25f * Sine(100), 1e-6);
    ASSERT_EQ(outer->setMute(true), FMOD_OK);
    MixBlock();
    EXPECT_EQ(MixedAt(kBlock + 100), 0.0f);
    ASSERT_EQ(outer->setMute(false), FMOD_OK);
    ASSERT_EQ(inner->setVolume(1.0f), FMOD_OK);
    ASSERT_EQ(outer->setVolume(1.0f), FMOD_OK);
    // Set on the outer group, yet it must reach a channel held by the inner one.
    ASSERT_EQ(outer->setPitch(2.0f), FMOD_OK);
    MixBlock();
    // The muted block still used up source frames: after two blocks the voice stands at 1024, and
    // 10 output frames at double pitch take it to 1044, which is 2 * kBlock + 20.
    EXPECT_NEAR(MixedAt(2 * kBlock + 10), Sine(2 * kBlock + 20), 1e-6);
    ASSERT_EQ(inner->release(), FMOD_OK);
    ChannelGroup* now = nullptr;
    ASSERT_EQ(channel->getChannelGroup(&now), FMOD_OK);
    EXPECT_EQ(now, master) << "a released group's channels move to the master";
}

TEST_F(SoundKitGraphTest, AnAddedUnitReadsItsInputAndBypassAndActiveChangeWhatPasses)
{
    DSP* unit = nullptr;
    FMOD_DSP_DESCRIPTION d = Description(Double);
    ASSERT_EQ(system->createDSP(&d, &unit), FMOD_OK);
    // The added unit becomes the head of the group and takes what was there before as its one
    // input.
    ASSERT_EQ(master->addDSP(unit, nullptr), FMOD_OK);
    DSP* head = nullptr;
    ASSERT_EQ(master->getDSPHead(&head), FMOD_OK);
    EXPECT_EQ(head, unit);
    int inputs = 0;
    ASSERT_EQ(unit->getNumInputs(&inputs), FMOD_OK);
    EXPECT_EQ(inputs, 1);
    Play(SineSound(44100));
    MixBlock();
    EXPECT_NEAR(MixedAt(50), 2.0f * Sine(50), 1e-6);
    ASSERT_EQ(unit->setBypass(true), FMOD_OK);
    MixBlock();
    EXPECT_NEAR(MixedAt(kBlock + 50), Sine(kBlock + 50), 1e-6);
    ASSERT_EQ(unit->setBypass(false), FMOD_OK);
    // Inactive is not the same as bypassed: a bypassed unit hands its input through unchanged,
    // while an inactive one yields silence, along with everything that feeds it.
    ASSERT_EQ(unit->setActive(false), FMOD_OK);
    MixBlock();
    EXPECT_EQ(MixedAt(2 * kBlock + 50), 0.0f);
    ASSERT_EQ(unit->setActive(true), FMOD_OK);
    // Takes the unit out of the graph but does not destroy it; getInfo still answers below and
    // release is a separate step.
    ASSERT_EQ(unit->remove(), FMOD_OK);
    ASSERT_EQ(master->getDSPHead(&head), FMOD_OK);
    EXPECT_NE(head, unit);
    MixBlock();
    // The voice kept advancing through the silent block, so the fourth block carries on at source
    // frame 3 * kBlock.
    EXPECT_NEAR(MixedAt(3 * kBlock + 50), Sine(3 * kBlock + 50), 1e-6);
    char name[32] = {};
    unsigned int version = 0;
    ASSERT_EQ(unit->getInfo(name, &version, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_STREQ(name, "Test Unit");
    EXPECT_EQ(version, 7u);
    EXPECT_EQ(unit->release(), FMOD_OK);
}

namespace
{
int g_Reads = 0;
int g_ReadsAfterRelease = 0;

FMOD_RESULT CountRead(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int channels, int)
{
    // Counts a call and leaves the work to Double, giving the one channel count twice because
    // Double expects both to agree.
    ++g_Reads;
    return Double(state, in, out, length, channels, channels);
}

// Mixes a block from inside the release callback: a unit being released must be out of the graph.
FMOD_RESULT MixWhileReleasing(FMOD_DSP_STATE* state)
{
    System* owner = nullptr;
    EXPECT_EQ(state->instance->getSystemObject(&owner), FMOD_OK);
    // Only the reads made during this nested mix count, so the earlier total is taken off.
    int before = g_Reads;
    EXPECT_EQ(owner->mixManual(kBlock), FMOD_OK);
    g_ReadsAfterRelease = g_Reads - before;
    return FMOD_OK;
}
} // namespace

TEST_F(SoundKitGraphTest, AReleasedUnitLeavesTheGraphBeforeItsReleaseCallbackRuns)
{
    g_Reads = 0;
    // Starts at -1 so that a release callback that never ran cannot pass for one that saw 0 reads.
    g_ReadsAfterRelease = -1;
    DSP* unit = nullptr;
    FMOD_DSP_DESCRIPTION d = Description(CountRead);
    d.release = MixWhileReleasing;
    ASSERT_EQ(system->createDSP(&d, &unit), FMOD_OK);
    ASSERT_EQ(master->addDSP(unit, nullptr), FMOD_OK);
    Play(SineSound(44100));
    MixBlock();
    EXPECT_EQ(g_Reads, 1);
    ASSERT_EQ(unit->release(), FMOD_OK);
    EXPECT_EQ(g_ReadsAfterRelease, 0) << "the mixer read a unit whose release had begun";
    DSP* head = nullptr;
    ASSERT_EQ(master->getDSPHead(&head), FMOD_OK);
    EXPECT_NE(head, unit);
    // This second block was mixed inside the release callback; the test itself mixed just one.
    EXPECT_NEAR(MixedAt(kBlock + 50), Sine(kBlock + 50), 1e-6) << "the group plays on without the unit";
}

TEST_F(SoundKitGraphTest, AUnitWithoutCallbacksPassesItsInputAndConnectionsScaleIt)
{
    DSP* unit = nullptr;
    FMOD_DSP_DESCRIPTION d = Description(nullptr);
    ASSERT_EQ(system->createDSP(&d, &unit), FMOD_OK);
    ASSERT_EQ(master->addDSP(unit, nullptr), FMOD_OK);
    DSPConnection* connection = nullptr;
    ASSERT_EQ(unit->getInput(0, nullptr, &connection), FMOD_OK);
    // Scales what flows from the input into the unit; as the unit has no read callback, the 0.5 is
    // all that changes the sine.
    ASSERT_EQ(connection->setMix(0.5f), FMOD_OK);
    Play(SineSound(44100));
    MixBlock();
    EXPECT_NEAR(MixedAt(77), 0.5f * Sine(77), 1e-6);
    DSP* mixer = nullptr;
    ASSERT_EQ(system->createDSPByType(FMOD_DSP_TYPE_MIXER, &mixer), FMOD_OK);
    EXPECT_EQ(system->createDSPByType(FMOD_DSP_TYPE(2), &mixer), FMOD_ERR_UNSUPPORTED);
}

TEST_F(SoundKitGraphTest, PlayDSPMixesTheUnitsOutputAtTheChannelsVolume)
{
    DSP* unit = nullptr;
    FMOD_DSP_DESCRIPTION d = Description(Quarter);
    ASSERT_EQ(system->createDSP(&d, &unit), FMOD_OK);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playDSP(FMOD_CHANNEL_FREE, unit, false, &channel), FMOD_OK);
    ASSERT_EQ(channel->setVolume(0.5f), FMOD_OK);
    MixBlock();
    // 0.25 from the unit times the channel's 0.5 is 0.125, read on the right side.
    EXPECT_FLOAT_EQ(MixedAt(3, 1), 0.125f);
}

// Holds one value for every unit, since the callbacks look at neither the state nor the index.
struct Parameters
{
    static inline float last = 0;
    static FMOD_RESULT Set(FMOD_DSP_STATE*, int, float value)
    {
        last = value;
        return FMOD_OK;
    }
    static FMOD_RESULT Get(FMOD_DSP_STATE*, int, float* value, char* text)
    {
        *value = last;
        std::snprintf(text, 32, "%.1f dB", double(last));
        return FMOD_OK;
    }
};

TEST_F(SoundKitGraphTest, ParametersGoThroughTheCallbacksWithinTheirRange)
{
    // The range runs from -80 to 10, which is why -6 is taken and 11 refused.
    FMOD_DSP_PARAMETERDESC gain{-80.0f, 10.0f, 0.0f, "Gain", "dB", "the gain"};
    FMOD_DSP_DESCRIPTION d = Description(nullptr);
    d.numparameters = 1;
    d.paramdesc = &gain;
    d.setparameter = Parameters::Set;
    d.getparameter = Parameters::Get;
    DSP* unit = nullptr;
    ASSERT_EQ(system->createDSP(&d, &unit), FMOD_OK);
    ASSERT_EQ(unit->setParameter(0, -6.0f), FMOD_OK);
    EXPECT_EQ(unit->setParameter(0, 11.0f), FMOD_ERR_INVALID_PARAM);
    // With one parameter, 0 is the only valid index. The -6 read back below shows that neither
    // refused call got as far as Set.
    EXPECT_EQ(unit->setParameter(1, 0.0f), FMOD_ERR_INVALID_PARAM);
    float value = 0;
    char text[16];
    ASSERT_EQ(unit->getParameter(0, &value, text, sizeof(text)), FMOD_OK);
    EXPECT_EQ(value, -6.0f);
    EXPECT_STREQ(text, "-6.0 dB");
    void* user = nullptr;
    ASSERT_EQ(unit->setUserData(&value), FMOD_OK);
    ASSERT_EQ(unit->getUserData(&user), FMOD_OK);
    EXPECT_EQ(user, &value);
}

// Answers a constant gain whatever the distance and counts how often it was asked.
struct Rolloff
{
    static inline int calls = 0;
    static float Half(FMOD_CHANNEL*, float)
    {
        ++calls;
        return 0.5f;
    }
};

// On the manual output a voice is asked before its first block (it may have started after the last update);
// after that only updates ask, and their answer holds from the next block.
TEST_F(SoundKitGraphTest, TheRolloffCallbackIsAskedBeforeAVoicesFirstBlockAndInEveryUpdate)
{
    Rolloff::calls = 0;
    ASSERT_EQ(system->set3DRolloffCallback(Rolloff::Half), FMOD_OK);
    Play(SineSound(44100, FMOD_3D));
    MixBlock();
    EXPECT_EQ(Rolloff::calls, 1);
    EXPECT_NEAR(MixedAt(9), 0.5f * Sine(9), 1e-6);
    MixBlock();
    EXPECT_EQ(Rolloff::calls, 1) << "an answered voice waits for the update";
    ASSERT_EQ(system->update(), FMOD_OK);
    EXPECT_EQ(Rolloff::calls, 2);
    MixBlock();
    // The answer is again 0.5, so the level holds across the update.
    EXPECT_NEAR(MixedAt(2 * kBlock + 9), 0.5f * Sine(2 * kBlock + 9), 1e-6);
}

// Updates ask for the 3D voices still playing and the count is theirs and the 2D ones': not a 2D voice, a
// stopped one, one that ended in a block, or a voice started again in the slot of an ended one until it
// plays.
TEST_F(SoundKitGraphTest, UpdatesAskTheRolloffOfPlayingThreeDVoicesOnly)
{
    Rolloff::calls = 0;
    ASSERT_EQ(system->set3DRolloffCallback(Rolloff::Half), FMOD_OK);
    Play(SineSound(44100, FMOD_3D));
    Play(SineSound(44100));
    Channel* stopped = Play(SineSound(44100, FMOD_3D));
    // Lasts 256 frames, half a block: it is asked for its rolloff before it starts, and has ended
    // by the time the block is done.
    Play(SineSound(kBlock / 2, FMOD_3D));
    int playing = 0;
    ASSERT_EQ(system->getChannelsPlaying(&playing), FMOD_OK);
    EXPECT_EQ(playing, 4);
    ASSERT_EQ(stopped->stop(), FMOD_OK);
    MixBlock();
    // Of the four voices started, the long and the short 3D ones are asked; the 2D one and the
    // stopped one are not.
    EXPECT_EQ(Rolloff::calls, 2) << "the two 3D voices playing, before their first block";
    ASSERT_EQ(system->getChannelsPlaying(&playing), FMOD_OK);
    EXPECT_EQ(playing, 2) << "the short voice ended in the block";
    Rolloff::calls = 0;
    ASSERT_EQ(system->update(), FMOD_OK);
    EXPECT_EQ(Rolloff::calls, 1);
    Play(SineSound(44100, FMOD_3D));
    ASSERT_EQ(system->getChannelsPlaying(&playing), FMOD_OK);
    EXPECT_EQ(playing, 3);
    ASSERT_EQ(system->update(), FMOD_OK);
    // The earlier update asked once for the long 3D voice; this one asks for it and for the voice
    // just started, 1 + 2 = 3.
    EXPECT_EQ(Rolloff::calls, 3);
}

// A 3D voice 4 ahead of the listener, attenuated to a quarter by the callback or by the kit's own
// logarithmic rolloff from 1: its 3D pan level takes it from unattenuated (2D) to attenuated in full.
TEST_F(SoundKitGraphTest, TheThreeDPanLevelBlendsTheDistanceAttenuation)
{
    struct Case
    {
        bool callback;
        float level, gain;
    };
    // The gain is 1 + level x (0.25 - 1), so level 0.5 gives 0.625. Without the callback the
    // quarter comes from the minimum distance over the actual one, 1 / 4.
    const Case cases[] = {{true, 0.0f, 1.0f},  {true, 0.5f, 0.625f},  {true, 1.0f, 0.25f},
                          {false, 0.0f, 1.0f}, {false, 0.5f, 0.625f}, {false, 1.0f, 0.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "callback " << c.callback << " level " << c.level);
        // A new system for each case drops the previous callback and voice and starts the file
        // again, so frame 9 is the sine's frame 9 each time.
        Stop();
        Start();
        if (c.callback)
        {
            ASSERT_EQ(system->set3DRolloffCallback([](FMOD_CHANNEL*, float) -> float { return 0.25f; }),
                      FMOD_OK);
        }
        Channel* channel = Play(SineSound(44100, FMOD_3D));
        // Straight ahead, so both sides must be equal and the gain is all that is tested.
        FMOD_VECTOR ahead{0, 0, 4};
        ASSERT_EQ(channel->set3DAttributes(&ahead, nullptr), FMOD_OK);
        ASSERT_EQ(channel->set3DMinMaxDistance(1, 100), FMOD_OK);
        ASSERT_EQ(channel->set3DPanLevel(c.level), FMOD_OK);
        MixBlock();
        for (int side = 0; side < 2; ++side)
            EXPECT_NEAR(MixedAt(9, side), c.gain * Sine(9), 1e-6) << side;
    }
}

TEST_F(SoundKitGraphTest, ThreeDPositionPansTowardsTheSourceAndSpreadCentresIt)
{
    Channel* channel = Play(SineSound(44100, FMOD_3D));
    // At distance 1, equal to the minimum set below, nothing is attenuated and the levels come
    // from panning alone.
    FMOD_VECTOR right{1, 0, 0};
    ASSERT_EQ(channel->set3DAttributes(&right, nullptr), FMOD_OK);
    ASSERT_EQ(channel->set3DMinMaxDistance(1, 100), FMOD_OK);
    MixBlock();
    EXPECT_NEAR(MixedAt(5, 0), 0.0f, 1e-6) << "fully right";
    EXPECT_NEAR(MixedAt(5, 1), Sine(5), 1e-6);
    // At 180 degrees the source to the right is heard at full level on the left as well.
    ASSERT_EQ(channel->set3DSpread(180.0f), FMOD_OK);
    MixBlock();
    EXPECT_NEAR(MixedAt(kBlock + 5, 0), Sine(kBlock + 5), 1e-6);
    Channel* flat = Play(SineSound(44100));
    // The sound was made without FMOD_3D, so its channel refuses a position.
    EXPECT_EQ(flat->set3DAttributes(&right, nullptr), FMOD_ERR_NEEDS3D);
}
} // namespace
