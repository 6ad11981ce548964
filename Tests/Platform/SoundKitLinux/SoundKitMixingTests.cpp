/*
 * Checks the mixer sample by sample, and with it the rules for sounds, channels and setup that
 * decide what it plays. Most tests play a sine, mix whole blocks of 1470 frames through MixBlocks
 * and compare the file with the value computed for each frame. Other tests look at refused or
 * clamped values, configuration before init, result texts and memory hooks. Ended voices are freed
 * and waiting sounds opened in update, so tests that depend on either must call it after mixing or
 * creating. Tests that need another voice count or a clock at zero restart the system first.
 */
#include "Platform/SoundKitLinux/Memory.h"
#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"

#include <gtest/gtest.h>

using namespace skit;

namespace
{
// One thirtieth of a second at 44100 Hz, counted in frames, not in samples of both sides.
constexpr unsigned int kFrame = 1470;

class SoundKitMixTest : public SoundKitTest
{
protected:
    // Mixes `blocks` frames' worth and returns the file's samples.
    WavSamples MixBlocks(int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            EXPECT_EQ(system->mixManual(kFrame), FMOD_OK);
        // The result holds everything mixed since Start, not just these blocks, so later calls
        // have to index past the earlier ones.
        return Mixed();
    }
};

TEST_F(SoundKitMixTest, AVolumeScalesEverySampleOnBothSidesAndChannelsAdd)
{
    Channel* a = Play(SineSound(44100));
    ASSERT_EQ(a->setVolume(0.5f), FMOD_OK);
    WavSamples one = MixBlocks(3);
    ASSERT_EQ(one.channels, 2);
    ASSERT_EQ(one.rate, 44100);
    ASSERT_EQ(one.Frames(), 3 * kFrame);
    for (size_t i = 0; i < one.Frames(); ++i)
    {
        ASSERT_NEAR(one.samples[2 * i], 0.5f * Sine(i), 1e-6) << i;
        ASSERT_NEAR(one.samples[2 * i + 1], 0.5f * Sine(i), 1e-6) << i;
    }
    Channel* b = Play(SineSound(44100));
    ASSERT_EQ(b->setVolume(0.25f), FMOD_OK);
    WavSamples two = MixBlocks(1);
    for (size_t i = 0; i < kFrame; ++i)
    {
        // The two voices are at different places: the first is 3 * kFrame into its sine while the
        // second begins at 0, so each term has its own frame.
        size_t f = 3 * kFrame + i;
        ASSERT_NEAR(two.samples[2 * f], 0.5f * Sine(f) + 0.25f * Sine(i), 1e-6) << i;
    }
    // The clock counts output frames, once for both sides: 3 + 1 blocks make 5880.
    EXPECT_EQ(Clock(), 4ull * kFrame);
}

TEST_F(SoundKitMixTest, PitchTwoTakesEverySecondSourceSample)
{
    Channel* channel = Play(SineSound(44100));
    // Twice the sound's own rate, so each output frame moves the source on by two.
    ASSERT_EQ(channel->setFrequency(2 * 44100.0f), FMOD_OK);
    WavSamples out = MixBlocks(2);
    for (size_t i = 0; i < out.Frames(); ++i)
        ASSERT_NEAR(out.samples[2 * i], Sine(2 * i), 1e-6) << i;
    unsigned int position = 0;
    ASSERT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // Two blocks of 1470 output frames at double speed use 5880 source frames, which is 4 *
    // kFrame.
    EXPECT_EQ(position, 4 * kFrame);
}

TEST_F(SoundKitMixTest, AHalfPitchInterpolatesBetweenSourceSamples)
{
    Channel* channel = Play(SineSound(44100));
    ASSERT_EQ(channel->setFrequency(22050.0f), FMOD_OK);
    WavSamples out = MixBlocks(1);
    // Taken in pairs: even output frames fall on a source frame, odd ones halfway between two.
    // Output frame 3 stands at 1.5 and is the mean of source frames 1 and 2.
    for (size_t i = 0; i + 1 < out.Frames(); i += 2)
    {
        ASSERT_NEAR(out.samples[2 * i], Sine(i / 2), 1e-6) << i;
        ASSERT_NEAR(out.samples[2 * (i + 1)], 0.5f * (Sine(i / 2) + Sine(i / 2 + 1)), 1e-6) << i;
    }
}

TEST_F(SoundKitMixTest, PanFollowsTheBalanceLaw)
{
    // The side panned towards keeps its full level and the other drops by the size of the pan: 0.5
    // leaves 0.5 on the left, -0.25 leaves 0.75 on the right.
    struct Case
    {
        float pan, left, right;
    } cases[] = {{0.0f, 1.0f, 1.0f},
                 {-1.0f, 1.0f, 0.0f},
                 {1.0f, 0.0f, 1.0f},
                 {0.5f, 0.5f, 1.0f},
                 {-0.25f, 1.0f, 0.75f}};
    for (const Case& c : cases)
    {
        // Exactly one block long, so the voice of one case has ended before the next case is mixed
        // and adds nothing to it.
        Channel* channel = Play(SineSound(kFrame));
        ASSERT_EQ(channel->setPan(c.pan), FMOD_OK);
        // The frames already in the file are where this case's block will start: 0, 1470, 2940 and
        // so on.
        size_t from = Mixed().Frames();
        WavSamples out = MixBlocks(1);
        // Starts at 1 because the sine is 0 at frame 0, where any gain would pass.
        for (size_t i = 1; i < kFrame; i += 97)
        {
            EXPECT_NEAR(out.samples[2 * (from + i)], c.left * Sine(i), 1e-6) << c.pan;
            EXPECT_NEAR(out.samples[2 * (from + i) + 1], c.right * Sine(i), 1e-6) << c.pan;
        }
        // Lets the system free the channel that has ended.
        system->update();
    }
}

// Delays are on the DSP clock: what is asked for in samples lands on exactly that output sample.
TEST_F(SoundKitMixTest, DelaysStartEndAndPauseOnTheExactSample)
{
    struct Case
    {
        FMOD_DELAYTYPE type;
        unsigned long long at;
        // Sound is expected from firstSound up to but not including firstSilence. The rows put the
        // edges inside a block, 7 frames into the second block, and on the last frame of the first
        // (1469).
        size_t firstSound, firstSilence;
    } cases[] = {
        {FMOD_DELAYTYPE_DSPCLOCK_START, 1000, 1000, 3 * kFrame},
        {FMOD_DELAYTYPE_DSPCLOCK_START, kFrame + 7, kFrame + 7, 3 * kFrame},
        {FMOD_DELAYTYPE_DSPCLOCK_END, 2000, 0, 2000},
        {FMOD_DELAYTYPE_DSPCLOCK_PAUSE, 1469, 0, 1469},
    };
    for (const Case& c : cases)
    {
        // The new system's clock begins at 0, so a clock time is also the frame number in the
        // file.
        TearDown();
        Start();
        // Started paused so that the delay is in place before the voice can be mixed.
        Channel* channel = Play(SineSound(44100), true);
        // The 64-bit time is passed as its upper and lower 32 bits.
        ASSERT_EQ(channel->setDelay(c.type, unsigned(c.at >> 32), unsigned(c.at)), FMOD_OK);
        // Set to 1, a value none of the cases uses, so that an answer left unwritten shows.
        unsigned int hi = 1, lo = 1;
        ASSERT_EQ(channel->getDelay(c.type, &hi, &lo), FMOD_OK);
        EXPECT_EQ(lo, unsigned(c.at));
        ASSERT_EQ(channel->setPaused(false), FMOD_OK);
        WavSamples out = MixBlocks(3);
        for (size_t i = 0; i < out.Frames(); ++i)
        {
            // A late start delays the sound and does not skip into it: its frame 0 is heard at
            // firstSound. Outside the range the output must be silent.
            float expected = i >= c.firstSound && i < c.firstSilence ? Sine(i - c.firstSound) : 0.0f;
            ASSERT_NEAR(out.samples[2 * i], expected, 1e-6) << c.type << " at " << c.at << " frame " << i;
        }
    }
}

struct EndLog
{
    // Shared by all channels that use the callback, so the test empties it at both ends.
    static inline std::vector<Channel*> ended;
    static FMOD_RESULT Callback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
    {
        // Other callback types are accepted but not logged.
        if (type == FMOD_CHANNEL_CALLBACKTYPE_END)
            ended.push_back(channel);
        return FMOD_OK;
    }
};

TEST_F(SoundKitMixTest, TheEndCallbackRunsInUpdateOrStopAndFreesTheChannel)
{
    EndLog::ended.clear();
    Channel* played = Play(SineSound(100));
    ASSERT_EQ(played->setCallback(EndLog::Callback), FMOD_OK);
    // The 100-frame sound ends within this block of 1470, yet the callback is held back until
    // update.
    MixBlocks(1);
    EXPECT_TRUE(EndLog::ended.empty()) << "the mixer never calls back";
    bool playing = true;
    ASSERT_EQ(played->isPlaying(&playing), FMOD_OK);
    // Between the end and the update the handle is still valid and reports that nothing plays; the
    // update then makes it invalid.
    EXPECT_FALSE(playing);
    ASSERT_EQ(system->update(), FMOD_OK);
    ASSERT_EQ(EndLog::ended, std::vector<Channel*>{played});
    EXPECT_EQ(played->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);

    Channel* stopped = Play(SineSound(44100));
    ASSERT_EQ(stopped->setCallback(EndLog::Callback), FMOD_OK);
    // Stopping by hand runs the callback inside the call, without waiting for an update.
    ASSERT_EQ(stopped->stop(), FMOD_OK);
    EXPECT_EQ(EndLog::ended.back(), stopped);
    EXPECT_EQ(stopped->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
    EndLog::ended.clear();
}

TEST_F(SoundKitMixTest, LoopPointsRepeatTheirInclusiveRange)
{
    Sound* sound = SineSound(100, FMOD_LOOP_NORMAL);
    ASSERT_EQ(sound->setLoopPoints(10, FMOD_TIMEUNIT_PCM, 19, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // A start after its end is refused.
    EXPECT_EQ(sound->setLoopPoints(19, FMOD_TIMEUNIT_PCM, 10, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_PARAM);
    // A loop end past the last frame is clamped to it.
    ASSERT_EQ(sound->setLoopPoints(0, FMOD_TIMEUNIT_PCM, 100, FMOD_TIMEUNIT_PCM), FMOD_OK);
    unsigned int start = 0, end = 0;
    ASSERT_EQ(sound->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_EQ(end, 99u);
    // Needed again because the accepted call above replaced the range.
    ASSERT_EQ(sound->setLoopPoints(10, FMOD_TIMEUNIT_PCM, 19, FMOD_TIMEUNIT_PCM), FMOD_OK);
    Play(sound);
    WavSamples out = MixBlocks(1);
    for (size_t i = 0; i < kFrame; ++i)
    {
        // The first pass plays 0 to 19 with the lead-in, then ten frames repeat: output 20 is
        // source 10, 29 is 19, and 30 is 10 again.
        size_t source = i < 20 ? i : 10 + (i - 20) % 10;
        ASSERT_NEAR(out.samples[2 * i], Sine(source), 1e-6) << i;
    }
}

TEST_F(SoundKitMixTest, MemoryPCMIsConvertedToFloat)
{
    // Scaled by 1 / 32768: 16384 becomes 0.5 and -32768 becomes -1, while 32767 stays just under
    // 1, hence the wider tolerance for it.
    const int16_t pcm[] = {0, 16384, -32768, 32767};
    FMOD_CREATESOUNDEXINFO info;
    info.length = sizeof(pcm);
    info.numchannels = 1;
    info.defaultfrequency = 44100;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(pcm), FMOD_OPENMEMORY | FMOD_OPENRAW, &info,
                                  &sound),
              FMOD_OK);
    unsigned int length = 0;
    ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // 8 bytes of mono 16-bit samples are 4 frames.
    EXPECT_EQ(length, 4u);
    Play(sound);
    WavSamples out = MixBlocks(1);
    // Left samples sit at twice the frame number, so index 2 is frame 1, and index 8 is frame 4,
    // the first past the sound's end.
    EXPECT_FLOAT_EQ(out.samples[2], 0.5f);
    EXPECT_FLOAT_EQ(out.samples[4], -1.0f);
    EXPECT_NEAR(out.samples[6], 1.0f, 1e-4);
    EXPECT_EQ(out.samples[8], 0.0f);

    // The same bytes and layout, refused now for the sound type alone.
    info.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(pcm), FMOD_OPENMEMORY | FMOD_OPENRAW, &info,
                                  &sound),
              FMOD_ERR_FORMAT);
    // Put back so that the nine channels are the only reason left for the refusal.
    info.suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
    info.numchannels = 9;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(pcm), FMOD_OPENMEMORY | FMOD_OPENRAW, &info,
                                  &sound),
              FMOD_ERR_FORMAT);
}

TEST_F(SoundKitMixTest, ANonBlockingSoundOpensInUpdate)
{
    // Creation succeeds though the sound is not open yet; playing it and asking its length both
    // fail until update has run.
    Sound* sound = SineSound(kFrame, FMOD_NONBLOCKING);
    FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
    ASSERT_EQ(sound->getOpenState(&state, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(state, FMOD_OPENSTATE_LOADING);
    Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_NOTREADY);
    unsigned int length = 0;
    EXPECT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_MS), FMOD_ERR_NOTREADY);
    ASSERT_EQ(system->update(), FMOD_OK);
    ASSERT_EQ(sound->getOpenState(&state, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(state, FMOD_OPENSTATE_READY);
    ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_MS), FMOD_OK);
    // 1470 frames at 44100 Hz last 33.3 ms, reported as a whole number.
    EXPECT_EQ(length, 33u);
    Play(sound);
    WavSamples out = MixBlocks(1);
    EXPECT_NEAR(out.samples[2 * 5], Sine(5), 1e-6);
}

TEST_F(SoundKitMixTest, SubSoundsComeFromTheContainer)
{
    FMOD_CREATESOUNDEXINFO info;
    // Describes one subsound: 400 bytes of mono float are the 100 frames found below.
    info.length = 400;
    info.numchannels = 1;
    info.defaultfrequency = 22050;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    info.numsubsounds = 2;
    Sound* container = nullptr;
    ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER, &info, &container), FMOD_OK);
    int count = 0;
    ASSERT_EQ(container->getNumSubSounds(&count), FMOD_OK);
    EXPECT_EQ(count, 2);
    Sound* sub = nullptr;
    ASSERT_EQ(container->getSubSound(1, &sub), FMOD_OK);
    unsigned int length = 0;
    ASSERT_EQ(sub->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_EQ(length, 100u);
    // With two subsounds the valid indexes are 0 and 1.
    EXPECT_EQ(container->getSubSound(2, &sub), FMOD_ERR_SUBSOUNDS);
    Channel* channel = nullptr;
    // The container itself cannot be played, only what it holds.
    EXPECT_NE(system->playSound(FMOD_CHANNEL_FREE, container, false, &channel), FMOD_OK);
    EXPECT_EQ(container->release(), FMOD_OK);
}

TEST_F(SoundKitMixTest, OnlyTheRealVoiceCountIsHeardByPriorityThenAudibility)
{
    TearDown();
    // One voice is heard and two channels exist, so the two sines compete for it.
    Start(1, 2);
    Channel* quiet = Play(SineSound(44100));
    ASSERT_EQ(quiet->setVolume(0.25f), FMOD_OK);
    Channel* loud = Play(SineSound(44100));
    ASSERT_EQ(loud->setVolume(0.5f), FMOD_OK);
    Channel* third = nullptr;
    // Channels run out by their own count: the third is refused though just one voice is audible.
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, SineSound(10), false, &third), FMOD_ERR_CHANNEL_ALLOC);
    WavSamples out = MixBlocks(1);
    for (size_t i = 0; i < kFrame; i += 31)
        ASSERT_NEAR(out.samples[2 * i], 0.5f * Sine(i), 1e-6) << "the louder voice alone";
    // A lower number ranks first, and 0 outranks the priority the louder voice was left with.
    ASSERT_EQ(quiet->setPriority(0), FMOD_OK);
    out = MixBlocks(1);
    for (size_t i = 0; i < kFrame; i += 31)
        ASSERT_NEAR(out.samples[2 * (kFrame + i)], 0.25f * Sine(kFrame + i), 1e-6)
            << "priority before audibility";
    bool isVirtual = false;
    ASSERT_EQ(loud->isVirtual(&isVirtual), FMOD_OK);
    EXPECT_TRUE(isVirtual);
    unsigned int position = 0;
    ASSERT_EQ(loud->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // Heard in the first block and silent in the second, it still stands at the end of both, so it
    // would come back in the right place.
    EXPECT_EQ(position, 2 * kFrame) << "a virtual voice keeps advancing";
}

TEST_F(SoundKitMixTest, ChannelValuesAreCheckedAsTheyArrive)
{
    Sound* sound = SineSound(100, FMOD_3D);
    Channel* channel = Play(sound, true);
    struct Distances
    {
        // Negative distances are held as 0 and a maximum below the minimum is raised to it: 2 and
        // 1 become 2 and 2. The call succeeds either way.
        float min, max, heldMin, heldMax;
    } distances[] = {{-1, -5, 0, 0}, {2, 1, 2, 2}, {1, 500, 1, 500}, {0, 0, 0, 0}};
    for (const Distances& d : distances)
    {
        ASSERT_EQ(channel->set3DMinMaxDistance(d.min, d.max), FMOD_OK);
        // -9 is no held value, so a getter that wrote nothing would fail the check.
        float min = -9, max = -9;
        ASSERT_EQ(channel->get3DMinMaxDistance(&min, &max), FMOD_OK);
        EXPECT_EQ(min, d.heldMin) << d.min << "," << d.max;
        EXPECT_EQ(max, d.heldMax) << d.min << "," << d.max;
    }
    struct Clamp
    {
        // Pointers to members let one loop run every setter and getter of this shape.
        FMOD_RESULT (Channel::*set)(float);
        FMOD_RESULT (Channel::*get)(float*);
        float given, held;
    } clamps[] = {
        {&Channel::set3DPanLevel, &Channel::get3DPanLevel, 1.5f, 1.0f},
        {&Channel::set3DPanLevel, &Channel::get3DPanLevel, -0.5f, 0.0f},
        {&Channel::set3DSpread, &Channel::get3DSpread, 400.0f, 360.0f},
        {&Channel::set3DSpread, &Channel::get3DSpread, -5.0f, 0.0f},
        {&Channel::setVolume, &Channel::getVolume, 2.0f, 1.0f},
        {&Channel::setPan, &Channel::getPan, -3.0f, -1.0f},
        {&Channel::setFrequency, &Channel::getFrequency, -100.0f, 0.0f},
    };
    for (const Clamp& c : clamps)
    {
        ASSERT_EQ((channel->*c.set)(c.given), FMOD_OK);
        float held = -9;
        ASSERT_EQ((channel->*c.get)(&held), FMOD_OK);
        EXPECT_EQ(held, c.held) << c.given;
    }
    // NaN compares false with every bound, so it cannot be clamped like the values above and is
    // refused instead.
    EXPECT_EQ(channel->setVolume(NAN), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->setPriority(257), FMOD_ERR_INVALID_PARAM);
    // The sound has 100 frames, so 99 is its last position.
    EXPECT_EQ(channel->setPosition(100, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_POSITION);
    EXPECT_EQ(channel->setDelay(FMOD_DELAYTYPE_MAX, 0, 0), FMOD_ERR_INVALID_PARAM);
}

// Uses no fixture, because the fixture's system is already initialised when a test begins and
// these settings must come before that.
TEST(SoundKitSetupTest, SpeakerModesAndFormatsBeforeInit)
{
    struct Mode
    {
        // A plain number, so that 0 and 7 on either side of the accepted modes can be tried. A
        // refused mode leaves the stereo default, which is why both rows expect 2 channels.
        int mode;
        FMOD_RESULT result;
        int channels;
    } modes[] = {{0, FMOD_ERR_INVALID_PARAM, 2},
                 {1, FMOD_OK, 1},
                 {2, FMOD_OK, 2},
                 {3, FMOD_OK, 4},
                 {4, FMOD_OK, 5},
                 {5, FMOD_OK, 6},
                 {6, FMOD_OK, 8},
                 {7, FMOD_ERR_INVALID_PARAM, 2}};
    for (const Mode& m : modes)
    {
        System* system = nullptr;
        ASSERT_EQ(System_Create(&system), FMOD_OK);
        ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_MANUAL), FMOD_OK);
        EXPECT_EQ(system->setSpeakerMode(FMOD_SPEAKERMODE(m.mode)), m.result) << m.mode;
        int rate = 0, channels = 0;
        ASSERT_EQ(system->getSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr, nullptr), FMOD_OK);
        EXPECT_EQ(channels, m.channels) << m.mode;
        EXPECT_EQ(rate, 44100) << "the manual output's own rate";
        system->release();
    }
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_MANUAL), FMOD_OK);
    // The low rate is refused and leaves the system usable: the next call sets 48000, which is
    // still there after init.
    EXPECT_EQ(system->setSoftwareFormat(7999, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR),
              FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR),
              FMOD_OK);
    EXPECT_EQ(system->setDSPBufferSize(0, 4), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system->setDSPBufferSize(256, 4), FMOD_OK);
    EXPECT_EQ(system->setSoftwareChannels(256), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system->init(4096, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INVALID_PARAM);
    // The limit is 4095 channels, and an init refused for its count can be repeated with a valid
    // one.
    ASSERT_EQ(system->init(4095, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    // Once init has succeeded the speaker mode is fixed.
    EXPECT_EQ(system->setSpeakerMode(FMOD_SPEAKERMODE_MONO), FMOD_ERR_INITIALIZED);
    int rate = 0;
    unsigned int length = 0;
    system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    system->getDSPBufferSize(&length, nullptr);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(length, 256u);
    system->release();
}

TEST(SoundKitResultTest, CodesKeepTheirNumbersAndEveryCodeHasAText)
{
    // Checked when compiling, so a code inserted or moved in the enumeration stops the build
    // instead of shifting the numbers.
    static_assert(FMOD_ERR_CHANNEL_ALLOC == 10 && FMOD_ERR_FILE_COULDNOTSEEK == 20 &&
                  FMOD_ERR_FILE_EOF == 22 && FMOD_ERR_FILE_NOTFOUND == 23 && FMOD_ERR_INVALID_HANDLE == 36 &&
                  FMOD_ERR_INVALID_PARAM == 37 && FMOD_ERR_NOTREADY == 54);
    for (int code = 0; code <= 95; ++code)
    {
        std::string text = FMOD_ErrorString(code);
        EXPECT_NE(text, "Unknown error.") << code;
        // Known texts end in a space, unlike the fallback text for numbers outside 0 to 95.
        EXPECT_EQ(text.back(), ' ') << code;
    }
    EXPECT_STREQ(FMOD_ErrorString(96), "Unknown error.");
    EXPECT_STREQ(FMOD_ErrorString(-1), "Unknown error.");
}

// Tracks allocations minus frees, so 0 means that everything handed out has come back.
struct CountingHeap
{
    static inline int live = 0;
    static void* Alloc(unsigned int size, FMOD_MEMORY_TYPE, const char*)
    {
        ++live;
        return std::malloc(size);
    }
    static void Free(void* p, FMOD_MEMORY_TYPE, const char*)
    {
        --live;
        std::free(p);
    }
};

TEST_F(SoundKitMixTest, SampleMemoryGoesThroughTheMemoryHooks)
{
    // The hooks belong to no single system, so they must be taken off again before the test ends.
    // The sound is made and released between the two calls, which pairs its allocation with the
    // matching free.
    ASSERT_EQ(
        Memory_Initialize(nullptr, 0, CountingHeap::Alloc, nullptr, CountingHeap::Free, FMOD_MEMORY_ALL),
        FMOD_OK);
    CountingHeap::live = 0;
    Sound* sound = SineSound(100);
    EXPECT_EQ(CountingHeap::live, 1);
    sound->release();
    EXPECT_EQ(CountingHeap::live, 0);
    // Passing no functions at all is valid and removes the hooks, while an allocator without a
    // matching free is refused.
    ASSERT_EQ(Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_OK);
    EXPECT_EQ(Memory_Initialize(nullptr, 0, CountingHeap::Alloc, nullptr, nullptr, FMOD_MEMORY_ALL),
              FMOD_ERR_INVALID_PARAM);
}
} // namespace

namespace
{
// A reader that refuses its second piece and counts its calls.
struct RefusingReader
{
    int calls = 0;
    size_t frame = 0;
};

FMOD_RESULT RefuseSecondPiece(Sound* sound, void* data, unsigned int bytes)
{
    void* user = nullptr;
    sound->getUserData(&user);
    auto& reader = *static_cast<RefusingReader*>(user);
    auto* out = static_cast<float*>(data);
    // The second call writes 0.75 throughout and then fails, so any of that data reaching the mix
    // would be seen. The frame counter moves on all the same, which keeps the third piece in step
    // with the sine.
    bool refuse = ++reader.calls == 2;
    for (unsigned int i = 0; i < bytes / 4; ++i, ++reader.frame)
        out[i] = refuse ? 0.75f : Sine(reader.frame);
    return refuse ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

// A user sound is read in pieces of 4096 frames as its voice reaches them, while mixing: nothing at
// creation, and a piece the reader refuses plays as silence (whatever it wrote) without being asked again.
TEST_F(SoundKitMixTest, AUserSoundIsReadAsItsVoiceReachesEachPiece)
{
    RefusingReader reader;
    // 10000 frames split into pieces at 0, 4096 and 8192, the last one being 1808 frames long.
    FMOD_CREATESOUNDEXINFO info = UserSoundInfo(10000, RefuseSecondPiece, &reader);
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER, &info, &sound), FMOD_OK);
    EXPECT_EQ(reader.calls, 0) << "nothing is read when the sound is made";
    Play(sound);
    MixBlocks(1);
    // The block ends at frame 1470, well short of the second piece at 4096.
    EXPECT_EQ(reader.calls, 1) << "the first block needs the first piece only";
    // Seven blocks in all give 10290 frames, past the end of the sound, so each piece has been
    // reached and frame 10000 can be checked for silence.
    WavSamples out = MixBlocks(6);
    EXPECT_EQ(reader.calls, 3);
    ASSERT_GE(out.Frames(), 10000u);
    // Chosen at the edges: the last frame before the refused piece and the first after it must
    // both be intact.
    for (size_t frame : {size_t(0), size_t(1469), size_t(4095), size_t(8192), size_t(9999)})
        EXPECT_NEAR(out.samples[2 * frame], Sine(frame), 1e-6) << frame;
    for (size_t frame : {size_t(4096), size_t(6000), size_t(8191)})
        EXPECT_EQ(out.samples[2 * frame], 0.0f) << frame << " belongs to the refused piece";
    EXPECT_EQ(out.samples[2 * 10000], 0.0f) << "the voice ended with the sound";
    Play(sound);
    // Eight blocks are 11760 frames, enough to pass through the whole sound once more, refused
    // piece included.
    MixBlocks(8);
    EXPECT_EQ(reader.calls, 3) << "a second voice replays the frames read";
    EXPECT_EQ(sound->release(), FMOD_OK);
}
} // namespace

namespace
{
// A group's audibility gain, multiplied down the tree, ranks its voices without scaling their mix: the
// louder voice in a group of gain 0.1 under one of 2 (0.2 in all) loses the one real voice to the quieter
// one; with the parent's gain raised (and clamped to 1000) it wins it back and plays at its own volume.
TEST_F(SoundKitMixTest, AGroupsAudibilityGainRanksVoicesWithoutScalingTheMix)
{
    TearDown();
    // With a single real voice, the output shows directly which of the two ranks first.
    Start(1, 2);
    ChannelGroup* parent = nullptr;
    ChannelGroup* child = nullptr;
    ASSERT_EQ(system->createChannelGroup("Parent", &parent), FMOD_OK);
    ASSERT_EQ(system->createChannelGroup("Child", &child), FMOD_OK);
    ASSERT_EQ(parent->addGroup(child), FMOD_OK);
    Channel* quiet = Play(SineSound(44100));
    ASSERT_EQ(quiet->setVolume(0.25f), FMOD_OK);
    Channel* loud = Play(SineSound(44100));
    ASSERT_EQ(loud->setVolume(0.5f), FMOD_OK);
    ASSERT_EQ(loud->setChannelGroup(child), FMOD_OK);
    ASSERT_EQ(child->setAudibilityGain(0.1f), FMOD_OK);
    ASSERT_EQ(parent->setAudibilityGain(2.0f), FMOD_OK);
    WavSamples out = MixBlocks(1);
    for (size_t i = 0; i < kFrame; i += 31)
        ASSERT_NEAR(out.samples[2 * i], 0.25f * Sine(i), 1e-6) << "0.5 x 0.2 ranks below 0.25";
    // With the clamp the child's voices are ranked at 0.1 x 1000 = 100 times their level, so 0.5
    // counts as 50 against 0.25.
    ASSERT_EQ(parent->setAudibilityGain(5000.0f), FMOD_OK);
    float gain = 0;
    ASSERT_EQ(parent->getAudibilityGain(&gain), FMOD_OK);
    EXPECT_EQ(gain, 1000.0f) << "clamped";
    out = MixBlocks(1);
    // The louder voice went on advancing while unheard, so it comes in at frame kFrame of its
    // sine.
    for (size_t i = 0; i < kFrame; i += 31)
        ASSERT_NEAR(out.samples[2 * (kFrame + i)], 0.5f * Sine(kFrame + i), 1e-6)
            << "ranked first again, heard at its own volume";
}
} // namespace
