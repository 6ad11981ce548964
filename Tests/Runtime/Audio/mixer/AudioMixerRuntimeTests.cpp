/*
 * Checks the mixer's pure value functions and then a complete mixer runtime, by listening to real
 * mixed output. The value tests call the free functions for interpolation, smoothing, mute and
 * solo, and bypass directly. The fixture starts an audio manager on the manual output, which mixes
 * when a test asks for a block, so levels can be checked frame by frame in the WAV it writes. A
 * runtime test fills in the mixer's constant data, calls EnsureRuntime to build it, then
 * alternates Update, which applies values, with Block, which renders them. The log, the console
 * hook, the manager table and the host record are shared by the whole process, so TearDown puts
 * them back.
 */
#include "Tests/Platform/SoundKitLinux/KitCallRecorder.h"
#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include "Runtime/Audio/AudioHostRecord.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/audiomixerruntime.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace skit;

namespace
{
// A mixer that supplies constant data set up by the test.
class TestMixer final : public AudioMixer
{
public:
    const AudioMixerConstant* GetConstant() const override
    {
        // With no groups filled in there is no constant at all, which is the state a fresh
        // TestMixer starts in.
        return constant.groups.empty() ? nullptr : &constant;
    }
    int32_t GetCurrentSnapshotIndex() const override { return snapshot; }
    // Counted so that a test can tell one build from several.
    void OnRuntimeBuilt() override { ++built; }
    const char* GetMixerName() const override { return "Test"; }

    AudioMixerConstant constant;
    int32_t snapshot = 0;
    int built = 0;
};

// The id fills the first word of the group's identifier, so {2, 0, 0, 0} finds the group made with
// id 2. The volume index points into a snapshot's values; -1 means no value drives the volume.
AudioMixerGroupConstant Group(int32_t parent, uint32_t id, int32_t volumeIndex = -1)
{
    AudioMixerGroupConstant g;
    g.parentIndex = parent;
    g.volumeIndex = volumeIndex;
    g.id = {id, 0, 0, 0};
    return g;
}

// The mix level index points into a snapshot's values and the send target into the mixer's
// effects; -1 leaves either unset.
AudioMixerEffectConstant Effect(int32_t type, int32_t group, int32_t mixLevelIndex = -1,
                                int32_t sendTarget = -1)
{
    AudioMixerEffectConstant e;
    e.type = type;
    e.groupIndex = group;
    e.mixLevelIndex = mixLevelIndex;
    e.sendTarget = sendTarget;
    return e;
}

// Full-scale square wave with a period of 100 samples: samples 0 to 49 are 1, 50 to 99 are -1, and
// so on. The count restarts at each callback, which may shift the phase but never the peak of 1
// that the meter test looks for.
FMOD_RESULT Square(Sound*, void* data, unsigned int bytes)
{
    auto* out = static_cast<float*>(data);
    for (unsigned int i = 0; i < bytes / 4; ++i)
        out[i] = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
    return FMOD_OK;
}

// A constant signal makes the gain readable at any frame: an output of 0.25 means a gain of one
// half, wherever the sound happens to be.
FMOD_RESULT Half(Sound*, void* data, unsigned int bytes)
{
    auto* out = static_cast<float*>(data);
    for (unsigned int i = 0; i < bytes / 4; ++i)
        out[i] = 0.5f;
    return FMOD_OK;
}

// An audio manager on the manual output at 44100 Hz, the log and the console recorded.
class AudioMixerRuntimeTest : public FreshObjectRegistry
{
protected:
    // The order matters. Classes are registered before the manager is produced from its class ID,
    // and the log and console are hooked before it starts, so messages from its start are recorded
    // too. Without a sound system the assertion ends SetUp and the test body is skipped, but
    // TearDown still runs.
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        wav = TestFilePath("orvel-mixer-", ".wav");
        LogCapture::Current() = &log;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        SetConsolePrintHook(&LogCapture::ConsoleHook);
        manager = StartTestAudioManager(FMOD_OUTPUTTYPE_MANUAL, wav);
        system = manager->GetFMODSystem();
        ASSERT_NE(system, nullptr);
        GetAudioHostRecord().sampleRate = 44100;
    }

    // Both mixers let go of their runtime while the manager and its sound system still exist. The
    // table slot is cleared before the manager is destroyed so that it never holds a dead pointer,
    // and the log hooks go after that, so messages from the shutdown still reach a live capture.
    // The WAV is removed once the manager that had it written is gone.
    void TearDown() override
    {
        mixer.ReleaseRuntime();
        other.ReleaseRuntime();
        GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
        DestroyObjectInstance(manager);
        SetConsolePrintHook(nullptr);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        SetAudioOutputChoice({});
        GetAudioHostRecord().dspClock = 0;
        GetAudioHostRecord().sampleRate = 0;
        std::remove(wav.c_str());
        FreshObjectRegistry::TearDown();
    }

    // Master (value 0 its volume), "Music" and "Effects" under it; two snapshots of `values` values.
    void ThreeGroups(int32_t values = 1)
    {
        // Each id is the group's index plus one: {2, 0, 0, 0} names "Music", which is GetGroup(1).
        mixer.constant.groups = {Group(-1, 1, 0), Group(0, 2), Group(0, 3)};
        mixer.constant.groupNames = {"Master", "Music", "Effects"};
        mixer.constant.valueCount = values;
        mixer.constant.snapshots.resize(2);
        for (AudioMixerSnapshotConstant& s : mixer.constant.snapshots)
            s.values.assign(size_t(values), 0.0f);
    }

    // Starts a looping user sound, so it does not run out during a test, and moves its channel
    // into the group. The channel plays in its first group for a moment, but nothing is heard
    // there because the manual output mixes nothing until Block.
    Channel* PlayInto(ChannelGroup* group, FMOD_SOUND_PCMREADCALLBACK read)
    {
        FMOD_CREATESOUNDEXINFO info = UserSoundInfo(44100 * 3, read);
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(nullptr, FMOD_OPENUSER | FMOD_LOOP_NORMAL, &info, &sound), FMOD_OK);
        sounds.push_back(sound);
        Channel* channel = nullptr;
        EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
        EXPECT_EQ(channel->setChannelGroup(group), FMOD_OK);
        return channel;
    }

    // Advances the host's DSP clock and mixes the same number of frames, then reads back the file
    // from its beginning. Sample indices therefore count from the first block of the test: after
    // two blocks of 1000, frame 1500 lies in the middle of the second. The output is stereo and
    // interleaved, so frame f's left sample is at 2 * f.
    WavSamples Block(unsigned int frames)
    {
        GetAudioHostRecord().dspClock = GetAudioHostRecord().dspClock.load() + frames;
        EXPECT_EQ(system->mixManual(frames), FMOD_OK);
        return ReadFloatWav(wav);
    }

    // Searches the whole log since SetUp, so a match may come from an earlier step of the same
    // test.
    bool Logged(const std::string& text) const
    {
        for (const LogCapture::Entry& entry : log.entries)
            if (entry.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    static ChannelGroup* Parent(ChannelGroup* group)
    {
        ChannelGroup* parent = nullptr;
        EXPECT_EQ(group->getParentGroup(&parent), FMOD_OK);
        return parent;
    }

    LogCapture log;
    std::string wav;
    AudioManager* manager = nullptr;
    // Borrowed from the manager and valid until TearDown destroys it.
    System* system = nullptr;
    TestMixer mixer;
    // A second mixer, for routing one mixer into another's group.
    TestMixer other;
    std::vector<Sound*> sounds;
};

TEST(AudioMixerValues, SnapshotInterpolationTypesAtAQuarter)
{
    // At t = 0.25 type 0 is linear, 1 is 3t² - 2t³ = 0.1875 - 0.03125, 2 is t² and 3 is the square
    // root. Type 4 has already jumped to the target, while 5 still holds the start.
    const struct
    {
        int32_t type;
        float expected;
    } cases[] = {{0, 0.25f}, {1, 0.15625f}, {2, 0.0625f}, {3, 0.5f}, {4, 1.0f}, {5, 0.0f}, {6, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(InterpolateMixerValue(c.type, 0.0f, 1.0f, 0.25f), c.expected) << c.type;
    // The two steps switch at opposite ends: type 4 holds the start at exactly 0 and leaves it
    // after that, type 5 reaches the target at 1.
    EXPECT_EQ(InterpolateMixerValue(4, 0.0f, 1.0f, 0.0f), 0.0f);
    EXPECT_EQ(InterpolateMixerValue(5, 0.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(InterpolateMixerValue(9, 3.0f, 3.0f, 0.5f), 3.0f) << "equal ends give the target";
}

TEST(AudioMixerValues, SmoothingCoefficientsAndDecibels)
{
    // A time of zero or less means no smoothing: a coefficient of 1 takes the target over in one
    // step.
    EXPECT_EQ(ComputeSmoothingCoefficient(0.99f, 0.0f), 1.0f);
    EXPECT_EQ(ComputeSmoothingCoefficient(0.5f, -3.0f), 1.0f);
    // The coefficient is the share of the remaining distance covered per sample so that a share a
    // is covered after b samples, exactly 1 - (1 - a)^(1 / b). With a = 0.5 and b = 1 that is 0.5.
    // At 44100 Hz, 13230 samples are 0.3 seconds and 74970 are 1.7.
    const struct
    {
        float a, b;
    } cases[] = {{0.99f, 13230.0f}, {0.9f, 74970.0f}, {0.5f, 1.0f}, {0.99f, 1.0f}, {0.3f, 10.0f}};
    // The stated approximations: log2 by a cubic in the mantissa, 2^f by a quadratic.
    auto approximated = [](double a, double b)
    {
        const int exponent = std::ilogb(1.0 - a);
        const double m = (1.0 - a) / std::ldexp(1.0, exponent) - 1.0;
        // The cubic's coefficients add up to 1, so at m = 1 it meets the next exponent without a
        // jump; the quadratic below does the same at f = 1, where it gives 2.
        const double log2 = exponent + 1.4379071 * m - 0.6322882 * m * m + 0.19438113 * m * m * m;
        const double y = std::max(log2 / b, -127.0);
        const double f = y - std::floor(y);
        return 1.0 - std::ldexp(1.0 + 0.6822701 * f + 0.31772992 * f * f, int(std::floor(y)));
    };
    for (const auto& c : cases)
    {
        const double want = approximated(c.a, c.b);
        // The small absolute term is for coefficients near zero: 0.99 over 13230 samples gives
        // about 0.00035, and a float result of 1 minus a number close to 1 has steps of about
        // 6e-8.
        EXPECT_NEAR(ComputeSmoothingCoefficient(c.a, c.b), want, std::fabs(want) * 1e-4 + 1e-7)
            << c.a << " " << c.b;
        const double exact = 1.0 - std::pow(1.0 - double(c.a), 1.0 / double(c.b));
        EXPECT_NEAR(want, exact, exact * 0.1) << "close to the exact value too";
    }
    // -80 dB is the floor and gives exactly 0, not the 0.0001 that the decibel formula would.
    EXPECT_EQ(MixerDecibelsToGain(-80.0f), 0.0f);
    EXPECT_EQ(MixerDecibelsToGain(-200.0f), 0.0f);
    EXPECT_NEAR(MixerDecibelsToGain(-6.0206f), 0.5f, 0.005f);
    EXPECT_NEAR(MixerDecibelsToGain(0.0f), 1.0f, 0.01f);
    EXPECT_NEAR(MixerDecibelsToGain(20.0f), 10.0f, 0.1f);
}

// Mute and solo over a tree: master 0, A 1 and B 2 under it, C 3 under A.
TEST(AudioMixerValues, MuteAndSoloTrees)
{
    // The expected flags are per group, in index order. With C soloed even its ancestors A and the
    // master are flagged, since they are not under it.
    const struct
    {
        const char* name;
        std::vector<int> muted, soloed;
        std::vector<bool> expected;
    } cases[] = {
        {"nothing", {}, {}, {false, false, false, false}},
        {"a muted parent mutes its child", {1}, {}, {false, true, false, true}},
        {"a solo mutes every group not under it", {}, {3}, {true, true, true, false}},
        {"a soloed parent keeps its child", {}, {1}, {true, false, true, false}},
        {"solo wins over mute", {1}, {1}, {true, false, true, false}},
    };
    for (const auto& c : cases)
    {
        std::vector<AudioMixerGroupConstant> groups = {Group(-1, 1), Group(0, 2), Group(0, 3), Group(1, 4)};
        for (int i : c.muted)
            groups[size_t(i)].mute = true;
        for (int i : c.soloed)
            groups[size_t(i)].solo = true;
        EXPECT_EQ(ComputeMixerMutes(groups), c.expected) << c.name;
    }
}

TEST(AudioMixerValues, TheBypassRule)
{
    // Three kinds of rule show here. Types -5, -4, -2 and -1 are not bypassed even with both flags
    // set and a level of 0. Type -3 looks at its level alone and ignores both flags. The others, 5
    // and 1000, are bypassed by a level of 0 or by either flag.
    const struct
    {
        int32_t type;
        float level;
        bool groupBypass, bypass, expected;
    } cases[] = {
        {-5, 0, true, true, false},   {-4, 0, true, true, false},  {-2, 0, true, true, false},
        {-1, 0, true, true, false},   {-3, 0, false, false, true}, {-3, 1, true, true, false},
        {5, 1, false, false, false},  {5, 0, false, false, true},  {5, 1, true, false, true},
        {1000, 1, false, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMixerEffectBypassed(c.type, c.level, c.groupBypass, c.bypass), c.expected)
            << c.type << " " << c.level << " " << c.groupBypass << " " << c.bypass;
}

// Groups become channel groups under the muted "MuteGroup", the master first; a muted group's sources go
// into "MuteGroup"; the master is routed into "FX_UseVol", or into another mixer's group.
TEST_F(AudioMixerRuntimeTest, GroupsHangUnderTheMuteGroupAndRouteIntoTheOutput)
{
    // Asked before the mixer has any constant data, so there is no runtime to answer from.
    mixer.GetGroupChannelGroup({1, 0, 0, 0});
    EXPECT_TRUE(Logged("Mixer is not initialized"));
    ThreeGroups();
    mixer.constant.groups[2].mute = true;
    ASSERT_TRUE(mixer.EnsureRuntime());
    EXPECT_EQ(mixer.built, 1);
    ChannelGroup* mute = mixer.GetMuteGroup();
    ASSERT_NE(mute, nullptr);
    bool muted = false;
    ASSERT_EQ(mute->getMute(&muted), FMOD_OK);
    EXPECT_TRUE(muted);
    int count = 0;
    ASSERT_EQ(mute->getNumGroups(&count), FMOD_OK);
    ASSERT_EQ(count, 1);
    ChannelGroup* first = nullptr;
    ASSERT_EQ(mute->getGroup(0, &first), FMOD_OK);
    EXPECT_EQ(first, mixer.GetGroup(0)) << "the master first";
    EXPECT_EQ(Parent(mixer.GetGroup(1)), mixer.GetGroup(0));
    // The lookup by id gives the group's own channel group while it is not muted, MuteGroup when
    // it is, and null for an id that no group has.
    EXPECT_EQ(mixer.GetGroupChannelGroup({2, 0, 0, 0}), mixer.GetGroup(1));
    EXPECT_EQ(mixer.GetGroupChannelGroup({3, 0, 0, 0}), mute) << "a muted group plays into MuteGroup";
    EXPECT_EQ(mixer.GetGroupChannelGroup({9, 0, 0, 0}), nullptr);

    mixer.RouteOutput();
    EXPECT_EQ(Parent(mixer.GetGroup(0)), manager->GetChannelGroup_FX_UseVolume());
    other.constant = mixer.constant;
    // The copied constant still carries the mute set above, so it is cleared for the second mixer.
    other.constant.groups[2].mute = false;
    ASSERT_TRUE(other.EnsureRuntime());
    other.m_OutputMixer = &mixer;
    other.m_OutputGroup = {2, 0, 0, 0};
    other.RouteOutput();
    EXPECT_EQ(Parent(other.GetGroup(0)), mixer.GetGroup(1));
    // No group of the target mixer has id 7, so the routing logs the problem and falls back to the
    // manager's group.
    other.m_OutputGroup = {7, 0, 0, 0};
    other.RouteOutput();
    EXPECT_TRUE(Logged("Invalid AudioMixerGroup output for mixer: Test, routing directly to device output."));
    EXPECT_EQ(Parent(other.GetGroup(0)), manager->GetChannelGroup_FX_UseVolume());
}

// Solo: every group not under the soloed one routes into "MuteGroup".
TEST_F(AudioMixerRuntimeTest, ASoloedGroupMutesTheOthers)
{
    ThreeGroups();
    mixer.constant.groups[1].solo = true;
    ASSERT_TRUE(mixer.EnsureRuntime());
    EXPECT_EQ(mixer.GetGroupChannelGroup({2, 0, 0, 0}), mixer.GetGroup(1));
    EXPECT_EQ(mixer.GetGroupChannelGroup({3, 0, 0, 0}), mixer.GetMuteGroup());
    // The master is not under "Music" either, so sources played straight into it are muted as
    // well.
    EXPECT_EQ(mixer.GetGroupChannelGroup({1, 0, 0, 0}), mixer.GetMuteGroup());
}

// A group volume (the master's here) of -6.02 dB halves the group, reached by the fader's linear ramp over
// one block; -80 dB silences it. The master's meter follows a full-scale square wave.
TEST_F(AudioMixerRuntimeTest, AGroupVolumeRampsTheFaderOverOneBlockAndTheMeterFollows)
{
    ThreeGroups();
    mixer.constant.snapshots[1].values = {-6.0206f};
    // A copy of the first snapshot has the right number of values; the volume is then replaced.
    mixer.constant.snapshots.push_back(mixer.constant.snapshots[0]);
    mixer.constant.snapshots[2].values = {-80.0f};
    ASSERT_TRUE(mixer.EnsureRuntime());
    mixer.RouteOutput();
    Channel* half = PlayInto(mixer.GetGroup(1), Half);
    WavSamples out = Block(1000);
    EXPECT_NEAR(out.samples[2 * 999], 0.5f, 1e-5f) << "0 dB";
    mixer.TransitionToSnapshot(1, 0.0f);
    // A transition time of 0 takes effect at this update, but the fader only moves while the next
    // block is mixed.
    mixer.Update(0.0f);
    out = Block(1000);
    EXPECT_NEAR(out.samples[2 * 1000], 0.5f, 1e-3f) << "the ramp starts at the old gain";
    // Halfway from gain 1 to 0.5 the gain is 0.75, so the constant 0.5 comes out as 0.375.
    EXPECT_NEAR(out.samples[2 * 1500], 0.5f * 0.75f, 0.01f) << "halfway";
    out = Block(1000);
    EXPECT_NEAR(out.samples[2 * 2500], 0.25f, 0.0025f) << "within 1 % of half";
    mixer.TransitionToSnapshot(2, 0.0f);
    mixer.Update(0.0f);
    // Frames 3000 to 3999 hold the ramp down to silence; the check waits for the block after it.
    Block(1000);
    out = Block(1000);
    EXPECT_NEAR(out.samples[2 * 4500], 0.0f, 1e-5f) << "-80 dB is silence";

    mixer.TransitionToSnapshot(0, 0.0f);
    mixer.Update(0.0f);
    // Meter records get no coefficients of their own: a hold time keeps the peak held.
    mixer.GetMeterRecord(0)->holdTime = 44100;
    mixer.GetMeterRecord(0)->flags |= AudioMixerFaderRecord::kMetering;
    // Left playing, the constant 0.5 would add to the square wave and lift the peak to 1.5.
    ASSERT_EQ(half->stop(), FMOD_OK);
    PlayInto(mixer.GetGroup(2), Square);
    // The first block ramps the fader up from silence, and the second is at full gain throughout.
    Block(1000);
    Block(1000);
    EXPECT_FLOAT_EQ(mixer.GetMeterRecord(0)->peak.load(), 1.0f);
    EXPECT_FLOAT_EQ(mixer.GetMeterRecord(0)->peakHold.load(), 1.0f);
}

// Values move with the snapshot transition by each one's interpolation type; an exposed parameter's value
// replaces its value while set.
TEST_F(AudioMixerRuntimeTest, ATransitionInterpolatesEachValueByItsType)
{
    ThreeGroups(7);
    // The master's volume moves to value 6, which is 0 in both snapshots, so values 0 to 5 are
    // free to be interpolated without changing the fader.
    mixer.constant.groups[0].volumeIndex = 6;
    mixer.constant.snapshots[1].values = {1, 1, 1, 1, 1, 1, 0};
    mixer.constant.snapshots[1].interpolationOverrides = {0, 1, 2, 3, 4, 5, -1};
    // Exposed parameter 0 stands for value 2; SetExposedParameter takes the position in this list,
    // not the value's index.
    mixer.constant.exposedParameterIndices = {2};
    ASSERT_TRUE(mixer.EnsureRuntime());
    mixer.TransitionToSnapshot(1, 1.0f);
    mixer.Update(0.25f);
    const float expected[] = {0.25f, 0.15625f, 0.0625f, 0.5f, 1.0f, 0.0f};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_NEAR(mixer.GetValue(i), expected[i], 1e-6f) << i;
    // 0.25 + 0.75 is exactly 1 in floating point, so the transition is complete and even type 5
    // has switched.
    mixer.Update(0.75f);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(mixer.GetValue(i), 1.0f) << i;
    mixer.SetExposedParameter(0, 0.5f);
    mixer.Update(0.02f);
    EXPECT_EQ(mixer.GetValue(2), 0.5f) << "an exposed parameter's value wins";
    // Negative infinity is the mark for "not set".
    mixer.SetExposedParameter(0, -std::numeric_limits<float>::infinity());
    mixer.Update(0.02f);
    EXPECT_EQ(mixer.GetValue(2), 1.0f) << "unset, the snapshot drives it again";
}

// A send is bypassed at level 0 and runs once its level rises; units the kit cannot make and unknown
// plugins are reported.
TEST_F(AudioMixerRuntimeTest, EffectsFollowTheBypassRuleAndMissingOnesAreReported)
{
    ThreeGroups(2);
    // Value 1 is the send's level: -80 dB is a gain of 0 in the first snapshot, 0 dB is about 1 in
    // the second.
    mixer.constant.snapshots[0].values = {0.0f, -80.0f};
    mixer.constant.snapshots[1].values = {0.0f, 0.0f};
    // The receive is effect 0 in "Music", and the send in "Effects" targets it while taking its
    // level from value 1. Type 1000 stands for the first plugin name.
    mixer.constant.effects = {Effect(-4, 1), Effect(-3, 2, 1, 0), Effect(-1, 1), Effect(5, 2),
                              Effect(1000, 2)};
    mixer.constant.pluginNames = {"No Such Plugin"};
    // Two effects that cannot be made do not fail the build. Their slots stay null, so the indices
    // of the others still match the constant.
    ASSERT_TRUE(mixer.EnsureRuntime());
    EXPECT_TRUE(Logged("Could not initialise internal audio effect"));
    EXPECT_TRUE(Logged("Audio effect No Such Plugin could not be found. Check that the project contains the "
                       "correct native audio plugin libraries and that the importer settings are set up "
                       "correctly."));
    EXPECT_TRUE(Logged("AudioMixer: Instantiation of DSP effect of type 5 failed."));
    ASSERT_NE(mixer.GetEffectDSP(0), nullptr);
    ASSERT_NE(mixer.GetEffectDSP(1), nullptr);
    ASSERT_NE(mixer.GetEffectDSP(2), nullptr);
    EXPECT_EQ(mixer.GetEffectDSP(3), nullptr);
    EXPECT_EQ(mixer.GetEffectDSP(4), nullptr);
    bool bypass = false;
    ASSERT_EQ(mixer.GetEffectDSP(1)->getBypass(&bypass), FMOD_OK);
    EXPECT_TRUE(bypass) << "a send at level 0";
    ASSERT_EQ(mixer.GetEffectDSP(0)->getBypass(&bypass), FMOD_OK);
    EXPECT_FALSE(bypass) << "a receive never";
    mixer.TransitionToSnapshot(1, 0.0f);
    mixer.Update(0.0f);
    ASSERT_EQ(mixer.GetEffectDSP(1)->getBypass(&bypass), FMOD_OK);
    EXPECT_FALSE(bypass) << "the send's level rose";
}

// With suspension on, a second without a playing channel suspends the mixer (its master's head inactive)
// and the next playing channel resumes it.
TEST_F(AudioMixerRuntimeTest, ASilentSecondSuspendsTheMixerAndAPlayingChannelResumesIt)
{
    ThreeGroups();
    mixer.m_SuspendEnabled = true;
    mixer.m_SuspendThreshold = -60.0f;
    ASSERT_TRUE(mixer.EnsureRuntime());
    mixer.RouteOutput();
    EXPECT_TRUE(mixer.IsSuspended()) << "nothing plays at the start";
    Channel* channel = PlayInto(mixer.GetGroup(1), Half);
    mixer.Update(0.02f);
    EXPECT_FALSE(mixer.IsSuspended());
    mixer.Update(0.02f);
    // The countdown is in samples: 44100 is one second.
    EXPECT_EQ(mixer.GetMeterRecord(0)->suspendCountdown.load(), 44100);
    ASSERT_EQ(channel->stop(), FMOD_OK);
    // A block of 1470 frames is a thirtieth of a second. After 29 of them 42630 samples have
    // passed, 1470 short of the countdown, so the mixer still runs; the thirtieth block uses up
    // the rest.
    for (int frame = 0; frame < 29; ++frame)
    {
        Block(1470);
        mixer.Update(1.0f / 30.0f);
        EXPECT_FALSE(mixer.IsSuspended()) << frame;
    }
    Block(1470);
    mixer.Update(1.0f / 30.0f);
    EXPECT_TRUE(mixer.IsSuspended()) << "a second of silence";
    PlayInto(mixer.GetGroup(2), Half);
    // Resumes the mixer at once, without waiting for an update.
    mixer.ActivateForSource();
    EXPECT_FALSE(mixer.IsSuspended());
}

// Failed kit calls go to the console in the mixer's format, not to the log; an unready runtime is logged.
TEST_F(AudioMixerRuntimeTest, FailedKitCallsArePrintedNotLogged)
{
    ThreeGroups();
    mixer.Update(0.0f);
    EXPECT_TRUE(Logged("Mixer is not initialized"));
    mixer.ActivateForSource();
    mixer.RouteOutput();
    // Counted after the calls on the unbuilt mixer, so that what they log is not taken for a
    // message from the failed build.
    const size_t entries = log.entries.size();
    KitCallRecorder kit;
    // Refuses one call, so the first build fails and the second goes through, which shows that a
    // failed build leaves nothing in the way of a new one.
    kit.Refuse("System::createChannelGroup", FMOD_ERR_MEMORY, 1);
    EXPECT_FALSE(mixer.EnsureRuntime());
    bool printed = false;
    // rfind with position 0 tests for a prefix. As it comes first, back() is never called on an
    // empty line.
    for (const LogCapture::ConsoleLine& line : log.console)
        printed |= line.text.rfind("FMOD error in Runtime/Audio/mixer/audiomixerruntime line ", 0) == 0 &&
                   line.text.find(": code=") != std::string::npos && line.text.back() == '\n';
    EXPECT_TRUE(printed);
    EXPECT_EQ(log.entries.size(), entries) << "nothing logged";
    EXPECT_TRUE(mixer.EnsureRuntime()) << "the next request builds it";
}
} // namespace
