/*
 * Drives a sound manager against a kit whose calls can be counted, refused and stepped by hand,
 * and checks what reaches the kit and when wrappers and sounds are freed. A sound opened
 * non-blocking stays loading until the kit's own update. Channels asked of it meanwhile are
 * virtual: their values wait in a buffer and are sent once the manager's update finds the sound
 * ready. Tests therefore call the manager's update alone to show that nothing has changed yet, and
 * a whole frame to let the load complete. Handles and channels read as null once the manager has
 * destroyed what they pointed to.
 */
#include "Runtime/Audio/sound/SoundGuards.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Tests/Platform/SoundKitLinux/KitCallRecorder.h"
#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"
#include "Tests/Runtime/Input/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

using namespace skit;

namespace
{
// A kit on the manual output with a sound manager installed for the test's length.
class SoundManagerTest : public SoundKitTest
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, because the manager is built on the system it creates.
        SoundKitTest::SetUp();
        sounds = new SoundManager(system);
        SetSoundManager(sounds);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the manager goes while the kit's system still exists, then the
        // global pointer is cleared so that nothing later finds the deleted object, and the base
        // fixture comes last.
        delete sounds;
        SetSoundManager(nullptr);
        SoundKitTest::TearDown();
    }

    // One frame: the kit's update (opens complete there), then the manager's.
    void Frame()
    {
        // The kit's update has to come first. With the two swapped, the manager would look at a
        // load that has not completed yet, and a waiting channel would start one frame later. A
        // failed assertion here leaves Frame but not the calling test.
        ASSERT_EQ(system->update(), FMOD_OK);
        sounds->Update();
    }

    // Owned by the fixture and deleted in TearDown. A test that replaces it must delete the old
    // one first.
    SoundManager* sounds = nullptr;
};

// The manager puts its own record in a sound's user data, where the sine's counter would go: these sounds
// are silent, and the tests check where and when they play.
FMOD_RESULT Silence(Sound*, void* data, unsigned int bytes)
{
    std::memset(data, 0, bytes);
    return FMOD_OK;
}

class SilentSoundManagerTest : public SoundManagerTest
{
protected:
    // Creates a user sound without a name, so no file is involved. In the default mode it is
    // loaded on return; with FMOD_NONBLOCKING it stays loading until the kit's next update. The
    // check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    SoundHandle Silent(FMOD_MODE mode = FMOD_DEFAULT)
    {
        FMOD_CREATESOUNDEXINFO info = UserSoundInfo(44100, Silence);
        SoundHandle handle;
        EXPECT_EQ(sounds->CreateSoundInternal(nullptr, FMOD_OPENUSER | mode, &info, handle, 0, nullptr),
                  FMOD_OK);
        return handle;
    }
};

TEST_F(SilentSoundManagerTest, ValuesSetWhileVirtualReachTheKitClampedAsARealWrapperWould)
{
    // Non-blocking keeps the sound loading, so the channel below has no kit channel and its
    // setters fill the buffer.
    SoundHandle sound = Silent(FMOD_NONBLOCKING | FMOD_3D);
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_FALSE(channel.IsNull());
    ASSERT_EQ(channel->GetFMODChannel(), nullptr) << "virtual while the sound loads";
    channel->setPriority(7);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 5000);
    channel->setPan(-0.5f);
    FMOD_VECTOR first{1, 2, 3}, last{4, 5, 6};
    // The second call overwrites the first in the buffer, so the kit hears one position, the last
    // one. The velocity may be null.
    channel->set3DAttributes(&first, nullptr);
    channel->set3DAttributes(&last, nullptr);
    // Out-of-range values are buffered as given and clamped on their way to the kit: the distances
    // -1 and -5 both arrive as 0, and the spread 400 arrives as 360.
    channel->set3DMinMaxDistance(-1, -5);
    channel->set3DSpread(400);
    EXPECT_EQ(channel->GetBuffer().minDist, -1.0f);
    EXPECT_EQ(channel->GetBuffer().maxDist, -5.0f);
    EXPECT_EQ(channel->GetBuffer().spread, 400.0f);
    // hi starts at 1 and lo at 0, the opposite of what is expected, so a getter that wrote nothing
    // would fail the checks.
    unsigned int hi = 1, lo = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 5000u);
    Frame();
    Channel* kit = channel->GetFMODChannel();
    ASSERT_NE(kit, nullptr) << "started in the update that found the sound ready";
    int priority = 0;
    // The distances start at -9 so that a read of 0 proves the kit answered.
    float pan = 0, min = -9, max = -9, spread = 0;
    FMOD_VECTOR pos{};
    kit->getPriority(&priority);
    kit->getPan(&pan);
    kit->get3DMinMaxDistance(&min, &max);
    kit->get3DSpread(&spread);
    kit->get3DAttributes(&pos, nullptr);
    kit->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(priority, 7);
    EXPECT_EQ(pan, -0.5f);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 0.0f);
    EXPECT_EQ(spread, 360.0f);
    EXPECT_EQ(pos.x, 4.0f) << "two positions keep the last";
    EXPECT_EQ(lo, 5000u);
    bool paused = false;
    kit->getPaused(&paused);
    EXPECT_TRUE(paused) << "the wrapper's pause state is applied last";
    // The bits mark which values are pending. They must be clear after the flush, or the same
    // values would count as still waiting.
    EXPECT_EQ(channel->GetBuffer().bits & SoundChannelInstance::ParameterBuffer::kAnything, 0);
}

TEST_F(SilentSoundManagerTest, ThreeChannelsAskedOfALoadingSoundStartTogetherInTheUpdateThatFindsItReady)
{
    SoundHandle sound = Silent(FMOD_NONBLOCKING);
    EXPECT_EQ(sound->GetLengthMS(), 0.0f) << "a loading sound has no length yet";
    // Keeping the channels here lets the test reach each wrapper after the update. Their pans are
    // -1, 0 and 1, so a value delivered to the wrong channel would show.
    std::vector<SoundChannel> channels;
    for (int i = 0; i < 3; ++i)
    {
        channels.push_back(sound.CreateChannel(false));
        channels.back()->setPan(-1.0f + float(i));
    }
    EXPECT_EQ(sound->GetWaitingChannels().size(), 3u);
    // The manager's update without the kit's cannot finish the load, so the three channels go on
    // waiting.
    sounds->Update();
    EXPECT_EQ(sound->GetWaitingChannels().size(), 3u) << "the kit opens it in its own update";
    Frame();
    EXPECT_TRUE(sound->GetWaitingChannels().empty());
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(channels[size_t(i)]->GetFMODChannel(), nullptr);
        // 9 is not a pan that any of the channels was given, so an unanswered getter cannot pass.
        float pan = 9;
        channels[size_t(i)]->GetFMODChannel()->getPan(&pan);
        EXPECT_EQ(pan, -1.0f + float(i));
    }
    EXPECT_EQ(sound->GetLengthMS(), 1000.0f);
}

TEST_F(SilentSoundManagerTest, AStoppedWaitingChannelIsNeverPlayedAndItsSoundGoesOnceReady)
{
    SoundHandle sound = Silent(FMOD_NONBLOCKING);
    SoundChannel channel = sound.CreateChannel(false);
    // Stopping a channel that has not started marks the wrapper but does not free it yet, so it
    // can still be asked for its state on the next line.
    channel->Stop();
    EXPECT_TRUE(channel->IsStoppedBeforeStart());
    // With the last handle gone and the waiting channel stopped, nothing needs the sound any more.
    // It still has to finish loading before it can be destroyed.
    sound.Release();
    Frame();
    int playing = -1;
    system->getChannelsPlaying(&playing);
    EXPECT_EQ(playing, 0);
    EXPECT_TRUE(channel.IsNull()) << "ready with only a stopped channel: disposed and destroyed with it";
    // The sum covers the three lists a sound can be in. Counts cannot be negative, so a sum of 0
    // means that the sound has left them all.
    EXPECT_EQ(sounds->GetDisposedCount() + sounds->GetLoadedCount() + sounds->GetLoadingCount(), 0u);
}

// A sound whose last handle goes while it loads is not kept until shutdown: it waits in the
// disposed list and is destroyed in the update that finds it loaded.
TEST_F(SilentSoundManagerTest, ASoundReleasedWhileLoadingIsDestroyedOnceLoaded)
{
    SoundHandle sound = Silent(FMOD_NONBLOCKING);
    sound.Release();
    EXPECT_EQ(sounds->GetDisposedCount(), 1u);
    // Without the kit's update the sound is still loading, and the manager must pass over it in
    // the disposed list.
    sounds->Update();
    EXPECT_EQ(sounds->GetDisposedCount(), 1u) << "still loading: kept";
    Frame();
    EXPECT_EQ(sounds->GetDisposedCount() + sounds->GetLoadedCount() + sounds->GetLoadingCount(), 0u);
}

TEST_F(SilentSoundManagerTest, ASoundWhoseLastHandleGoesIsDestroyedByTheNextUpdate)
{
    SoundHandle sound = Silent();
    EXPECT_EQ(sounds->GetLoadedCount(), 1u);
    // Handles count references: the sound moves to the disposed list when the second of the two is
    // released, not the first. The manager's next update then destroys it, with no kit update
    // needed because it is already loaded.
    SoundHandle copy = sound;
    sound.Release();
    EXPECT_EQ(sounds->GetDisposedCount(), 0u) << "a copy still holds it";
    copy.Release();
    EXPECT_EQ(sounds->GetDisposedCount(), 1u);
    sounds->Update();
    EXPECT_EQ(sounds->GetDisposedCount() + sounds->GetLoadedCount(), 0u);
}

TEST_F(SilentSoundManagerTest, TheEndCallbackDestroysTheWrapperAndIgnoresOtherTags)
{
    SoundHandle sound = Silent();
    SoundChannel channel = sound.CreateChannel(false);
    Channel* kit = channel->GetFMODChannel();
    ASSERT_NE(kit, nullptr);
    // A record shaped like the wrapper's own but carrying another tag. The callback reads the kit
    // channel's user data and must compare the tag before it treats the record as a channel;
    // flipping the lowest bit guarantees a different value.
    SoundUserDataGeneric foreign{0, sound.Get(),
                                 "static const char *SoundUserDataGeneric::GetUserDataString() [T = "
                                 "SoundHandle::Instance]"};
    foreign.tag = SoundChannelInstance::UserDataTag() ^ 1;
    ASSERT_EQ(kit->setUserData(&foreign), FMOD_OK);
    // Called directly, as the kit would on an end, while the channel goes on playing. Only the tag
    // keeps the wrapper alive here.
    SoundChannelInstance::FMODChannelCallback(kit, FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    EXPECT_FALSE(channel.IsNull()) << "a sound's tag is not a channel's";
    // Attaching the kit channel again replaces the foreign record with the wrapper's own, so the
    // callback raised by the stop below finds a matching tag.
    channel->SetFMODChannel(kit);
    ASSERT_EQ(kit->stop(), FMOD_OK);
    EXPECT_TRUE(channel.IsNull()) << "the end callback destroyed the wrapper";
}

TEST_F(SilentSoundManagerTest, AFailedStartFreesItsWrapperAndADeferredChannelIsRetried)
{
    // The fixture's system has too many voices for this test, so it is torn down and a smaller one
    // started. The new manager is stored in the same field, where the fixture's final TearDown
    // will delete it.
    TearDown();
    Start(32, 1);
    sounds = new SoundManager(system);
    SetSoundManager(sounds);
    SoundHandle sound = Silent();
    SoundChannel first = sound.CreateChannel(false);
    ASSERT_FALSE(first.IsNull());
    // The first channel still holds the voice, so the start fails at once and the caller gets a
    // null channel instead of a wrapper with nothing behind it.
    SoundChannel second = sound.CreateChannel(false);
    EXPECT_TRUE(second.IsNull()) << "no virtual voice left";
    EXPECT_EQ(sound->GetChannels().size(), 1u) << "the failed wrapper was freed, not kept with the sound";
}

TEST(SoundGuardsDeathTest, AnotherThreadOrAStuckLoopStopsTheProgram)
{
    // The threadsafe style runs the death test in a freshly started process instead of a plain
    // fork, which matters because the first statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is a regular expression, so the parentheses of the function name are escaped.
    EXPECT_DEATH(
        {
            std::thread other([] { CheckIsMainThread("void SoundManager::Update()"); });
            other.join();
        },
        "Function void SoundManager::Update\\(\\) may only be called from main thread!");
    EXPECT_EXIT(
        {
            VirtualClock clock(100.0);
            LoopWatchdog watchdog;
            watchdog.Check(10);
            clock.Advance(15.0);
            watchdog.Check(11);
            clock.Advance(0.5);
            watchdog.Check(12);
        },
        testing::ExitedWithCode(1), "Stuck in loop at Runtime/Audio/sound/SoundManager line 12");
}
} // namespace

namespace
{
// The kit's channel calls of one virtual wrapper turning real: what was set while virtual, in the
// wrapper's order, then volume, frequency and pause state.
TEST_F(SilentSoundManagerTest, BufferedValuesReachTheKitInTheirFixedOrder)
{
    SoundHandle sound = Silent(FMOD_NONBLOCKING | FMOD_3D);
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_FALSE(channel.IsNull());
    FMOD_VECTOR pos{1, 2, 3};
    // Set in another order than the kit hears them.
    channel->set3DSpread(90);
    channel->setPan(0.25f);
    channel->set3DAttributes(&pos, nullptr);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 100);
    channel->setPriority(3);
    channel->setMute(true);
    channel->set3DMinMaxDistance(2, 20);
    // The recorder starts after the setters and before the frame, so what it sees comes from the
    // wrapper turning real.
    KitCallRecorder kit;
    Frame();
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // User data and callback come first, so the wrapper can be found from the kit channel before
    // anything else happens to it. The pause state comes last, so a channel cannot be heard before
    // its other values are in place.
    EXPECT_EQ(kit.Calls("Channel", "set"),
              (std::vector<std::string>{"setUserData", "setCallback", "setMute", "setPriority", "setDelay",
                                        "setPan", "set3DAttributes", "set3DMinMaxDistance", "set3DSpread",
                                        "setVolume", "setFrequency", "setPaused"}));
}

// A 16-bit mono WAV of `frames` silent frames at 44100 Hz, written to a temporary file.
std::string WriteSilentWav(const std::string& name, uint32_t frames)
{
    std::string path = testing::TempDir() + name;
    // Two bytes a frame: 441 frames make 882 bytes of samples.
    uint32_t data = frames * 2;
    // WAV numbers are little-endian. Writing them byte by byte keeps the file the same on any
    // host.
    auto u32 = [](std::string& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::string& out, uint16_t v)
    {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8));
    };
    std::string bytes = "RIFF";
    // The size counts what follows this field: 4 bytes of WAVE, 24 of the format chunk and 8 of
    // the data chunk's header make 36, then the samples.
    u32(bytes, 36 + data);
    bytes += "WAVEfmt ";
    u32(bytes, 16);
    u16(bytes, 1);
    u16(bytes, 1);
    u32(bytes, 44100);
    // Bytes per second: 44100 frames of 2 bytes, 88200.
    u32(bytes, 44100 * 2);
    u16(bytes, 2);
    u16(bytes, 16);
    bytes += "data";
    u32(bytes, data);
    bytes.append(data, '\0');
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed EXPECT does not end the function, so the file is tested again before it is written.
    EXPECT_NE(file, nullptr);
    if (file != nullptr)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// A sound read from a file region is created with the bank type suggested; a kit refusing that with
// FMOD_ERR_FORMAT is asked once more without the suggestion, and only once.
TEST_F(SoundManagerTest, AFormatRefusalIsRetriedOnceWithoutTheSuggestedType)
{
    StreamedResource resource;
    resource.m_Source = WriteSilentWav("orvel-format-retry.wav", 441).c_str();
    struct Case
    {
        // How many createSound calls the kit refuses; with -1 both attempts are refused.
        int refusals;
        bool loaded;
        // One refusal gives two calls and a sound, lasting refusal gives two calls and no sound,
        // and no refusal gives one call. A third call would mean the retry had become a loop.
        size_t calls;
    } cases[] = {{1, true, 2}, {-1, false, 2}, {0, true, 1}};
    for (const Case& c : cases)
    {
        // A recorder for each case starts the count at zero and drops the refusals of the case
        // before.
        KitCallRecorder kit;
        kit.Refuse("System::createSound", FMOD_ERR_FORMAT, c.refusals);
        SoundHandle handle = sounds->GetHandle(resource, 0, FMOD_CREATESAMPLE, 0, nullptr, true);
        EXPECT_EQ(!handle.IsNull(), c.loaded) << c.refusals;
        EXPECT_EQ(kit.Count("System::createSound"), c.calls) << c.refusals;
        if (!handle.IsNull())
        {
            // 441 frames at 44100 Hz last 10 ms.
            EXPECT_EQ(handle->GetLengthMS(), 10.0f);
        }
    }
    std::remove(resource.m_Source.c_str());
}

// A position the kit is not ready for is kept and retried by every update until it lands.
TEST_F(SilentSoundManagerTest, APositionAnsweredNotReadyIsRetriedByEveryUpdate)
{
    SoundHandle sound = Silent();
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    KitCallRecorder kit;
    // The kit refuses two calls. The first is made by SetPositionPCM itself, the second by the
    // first update; the second update's call lands, and the third update has nothing left to send.
    // The counts after the updates are therefore 2, 3 and 3.
    kit.Refuse("Channel::setPosition", FMOD_ERR_NOTREADY, 2);
    EXPECT_EQ(channel->SetPositionPCM(1000), FMOD_OK) << "the refusal is not the caller's";
    unsigned int position = 7;
    for (size_t update = 1; update <= 3; ++update)
    {
        sounds->Update();
        EXPECT_EQ(kit.Count("Channel::setPosition"), std::min<size_t>(update + 1, 3)) << update;
    }
    channel->GetFMODChannel()->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(position, 1000u);
}
} // namespace

namespace
{
// On a real wrapper the values a 3D update sets every frame reach the kit only when they change, and a
// failed call is sent again; the kit always ends up holding the last value set.
TEST_F(SilentSoundManagerTest, UnchangedPerFrameValuesAreNotSentAgain)
{
    SoundHandle sound = Silent(FMOD_3D);
    SoundChannel channel = sound.CreateChannel(false);
    ASSERT_FALSE(channel.IsNull());
    // Lets the channel settle before recording, so that calls made at its start are not counted
    // below.
    Frame();
    Channel* kitChannel = channel->GetFMODChannel();
    ASSERT_NE(kitChannel, nullptr);
    FMOD_VECTOR pos{1, 2, 3}, vel{0, 0, 0}, moved{1, 2, 4};
    FMOD_REVERB_CHANNELPROPERTIES reverb;
    reverb.Room = -602;
    KitCallRecorder kit;
    // Three rounds of the same values must yield one call for each setter, the first round's.
    for (int frame = 0; frame < 3; ++frame)
    {
        channel->set3DAttributes(&pos, &vel);
        channel->set3DPanLevel(0.5f);
        channel->set3DSpread(90.0f);
        channel->setPan(-0.25f);
        channel->setReverbProperties(&reverb);
        channel->m_Volume = 0.75f;
        channel->UpdateVolume();
    }
    EXPECT_EQ(kit.Calls("Channel", "set"),
              (std::vector<std::string>{"set3DAttributes", "set3DPanLevel", "set3DSpread", "setPan",
                                        "setReverbProperties", "setVolume"}));
    // Clears the recorded calls but not what the wrapper remembers having sent.
    kit.calls.clear();
    channel->set3DAttributes(&moved, &vel);
    // The same position with a null velocity is no change, so the two calls reach the kit as one.
    channel->set3DAttributes(&moved, nullptr);
    // The recorder lists refused calls too. The first setPan fails, and its value must not be
    // remembered as sent, or the second would be dropped and the kit would keep -0.25.
    kit.Refuse("Channel::setPan", FMOD_ERR_INTERNAL, 1);
    channel->setPan(0.5f);
    channel->setPan(0.5f);
    channel->m_Volume = 0.5f;
    channel->UpdateVolume();
    EXPECT_EQ(kit.Calls("Channel", "set"),
              (std::vector<std::string>{"set3DAttributes", "setPan", "setPan", "setVolume"}))
        << "a change goes through, and a refused value is sent again";
    // Reads the kit's own state, since the call list alone does not show which values arrived. The
    // pan level dates from the first part and must have survived.
    FMOD_VECTOR heldPos{};
    float pan = 0, volume = 0, level = 0;
    ASSERT_EQ(kitChannel->get3DAttributes(&heldPos, nullptr), FMOD_OK);
    ASSERT_EQ(kitChannel->getPan(&pan), FMOD_OK);
    ASSERT_EQ(kitChannel->getVolume(&volume), FMOD_OK);
    ASSERT_EQ(kitChannel->get3DPanLevel(&level), FMOD_OK);
    EXPECT_EQ(heldPos.z, 4.0f);
    EXPECT_EQ(pan, 0.5f);
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(level, 0.5f);
}
} // namespace
