/*
 * Drives audio sources against a real sound kit on a manual output, so sound time moves only when
 * a test mixes it. A typical test builds a source over a freshly written WAV clip, calls Play,
 * then calls the manager's Update, and reads the result back from the kit channel. That order
 * matters: Play leaves the main channel paused and scheduled, and Update starts it, puts its delay
 * on the DSP clock and lists the source as active. The later tests cover reading settings of
 * earlier versions, the reset defaults and a rebuild of the kit while a source is playing.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"

#include "Platform/SoundKitLinux/Channel.h"
#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace skit;

namespace
{
// Every class as at start-up, an audio manager on the manual output in slot 3, WAV-file clips and game
// objects with sources.
class AudioSourceTest : public PhysicsSceneFixture
{
protected:
    // The output choice is set before AfterLoad, since the kit has to exist right after that call.
    // The manager goes into its slot before a test creates its first source.
    void SetUp() override
    {
        PhysicsSceneFixture::SetUp();
        SetAudioOutputChoice({FMOD_OUTPUTTYPE_MANUAL, ""});
        audio = Produce<AudioManager>();
        audio->Reset();
        audio->AfterLoad(0);
        GetManagerTable().SetManager(kAudioManagerSlot, audio);
        ASSERT_NE(audio->GetFMODSystem(), nullptr);
    }
    // The base fixture is torn down first, while the manager still sits in its slot and the clip
    // files still exist. Only then are the files removed, the slot emptied and the output choice
    // put back to its default.
    void TearDown() override
    {
        PhysicsSceneFixture::TearDown();
        for (const std::string& path : files)
            std::remove(path.c_str());
        GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
        SetAudioOutputChoice({});
    }

    // Writes a mono WAV file and describes it by hand on a new clip. The frequency, channel count
    // and length must agree with the written data: the default 44100 frames at 44100 Hz make a
    // length of 1.0 second. Preloading is turned off.
    AudioClip& Clip(uint32_t frames = 44100)
    {
        // The count of files written so far goes into the name, so two clips of one test get
        // different files. The path is added to the list afterwards, which moves the count on for
        // the next call.
        std::string path = TestFilePath("orvel-source-" + std::to_string(files.size()) + "-", ".wav");
        const size_t size = WriteMonoWav(path, frames, 0x4000);
        files.push_back(path);
        AudioClip* clip = Produce<AudioClip>();
        clip->m_Resource.m_Source = path.c_str();
        clip->m_Resource.m_Size = size;
        clip->m_PreloadAudioData = false;
        clip->m_Frequency = 44100;
        clip->m_Channels = 1;
        clip->m_Length = float(frames) / 44100.0f;
        return *clip;
    }

    // A source on a new game object; play on awake off unless asked, so the test decides when it plays.
    AudioSource& Source(AudioClip* clip, bool playOnAwake = false, const char* name = "Speaker")
    {
        Orvel::GameObject* speaker = CreateGameObject(name, {"Transform"});
        // The object stays inactive while the component is added and set up. Activation then finds
        // the clip and the play-on-awake flag in place; with an active object the source would be
        // enabled before either was set.
        speaker->SetActive(false);
        std::string error;
        auto* source = static_cast<AudioSource*>(AddComponentByName(*speaker, "AudioSource", &error));
        EXPECT_NE(source, nullptr) << error;
        source->SetPlayOnAwake(playOnAwake);
        source->SetAudioClip(clip);
        speaker->SetActive(true);
        return *source;
    }

    // Gives null for a handle whose channel has ended, so a test can check the result before using
    // it.
    static Channel* Kit(const SoundChannel& channel)
    {
        return channel.IsNull() ? nullptr : channel->GetFMODChannel();
    }
    // The kit hands out the 64-bit start clock as two 32-bit halves. The high half is widened
    // before the shift, as shifting a 32-bit value by 32 is undefined: hi 1 and lo 5 give
    // 4294967301. The handle must refer to a live channel, because the result of Kit is used
    // without a check.
    static uint64_t StartDelay(const SoundChannel& channel)
    {
        unsigned int hi = 0, lo = 0;
        EXPECT_EQ(Kit(channel)->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo), FMOD_OK);
        return uint64_t(hi) << 32 | lo;
    }
    // Matches a part of a line, so a test need not know what else the log puts around a message.
    static bool Contains(const std::vector<std::string>& log, const std::string& text)
    {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    AudioManager* audio = nullptr;
    // Paths written by Clip, kept for removal in TearDown; its size also numbers the next file.
    std::vector<std::string> files;
};

// Follows a channel through its stages: paused and scheduled after the first Play, started early
// by a second Play, and replaced by a third one once Update has run.
TEST_F(AudioSourceTest, PlayStartsOneChannelAtTheNextUpdateAndRestartsAfterIt)
{
    AudioSource& source = Source(&Clip());
    source.Play(0.0);
    ASSERT_FALSE(source.GetMainChannel().IsNull());
    SoundChannelInstance* first = source.GetMainChannel().Get();
    EXPECT_TRUE(first->m_Paused) << "waits for the audio update";
    EXPECT_TRUE(audio->IsScheduled(&source));
    EXPECT_TRUE(source.IsPlaying());
    source.Play(0.0);
    EXPECT_EQ(source.GetMainChannel().Get(), first) << "a second Play before the update starts the first";
    EXPECT_FALSE(first->m_Paused);

    audio->Update();
    EXPECT_FALSE(audio->IsScheduled(&source));
    ASSERT_EQ(audio->GetActiveSources().size(), 1u);
    Channel* kit = Kit(source.GetMainChannel());
    ASSERT_NE(kit, nullptr);
    // Walks the routing upwards: the channel plays into the source's dry group, that feeds its wet
    // group, and the wet group feeds the manager's effects group.
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kit->getChannelGroup(&group), FMOD_OK);
    EXPECT_EQ(group, source.GetDryGroup());
    ChannelGroup* parent = nullptr;
    ASSERT_EQ(source.GetDryGroup()->getParentGroup(&parent), FMOD_OK);
    EXPECT_EQ(parent, source.GetWetGroup());
    ASSERT_EQ(source.GetWetGroup()->getParentGroup(&parent), FMOD_OK);
    EXPECT_EQ(parent, audio->GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(StartDelay(source.GetMainChannel()), 0u) << "delay 0 sets none";

    // A copy of the handle is enough to watch the old channel, as the handle turns null when the
    // channel ends.
    SoundChannel started = source.GetMainChannel();
    source.Play(0.0);
    EXPECT_TRUE(started.IsNull()) << "after the update Play restarts: the first channel ended";
    ASSERT_FALSE(source.GetMainChannel().IsNull());
    EXPECT_TRUE(source.GetMainChannel()->m_Paused);
}

// A negative time counts from now and a positive one is a point on the clock. At 24000 Hz,
// Play(-0.5) starts 12000 ticks after the current clock, while Play(2.0) starts at tick 48000 plus
// the ticks spent paused.
TEST_F(AudioSourceTest, DelaysFollowTheDSPClockAndThePausedTime)
{
    audio->m_SampleRate = 24000;
    // The new rate takes effect only through AfterLoad, so the tick counts below depend on this
    // call.
    audio->AfterLoad(0);
    ASSERT_EQ(audio->GetAppliedSettings().sampleRate, 24000);
    AudioSource& source = Source(&Clip());
    // Moves the clock off zero; at zero a start counted from now and one counted from the clock's
    // origin would give the same number.
    audio->MixManualOutput(0.5);
    uint64_t clock = audio->GetDSPClock();
    ASSERT_GT(clock, 0u);
    source.Play(-0.5);
    audio->Update();
    EXPECT_EQ(StartDelay(source.GetMainChannel()), clock + 12000);
    EXPECT_TRUE(source.HasStartDelay());

    // The quarter second mixed during the pause is 0.25 * 24000 = 6000 ticks. The pending start is
    // pushed back by that amount, so the wait still left is unchanged.
    audio->SetPause(true);
    audio->MixManualOutput(0.25);
    audio->SetPause(false);
    uint64_t paused = audio->GetPausedTicks();
    EXPECT_EQ(paused, 6000u);
    EXPECT_EQ(StartDelay(source.GetMainChannel()), clock + 12000 + paused) << "a pending start moves on";

    source.Play(2.0);
    EXPECT_FALSE(source.HasStartDelay());
    audio->Update();
    // 48000 + 6000 = 54000: the earlier pause also shifts starts that are requested after it.
    EXPECT_EQ(StartDelay(source.GetMainChannel()), 48000 + paused);
}

// Four channels run here, one main and three one-shots, yet the source has a single entry in the
// active list. The entry stays until the last of its channels has ended.
TEST_F(AudioSourceTest, OneShotsPlayToTheirEndWithoutLoopingAndStopOnlyWhenAsked)
{
    AudioClip& clip = Clip();
    AudioSource& source = Source(&clip);
    source.Play(0.0);
    for (int i = 0; i < 3; ++i)
        source.PlayOneShot(clip, 0.5f);
    audio->Update();
    ASSERT_EQ(source.GetOneShotCount(), 3u);
    // Looping is changed while the main channel plays, and must reach the live kit channel without
    // another Play.
    source.SetLoop(true);
    FMOD_MODE mode = 0;
    ASSERT_EQ(Kit(source.GetMainChannel())->getMode(&mode), FMOD_OK);
    EXPECT_NE(mode & FMOD_LOOP_NORMAL, 0u);

    // False ends the main channel alone; true, further down, ends the one-shots as well.
    source.Stop(false);
    EXPECT_TRUE(source.GetMainChannel().IsNull());
    EXPECT_EQ(source.GetOneShotCount(), 3u) << "the one-shots go on";
    EXPECT_EQ(audio->GetActiveSources().size(), 1u);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop(true);
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_TRUE(audio->GetActiveSources().empty()) << "the last one-shot took it out of the list";
    EXPECT_FALSE(source.IsPlaying());
}

// The source is set to loop beforehand, so the cleared loop bit shows that a one-shot disregards
// the setting. Its volume is the source's times the scale: 0.8 * 0.5 = 0.4.
TEST_F(AudioSourceTest, AOneShotNeverLoopsAndScalesItsVolume)
{
    AudioClip& clip = Clip();
    AudioSource& source = Source(&clip);
    source.SetLoop(true);
    source.SetVolume(0.8f);
    source.PlayOneShot(clip, 0.5f);
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    audio->Update();
    EXPECT_TRUE(source.GetMainChannel().IsNull());
    Channel* kit = Kit(source.GetOneShots().front());
    ASSERT_NE(kit, nullptr);
    FMOD_MODE mode = 0;
    ASSERT_EQ(kit->getMode(&mode), FMOD_OK);
    EXPECT_EQ(mode & FMOD_LOOP_NORMAL, 0u);
    float volume = 0;
    ASSERT_EQ(kit->getVolume(&volume), FMOD_OK);
    EXPECT_FLOAT_EQ(volume, 0.4f);
    // Starts out true, so the check below passes only if the kit really reported a running
    // channel.
    bool paused = true;
    ASSERT_EQ(kit->getPaused(&paused), FMOD_OK);
    EXPECT_FALSE(paused) << "a one-shot starts at once";
}

TEST_F(AudioSourceTest, PitchGuardsKeepTheOldValueWithTheirWarnings)
{
    AudioClip& clip = Clip();
    // With this format and load type a negative pitch is refused. Setting the format back to 0
    // further down makes the same -1 acceptable.
    clip.m_CompressionFormat = 1;
    clip.m_LoadType = 1;
    AudioSource& source = Source(&clip);
    source.SetPitch(1.5f);
    // Each case must leave the 1.5 set above in place. That value lies outside the table, so a
    // pitch that slipped through would show.
    const struct
    {
        float pitch;
        const char* warning;
    } cases[] = {
        {std::numeric_limits<float>::infinity(), "infinite value"},
        {-std::numeric_limits<float>::infinity(), "infinite value"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN value"},
        {-1.0f, "a negative value"},
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, since both infinities give the same warning and the first would
        // otherwise satisfy the second.
        Log().clear();
        source.SetPitch(c.pitch);
        EXPECT_EQ(source.GetPitch(), 1.5f) << c.warning;
        EXPECT_TRUE(Contains(Log(), std::string("Attempt to set pitch to ") + c.warning)) << c.warning;
    }
    clip.m_CompressionFormat = 0;
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), -1.0f) << "PCM plays backwards";
    // The setter turns away values it cannot use but does not limit large ones; the upper bound of
    // 3 is applied in CheckConsistency.
    source.SetPitch(5.0f);
    EXPECT_EQ(source.GetPitch(), 5.0f) << "stored until the consistency check";
    source.CheckConsistency();
    EXPECT_EQ(source.GetPitch(), 3.0f);
}

// No clip is needed, as the setters only touch stored values.
TEST_F(AudioSourceTest, SettersBoundTheirValues)
{
    AudioSource& source = Source(nullptr);
    source.SetMaxDistance(5.0f);
    source.SetMinDistance(10.0f);
    EXPECT_EQ(source.GetMinDistance(), 10.0f);
    EXPECT_EQ(source.GetMaxDistance(), 5.0f) << "a larger minimum leaves the maximum";
    // The maximum is bounded from below by the current minimum: 2 is asked for, the minimum is 10,
    // so 10 is stored. The reverse does not hold, as the step before shows.
    source.SetMaxDistance(2.0f);
    EXPECT_EQ(source.GetMaxDistance(), 10.0f) << "raised to the minimum";
    source.SetMinDistance(-1.0f);
    EXPECT_EQ(source.GetMinDistance(), 0.0f);
    source.SetVolume(2.0f);
    EXPECT_EQ(source.GetVolume(), 1.0f);
    source.SetPriority(300);
    EXPECT_EQ(source.GetPriority(), 256);
    // A plain number replaces the blend curve with a single key, and 1.5 is limited to 1 on the
    // way.
    source.SetSpatialBlend(1.5f);
    ASSERT_EQ(source.GetSpatialBlendCurve().GetKeyCount(), 1u);
    EXPECT_EQ(source.GetSpatialBlendCurve().GetKey(0).value, 1.0f);
}

// In both cases Play must leave no channel behind; the warning names the game object when there is
// nothing to play.
TEST_F(AudioSourceTest, PlayWithoutAClipOrWhileDisabledWarns)
{
    AudioSource& empty = Source(nullptr, false, "Mute");
    Log().clear();
    empty.Play(0.0);
    EXPECT_TRUE(Contains(Log(),
                         "Only custom filters can be played. Please add a custom filter or an audioclip to "
                         "the audiosource (Mute)."));
    EXPECT_TRUE(empty.GetMainChannel().IsNull());
    EXPECT_FALSE(audio->IsScheduled(&empty));

    AudioSource& source = Source(&Clip());
    source.GetGameObjectRef().SetActive(false);
    Log().clear();
    source.Play(0.0);
    EXPECT_TRUE(Contains(Log(), "Can not play a disabled audio source"));
    EXPECT_TRUE(source.GetMainChannel().IsNull());
}

// Disabling ends the channel, gives up both groups and leaves the active list at once, without an
// Update. Enabling makes the groups again and plays without a call to Play, because play on awake
// is set.
TEST_F(AudioSourceTest, DisablingReleasesTheGroupsAndEnablingPlaysOnAwakeAgain)
{
    AudioSource& source = Source(&Clip(), true);
    ASSERT_FALSE(source.GetMainChannel().IsNull()) << "play on awake";
    audio->Update();
    EXPECT_NE(source.GetDryGroup(), nullptr);
    source.SetEnabled(false);
    EXPECT_TRUE(source.GetMainChannel().IsNull());
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    EXPECT_EQ(source.GetWetGroup(), nullptr);
    EXPECT_TRUE(audio->GetActiveSources().empty());
    source.SetEnabled(true);
    EXPECT_FALSE(source.GetMainChannel().IsNull());
    EXPECT_NE(source.GetDryGroup(), nullptr);
}

TEST_F(AudioSourceTest, TheListenerPauseHoldsTheChannelsUnlessTheSourceIgnoresIt)
{
    AudioSource& source = Source(&Clip());
    source.Play(0.0);
    audio->Update();
    bool paused = false;
    audio->SetPause(true);
    ASSERT_EQ(Kit(source.GetMainChannel())->getPaused(&paused), FMOD_OK);
    EXPECT_TRUE(paused);
    // A Play during the pause must not get round it: the channel it leaves is held too.
    source.Play(0.0);
    ASSERT_EQ(Kit(source.GetMainChannel())->getPaused(&paused), FMOD_OK);
    EXPECT_TRUE(paused) << "Play resumes through the pause rules";
    source.m_IgnoreListenerPause = true;
    // The flag is written directly to the field, so the channel learns of it only through this
    // call.
    source.UpdatePauseState();
    ASSERT_EQ(Kit(source.GetMainChannel())->getPaused(&paused), FMOD_OK);
    EXPECT_FALSE(paused);
    audio->SetPause(false);
}

TEST_F(AudioSourceTest, TheThreeDUpdateGivesTheKitPositionBlendSpreadAndAttenuation)
{
    Orvel::GameObject* head = CreateGameObject("Head", {"Transform", "AudioListener"});
    AudioSource& source = Source(&Clip());
    source.GetGameObjectRef().GetTransform()->SetPosition(Vector3f(0, 0, 4));
    source.SetSpatialBlend(1.0f);
    source.Play(0.0);
    audio->Update();
    Channel* kit = Kit(source.GetMainChannel());
    ASSERT_NE(kit, nullptr);
    FMOD_VECTOR pos{}, vel{};
    ASSERT_EQ(kit->get3DAttributes(&pos, &vel), FMOD_OK);
    EXPECT_EQ(pos.z, 4.0f);
    float level = 0, spread = -1;
    ASSERT_EQ(kit->get3DPanLevel(&level), FMOD_OK);
    EXPECT_EQ(level, 1.0f);
    ASSERT_EQ(kit->get3DSpread(&spread), FMOD_OK);
    EXPECT_EQ(spread, 0.0f);
    // The distance passed in is 0, yet the result is that for 4, so the callback works from the
    // source's own place and not from its argument. The gain is minimum over distance: 1 / 4 =
    // 0.25.
    EXPECT_FLOAT_EQ(AudioSource::Rolloff3DCallback(kit, 0.0f), 0.25f) << "logarithmic, minimum 1, distance 4";
    source.m_RolloffMode = 1;
    source.SetMinDistance(1.0f);
    source.SetMaxDistance(11.0f);
    source.GetGameObjectRef().GetTransform()->SetPosition(Vector3f(0, 0, 6));
    // The linear gain is (11 - 6) / (11 - 1) = 0.5. No Update ran since the move, so the callback
    // reads the current position.
    EXPECT_FLOAT_EQ(AudioSource::Rolloff3DCallback(kit, 0.0f), 0.5f) << "linear 1 to 11 at 6";
    EXPECT_FLOAT_EQ(AudioSource::Rolloff3DCallback(nullptr, 0.0f), 1.0f);

    source.SetSpatialBlend(0.3f);
    // A flat curve at 1.5 gives the same spread at every distance. One stands for a full circle,
    // so 1.5 would be 540 degrees and is limited to 360.
    source.GetSpreadCurve().EraseKeys(0, source.GetSpreadCurve().GetKeyCount());
    source.GetSpreadCurve().AddKey(Keyframe(0.0f, 1.5f));
    source.GetSpreadCurve().AddKey(Keyframe(1.0f, 1.5f));
    audio->Update();
    ASSERT_EQ(kit->get3DPanLevel(&level), FMOD_OK);
    EXPECT_FLOAT_EQ(level, 0.3f);
    ASSERT_EQ(kit->get3DSpread(&spread), FMOD_OK);
    EXPECT_EQ(spread, 360.0f);
    EXPECT_EQ(source.GetVelocityMode(), AudioSource::kVelocityEveryFrame);
    EXPECT_NE(head, nullptr);
}

// The source goes on an object that already has a body, which Source cannot build. The kit's
// position then follows FixedUpdate, in step with the body, and not the frame update.
TEST_F(AudioSourceTest, OnARigidbodyTheVelocityIsTheBodysAndTheUpdateTheFixedStep)
{
    Orvel::GameObject* body = CreateGameObject("Body", {"Transform", "Rigidbody"});
    std::string error;
    auto* source = static_cast<AudioSource*>(AddComponentByName(*body, "AudioSource", &error));
    ASSERT_NE(source, nullptr) << error;
    source->SetAudioClip(&Clip());
    source->Play(0.0);
    audio->Update();
    EXPECT_EQ(source->GetVelocityMode(), AudioSource::kVelocityFixedStep);
    // Moving the transform gives the body no velocity. An estimate from the change in position
    // would see a jump of 3 units and report a speed.
    body->GetTransform()->SetPosition(Vector3f(0, 3, 0));
    audio->Update();
    FMOD_VECTOR pos{}, vel{};
    ASSERT_EQ(Kit(source->GetMainChannel())->get3DAttributes(&pos, &vel), FMOD_OK);
    EXPECT_EQ(pos.y, 0.0f) << "a frame does not move it";
    audio->FixedUpdate();
    ASSERT_EQ(Kit(source->GetMainChannel())->get3DAttributes(&pos, &vel), FMOD_OK);
    EXPECT_EQ(pos.y, 3.0f);
    EXPECT_EQ(vel.y, 0.0f) << "the body's velocity, not the estimate from the jump";
}

// Older stored settings, through a stand-in of the fields they held.
struct OlderSource
{
    // Chooses both the version number stored and the set of fields written by Transfer, so a test
    // sets it before handing the struct on.
    int16_t version = 2;
    float volume = 1, pitch = 1, minVolume = 0, maxVolume = 1, rolloffFactor = 1, maxDistance = 100;
    bool loop = false;
    AnimationCurve rolloff;

    static const char* GetTypeString() { return "AudioSource"; }
    // The names are the keys under which the values are stored, and must match what the source
    // looks for. Version 1 described its rolloff by a factor and volume limits; version 2 has a
    // maximum distance and a curve instead.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        if (version == 1)
        {
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        }
        else
        {
            transfer.Transfer(maxDistance, "MaxDistance");
            transfer.Transfer(rolloff, "rolloffCustomCurve");
        }
        transfer.Transfer(loop, "Loop");
    }
};

TEST_F(AudioSourceTest, OlderSettingsAreConverted)
{
    OlderSource version2;
    // In version 2 the key times are distances, which reading divides by the maximum distance: 50
    // / 100 = 0.5.
    version2.rolloff.AddKey(Keyframe(0.0f, 1.0f));
    version2.rolloff.AddKey(Keyframe(50.0f, 0.5f));
    auto* read2 = ReadTolerantly<AudioSource>(version2, "AudioSource");
    EXPECT_TRUE(read2->IsUpgraded());
    ASSERT_EQ(read2->GetCustomRolloffCurve().GetKeyCount(), 2u);
    EXPECT_FLOAT_EQ(read2->GetCustomRolloffCurve().GetKey(1).time, 0.5f) << "distance 50 of 100";

    OlderSource version1;
    version1.version = 1;
    version1.loop = true;
    auto* read1 = ReadTolerantly<AudioSource>(version1, "AudioSource");
    EXPECT_TRUE(read1->IsUpgraded());
    // Version 1 had no curve, so its factor is turned into one and the mode set to custom.
    EXPECT_EQ(read1->GetRolloffMode(), 2);
    EXPECT_TRUE(read1->GetLoop());
    AnimationCurve& curve = read1->GetCustomRolloffCurve();
    // The converted times are fractions of a maximum distance of 500, so multiplying by 500 gives
    // distances back. There is a key at 0, thirteen that double from 0.1 to 409.6, and one at 500:
    // 15 in all.
    std::vector<float> distances;
    for (size_t i = 0; i < curve.GetKeyCount(); ++i)
        distances.push_back(curve.GetKey(i).time * 500.0f);
    ASSERT_EQ(distances.size(), 15u) << "0, 0.1, 0.2 ... 409.6, 500";
    EXPECT_NEAR(distances[1], 0.1f, 1e-5f);
    EXPECT_NEAR(distances[13], 409.6f, 1e-3f);
    EXPECT_FLOAT_EQ(distances[14], 500.0f);
    // The values follow 1 / distance, held at 1 up to distance 1: 0.8 gives 1, 1.6 gives 0.625 and
    // 500 gives 0.002.
    EXPECT_FLOAT_EQ(curve.GetKey(4).value, 1.0f) << "0.8";
    EXPECT_FLOAT_EQ(curve.GetKey(5).value, 0.625f) << "1.6";
    EXPECT_NEAR(curve.GetKey(14).value, 0.002f, 1e-6f);

    AudioSource* current = Produce<AudioSource>();
    // The maximum is set away from 1 so that a wrong conversion would show: 0.25 / 80 would be
    // about 0.003.
    current->m_MaxDistance = 80.0f;
    current->m_RolloffCustomCurve.AddKey(Keyframe(0.25f, 1.0f));
    auto* read4 = ReadTolerantly<AudioSource>(*current, "AudioSource");
    EXPECT_FALSE(read4->IsUpgraded());
    EXPECT_EQ(read4->GetCustomRolloffCurve().GetKey(0).time, 0.25f) << "version 4 curves are kept";
}

TEST_F(AudioSourceTest, ResetMakesATwoDSourceWithDefaultCurves)
{
    AudioSource* source = Produce<AudioSource>();
    ASSERT_EQ(source->GetSpatialBlendCurve().GetKeyCount(), 1u);
    EXPECT_EQ(source->GetSpatialBlendCurve().GetKey(0).value, 1.0f) << "constructed: 3D";
    // Written to the field directly, past the setter's limit of 1, so that Reset has something to
    // undo.
    source->m_Volume = 3.0f;
    source->Reset();
    EXPECT_EQ(source->GetSpatialBlendCurve().GetKey(0).value, 0.0f) << "reset: 2D";
    EXPECT_EQ(source->GetVolume(), 1.0f);
    ASSERT_EQ(source->GetCustomRolloffCurve().GetKeyCount(), 2u);
    EXPECT_EQ(source->GetCustomRolloffCurve().GetKey(1).value, 0.0f);
    EXPECT_EQ(source->GetReverbZoneMixCurve().GetKey(0).value, 1.0f);
    // Removes the single default key, leaving 2.0 as the only value; the consistency check then
    // limits it to 1.1.
    source->GetReverbZoneMixCurve().EraseKeys(0, 1);
    source->GetReverbZoneMixCurve().AddKey(Keyframe(0.0f, 2.0f));
    // A maximum below the minimum cannot stand: CheckConsistency has to lift it above the minimum.
    source->m_MaxDistance = -4.0f;
    source->CheckConsistency();
    EXPECT_FLOAT_EQ(source->GetReverbZoneMixCurve().GetKey(0).value, 1.1f);
    EXPECT_GT(source->GetMaxDistance(), source->GetMinDistance());
}
} // namespace

namespace
{
// The source's groups belong to the kit that made them, so they must be dropped before a rebuild
// closes it. The source itself stays enabled, and its next Play and Update make new groups and a
// channel in the new kit.
TEST_F(AudioSourceTest, ARebuiltKitTakesTheSourcesGroupsAndTheyPlayAgain)
{
    AudioSource& source = Source(&Clip());
    source.Play(0.0);
    audio->Update();
    ASSERT_NE(source.GetDryGroup(), nullptr);
    // A changed sample rate is what makes AfterLoad rebuild the kit here.
    audio->m_SampleRate = 22050;
    audio->AfterLoad(0);
    ASSERT_EQ(audio->GetAppliedSettings().sampleRate, 22050);
    EXPECT_EQ(source.GetDryGroup(), nullptr) << "released before the old kit closed";
    EXPECT_TRUE(source.GetMainChannel().IsNull());
    EXPECT_TRUE(audio->GetActiveSources().empty());
    source.Play(0.0);
    audio->Update();
    EXPECT_NE(source.GetDryGroup(), nullptr);
    EXPECT_NE(Kit(source.GetMainChannel()), nullptr);
}
} // namespace
