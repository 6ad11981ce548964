/*
 * Loads audio settings from bytes into a manager and checks the kit it starts: clamped values, the
 * group tree, the mixed samples, pauses and the fallbacks when a start-up step fails. The fixture
 * chooses the manual output before loading, so time passes only when a test mixes, and the result
 * can be read back from a WAV file. Loading again in one test changes the settings of the same
 * manager. Refused kit calls stand for failing devices, and the captured log shows what was
 * reported.
 */
#include "Tests/Platform/SoundKitLinux/KitCallRecorder.h"
#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Runtime/Audio/AudioHostRecord.h"
#include "Runtime/Audio/AudioKitHooks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

#include <algorithm>
#include <cstdlib>

using namespace skit;

namespace
{
// The settings as a file holds them.
struct StoredAudio
{
    float volume = 1.0f;
    float rolloff = 1.0f;
    float doppler = 1.0f;
    int32_t speakerMode = 2;
    // A rate of 0 asks for no particular one; the start-up test then finds 44100 in the host
    // record.
    int32_t sampleRate = 0;
    int32_t dspBufferSize = 0;
    int32_t virtualVoices = 512;
    int32_t realVoices = 32;
    String spatializer;
    bool disable = false;

    // The binary stream holds values without names, so the order and sizes here must match what
    // the manager reads. A field moved or added on one side only shifts all that follow.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(rolloff, "Rolloff Scale");
        transfer.Transfer(doppler, "Doppler Factor");
        transfer.Transfer(speakerMode, "Default Speaker Mode");
        transfer.Transfer(sampleRate, "m_SampleRate");
        transfer.Transfer(dspBufferSize, "m_DSPBufferSize");
        transfer.Transfer(virtualVoices, "m_VirtualVoiceCount");
        transfer.Transfer(realVoices, "m_RealVoiceCount");
        // The name's bytes can end anywhere, so the flag pads them to the next 4-byte boundary
        // before the bool.
        transfer.Transfer(spatializer, "m_SpatializerPlugin", kAlignBytesFlag);
        transfer.Transfer(disable, "m_DisableAudio");
        transfer.Align();
    }
};

// A manager on the manual output; the output choice, the host record and the log hook are put back
// afterwards.
class AudioManagerTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        // Named after the running test, so that tests do not write into each other's output.
        wav = testing::TempDir() + "orvel-audio-" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
        SetAudioOutputChoice({FMOD_OUTPUTTYPE_MANUAL, wav});
        // The registered callback is static and finds its capture through Current, which therefore
        // is set first.
        LogCapture::Current() = &log;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }

    void TearDown() override
    {
        // The manager goes first, while messages from its shutdown are still captured. The hook is
        // then removed before Current becomes null, so no message arrives without a capture.
        if (manager != nullptr)
            DestroyObjectInstance(manager);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        SetAudioOutputChoice({});
        GetAudioHostRecord().dspClock = 0;
        GetAudioHostRecord().flags = 0;
        FreshObjectRegistry::TearDown();
    }

    // Produces the manager on the first call only. A later call reads new settings into the same
    // object, so references a test already holds stay valid and AfterLoad sees a change of
    // settings rather than a first start.
    AudioManager& Load(const StoredAudio& stored = StoredAudio())
    {
        if (manager == nullptr)
            manager = static_cast<AudioManager*>(
                Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Writing goes through the non-const Transfer, hence the copy.
        StoredAudio copy = stored;
        EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(*manager, WriteToBytes(copy)));
        manager->AfterLoad(0);
        return *manager;
    }

    // A sine channel (see SineRead) in `group`.
    Channel* PlaySine(ChannelGroup* group)
    {
        // Each sound counts its frames in its own heap object, so the address given to the kit
        // stays the same when the vector grows.
        FMOD_CREATESOUNDEXINFO info =
            UserSoundInfo(44100, SineRead, sineFrames.emplace_back(std::make_unique<size_t>(0)).get());
        Sound* sound = nullptr;
        EXPECT_EQ(manager->GetFMODSystem()->createSound(nullptr, FMOD_OPENUSER, &info, &sound), FMOD_OK);
        Channel* channel = nullptr;
        // Started paused and released only once it is in its group, so no frame is mixed outside
        // that group.
        EXPECT_EQ(manager->GetFMODSystem()->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
        EXPECT_EQ(channel->setChannelGroup(group), FMOD_OK);
        EXPECT_EQ(channel->setPaused(false), FMOD_OK);
        return channel;
    }

    // Null until a test produces it; TearDown destroys whatever is here.
    AudioManager* manager = nullptr;
    std::string wav;
    LogCapture log;
    // Holds the counters the sine callbacks write to; as a member it outlives the manager, which
    // TearDown destroys.
    std::vector<std::unique_ptr<size_t>> sineFrames;
};

// A voice count outside the kit's range is clamped with one error saying what is used: with too few voices
// every sound beyond them is dropped with only a warning. A count in range logs nothing.
TEST_F(AudioManagerTest, AVoiceCountOutOfRangeIsClampedWithOneError)
{
    const struct
    {
        int32_t virtualVoices, realVoices;
        const char* said; // null: no error
    } cases[] = {
        {-1, 32, "Audio settings: m_VirtualVoiceCount -1 is outside 1 to 4095; 1 is used"},
        {4096, 32, "Audio settings: m_VirtualVoiceCount 4096 is outside 1 to 4095; 4095 is used"},
        {512, 0, "Audio settings: m_RealVoiceCount 0 is outside 1 to 255; 1 is used"},
        {512, 256, "Audio settings: m_RealVoiceCount 256 is outside 1 to 255; 255 is used"},
        {1, 255, nullptr},
        {4095, 1, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.virtualVoices << " " << c.realVoices);
        // The manager and the capture serve all cases, so messages of the case before are dropped.
        log.entries.clear();
        StoredAudio stored;
        // Disabled audio starts no kit, so the log can only hold what checking the settings said.
        stored.disable = true;
        stored.virtualVoices = c.virtualVoices;
        stored.realVoices = c.realVoices;
        AudioManager& audio = Load(stored);
        // For example -1 becomes 1 and 4096 becomes 4095, while 512 stays.
        EXPECT_EQ(audio.m_VirtualVoiceCount, std::clamp(c.virtualVoices, 1, 4095));
        EXPECT_EQ(audio.m_RealVoiceCount, std::clamp(c.realVoices, 1, 255));
        if (c.said == nullptr)
        {
            EXPECT_TRUE(log.entries.empty());
            continue;
        }
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].message, c.said);
        EXPECT_EQ(log.entries[0].type, kLogTypeError);
        // The clamped count has replaced the loaded one, so a second check finds nothing to
        // report.
        audio.CheckConsistency();
        EXPECT_EQ(log.entries.size(), 1u) << "the clamped count is in range";
    }
}

// Each value here lies outside its range and must land on the nearest bound: volume 1.5 becomes 1,
// doppler 11 becomes 10, a buffer of 10000 becomes 8192. The six that are not voice counts are
// clamped without a message.
TEST_F(AudioManagerTest, SettingsOutOfRangeLoadClamped)
{
    StoredAudio stored;
    stored.disable = true;
    stored.speakerMode = 9;
    stored.sampleRate = -5;
    stored.realVoices = 0;
    stored.virtualVoices = 5000;
    stored.dspBufferSize = 10000;
    stored.volume = 1.5f;
    stored.rolloff = -1.0f;
    stored.doppler = 11.0f;
    AudioManager& audio = Load(stored);
    EXPECT_EQ(audio.m_DefaultSpeakerMode, 7);
    EXPECT_EQ(audio.m_SampleRate, 0);
    EXPECT_EQ(audio.m_RealVoiceCount, 1);
    EXPECT_EQ(audio.m_VirtualVoiceCount, 4095);
    EXPECT_EQ(audio.m_DSPBufferSize, 8192);
    EXPECT_EQ(audio.m_Volume, 1.0f);
    EXPECT_EQ(audio.m_RolloffScale, 0.0f);
    EXPECT_EQ(audio.m_DopplerFactor, 10.0f);
    EXPECT_EQ(log.entries.size(), 2u) << "each voice count out of range is an error";
    EXPECT_EQ(audio.GetFMODSystem(), nullptr) << "disabled audio starts no kit";
    EXPECT_EQ(audio.GetDSPClock(), 0u);
    // Without a kit there is no clock to measure by, so updating and pausing leave the paused
    // ticks at 0.
    audio.Update();
    audio.SetPause(true);
    EXPECT_EQ(audio.GetPausedTicks(), 0u);
}

TEST_F(AudioManagerTest, StartUpBuildsTheGroupTreeAndTheVolumeActsOnTheUseVolGroups)
{
    StoredAudio stored;
    stored.volume = 0.5f;
    AudioManager& audio = Load(stored);
    ASSERT_NE(audio.GetFMODSystem(), nullptr);
    struct Link
    {
        ChannelGroup* group;
        ChannelGroup* parent;
        // The group's own volume, not multiplied with its parents'. The 0.5 sits on the UseVol
        // groups alone, so a channel placed directly in an IgnoreVol group is not scaled by it.
        float volume;
    } links[] = {{audio.GetChannelGroup_FX_IgnoreVolume(), audio.GetMasterGroup(), 1.0f},
                 {audio.GetChannelGroup_FX_UseVolume(), audio.GetChannelGroup_FX_IgnoreVolume(), 0.5f},
                 {audio.GetChannelGroup_NoFX_IgnoreVolume(), audio.GetMasterGroup(), 1.0f},
                 {audio.GetChannelGroup_NoFX_UseVolume(), audio.GetChannelGroup_NoFX_IgnoreVolume(), 0.5f}};
    for (const Link& link : links)
    {
        ASSERT_NE(link.group, nullptr);
        ChannelGroup* parent = nullptr;
        ASSERT_EQ(link.group->getParentGroup(&parent), FMOD_OK);
        EXPECT_EQ(parent, link.parent);
        float volume = 0;
        ASSERT_EQ(link.group->getVolume(&volume), FMOD_OK);
        EXPECT_EQ(volume, link.volume);
    }
    // As head of the master group the master DSP is the last unit there, so both branches of the
    // tree pass through it.
    DSP* head = nullptr;
    ASSERT_EQ(audio.GetMasterGroup()->getDSPHead(&head), FMOD_OK);
    EXPECT_EQ(head, audio.GetMasterDSP());
    EXPECT_EQ(GetAudioHostRecord().sampleRate, 44100u);
}

// A user sine in "FX_UseVol" at volume 0.5: every output sample is half the sine; a second adds; pitch 2
// takes every second source sample. The manager's clock counts the frames mixed.
TEST_F(AudioManagerTest, TheManualOutputWritesTheMixedFramesAndTheClockCountsThem)
{
    StoredAudio stored;
    stored.volume = 0.5f;
    AudioManager& audio = Load(stored);
    Channel* first = PlaySine(audio.GetChannelGroup_FX_UseVolume());
    for (int frame = 0; frame < 3; ++frame)
    {
        audio.Update();
        // At 44100 Hz, 1/30 s is 1470 frames, so three rounds give 4410.
        audio.MixManualOutput(1.0 / 30.0);
    }
    EXPECT_EQ(audio.GetDSPClock(), 3u * 1470);
    EXPECT_EQ(GetAudioHostRecord().dspClock, 3u * 1470) << "the master DSP counts what it processes";
    // Its counter starts at 0 while the first sine is at frame 4410, so in the fourth block the
    // sum is Sine(4410 + i) + Sine(i).
    Channel* second = PlaySine(audio.GetChannelGroup_FX_UseVolume());
    audio.MixManualOutput(1.0 / 30.0);
    // At twice the rate the first sine goes on from source frame 5880 in steps of two; muting the
    // second leaves it alone in the last block.
    ASSERT_EQ(first->setFrequency(2 * 44100.0f), FMOD_OK);
    ASSERT_EQ(second->setVolume(0.0f), FMOD_OK);
    audio.MixManualOutput(1.0 / 30.0);
    WavSamples out = ReadFloatWav(wav);
    ASSERT_EQ(out.Frames(), 5u * 1470);
    // Checks the right channel at 2 * i + 1; the two loops below check the left.
    for (size_t i = 0; i < 3 * 1470; ++i)
        ASSERT_NEAR(out.samples[2 * i + 1], 0.5f * Sine(i), 1e-6) << i;
    for (size_t i = 0; i < 1470; ++i)
    {
        size_t f = 3 * 1470 + i;
        ASSERT_NEAR(out.samples[2 * f], 0.5f * (Sine(f) + Sine(i)), 1e-6) << i;
    }
    for (size_t i = 0; i < 1470; ++i)
        ASSERT_NEAR(out.samples[2 * (4 * 1470 + i)], 0.5f * Sine(4 * 1470 + 2 * i), 1e-6) << i;
}

// The applied settings record the requested 6, not the stereo actually played. Were the played
// mode recorded, loading the same settings again would look like a change and cut off every
// playing sound.
TEST_F(AudioManagerTest, ASpeakerModeBeyondTheDriverPlaysItsModeAndKeepsTheRequest)
{
    StoredAudio stored;
    stored.speakerMode = 6;
    AudioManager& audio = Load(stored);
    // Preset to a mode the test does not expect, so a stereo result must come from the kit.
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
    ASSERT_EQ(audio.GetFMODSystem()->getSpeakerMode(&mode), FMOD_OK);
    EXPECT_EQ(mode, FMOD_SPEAKERMODE_STEREO);
    EXPECT_EQ(audio.GetAppliedSettings().speakerMode, 6);
    Channel* playing = PlaySine(audio.GetChannelGroup_FX_UseVolume());
    Load(stored);
    bool isPlaying = false;
    EXPECT_EQ(playing->isPlaying(&isPlaying), FMOD_OK) << "the same settings again do not rebuild the kit";

    stored.dspBufferSize = 256;
    Load(stored);
    // The rebuild ends the old channels, and their handles are refused from then on.
    EXPECT_EQ(playing->isPlaying(&isPlaying), FMOD_ERR_INVALID_HANDLE) << "a new DSP buffer rebuilds the kit";
    unsigned int length = 0;
    // The kit's system is asked for again from the manager, since a rebuild may leave an earlier
    // pointer stale.
    audio.GetFMODSystem()->getDSPBufferSize(&length, nullptr);
    EXPECT_EQ(length, 256u);
    EXPECT_EQ(audio.GetAppliedSettings().dspBufferSize, 256);
}

// Unlike mode 6 in the test above, which ends in stereo too, this one is reported.
TEST_F(AudioManagerTest, ModeSevenFallsBackToStereoWithAWarning)
{
    StoredAudio stored;
    stored.speakerMode = 7;
    AudioManager& audio = Load(stored);
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
    ASSERT_EQ(audio.GetFMODSystem()->getSpeakerMode(&mode), FMOD_OK);
    EXPECT_EQ(mode, FMOD_SPEAKERMODE_STEREO);
    EXPECT_EQ(log.Messages(kLogTypeWarning),
              std::vector<std::string>{"FMOD could not set speaker mode to the one specified in the project "
                                       "settings. Falling back to stereo."});
}

// A device that refuses to start (a window on a machine without sound) leaves the null output: the run goes
// on as with sound, so the fallback is a warning and no error.
TEST_F(AudioManagerTest, AnOutputThatFailsToStartFallsBackToTheNullOutputWithAWarning)
{
    KitCallRecorder kit;
    // Only one init is refused, so the second attempt, on the null output, goes through; that
    // makes the two calls counted below.
    kit.Refuse("System::init", FMOD_ERR_OUTPUT_INIT, 1);
    AudioManager& audio = Load();
    ASSERT_NE(audio.GetFMODSystem(), nullptr);
    EXPECT_FALSE(audio.m_DisableAudio);
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    ASSERT_EQ(audio.GetFMODSystem()->getOutput(&output), FMOD_OK);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND);
    EXPECT_EQ(kit.Count("System::init"), 2u);
    EXPECT_EQ(log.Messages(kLogTypeWarning),
              std::vector<std::string>{
                  "FMOD failed to initialize the output device, attempting to initialize the null output."});
    EXPECT_TRUE(log.Messages(kLogTypeError).empty());
}

// SDL's driver list is empty when its audio cannot start; the variable is put back afterwards.
TEST_F(AudioManagerTest, WithoutADriverTheNullOutputStartsAndEveryOtherStepRuns)
{
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because setenv may invalidate the text getenv points to; afterwards the
    // pointer only tells whether the variable was set.
    std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SetAudioOutputChoice({FMOD_OUTPUTTYPE_SDL, ""});
    AudioManager& audio = Load();
    // Put back before the first assertion, so a failing test cannot leave the variable changed.
    // One that was not set is removed rather than left empty.
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(audio.GetFMODSystem(), nullptr);
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    ASSERT_EQ(audio.GetFMODSystem()->getOutput(&output), FMOD_OK);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND);
    EXPECT_NE(audio.GetChannelGroup_NoFX_UseVolume(), nullptr);
    EXPECT_NE(audio.GetMasterDSP(), nullptr);
}

TEST_F(AudioManagerTest, ScheduledStartsAndPausesCountDSPTicks)
{
    // A time of 0 or more counts from the start of the unpaused clock: 2.0 * 44100 + 1000 paused
    // ticks = 89200, whatever the clock shows. A negative time is a delay from now: 0.5 * 44100 +
    // 5000 = 27050, whatever was paused.
    struct Case
    {
        double time;
        uint32_t rate;
        uint64_t paused, clock, expected;
    } cases[] = {
        {2.0, 44100, 1000, 5000, 89200}, {-0.5, 44100, 1000, 5000, 27050}, {1.0, 48000, 0, 7, 48000}};
    for (const Case& c : cases)
        EXPECT_EQ(ScheduledStartTick(c.time, c.rate, c.paused, c.clock), c.expected) << c.time;

    AudioManager& audio = Load();
    // The length is given in seconds, so frames / rate mixes just that many frames, here 1000.
    audio.MixManualOutput(1000.0 / 44100.0);
    audio.SetPause(true);
    EXPECT_FALSE(audio.IsAudioPaused(true)) << "a source ignoring the listener pause plays on";
    EXPECT_TRUE(audio.IsAudioPaused(false));
    audio.MixManualOutput(30000.0 / 44100.0);
    // A second pause must not restart the count: it still runs from tick 1000, so ending it at
    // 31000 gives 30000 paused ticks.
    audio.SetPause(true);
    // The player's pause also stops sources that ignore the listener's pause.
    audio.SetPlayerPause(true);
    EXPECT_TRUE(audio.IsAudioPaused(true));
    audio.SetPlayerPause(false);
    audio.SetPause(false);
    EXPECT_EQ(audio.GetPausedTicks(), 30000u);
    EXPECT_FALSE(audio.IsAudioPaused(false));
}
} // namespace

namespace
{
// A stored spatializer name longer than the object's bytes is refused as out of bounds; nothing is overrun.
TEST_F(AudioManagerTest, AStoredNameLongerThanTheBytesIsAnOutOfBoundsRead)
{
    StoredAudio stored;
    stored.spatializer = "Spatial";
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    // Eight fields of 4 bytes precede the name, so its length stands at byte 32; a new field ahead
    // of the name in StoredAudio moves it.
    const size_t lengthAt = 8 * 4;
    // Little-endian FF FF FF 7F is 0x7FFFFFFF, the largest positive 32-bit length, far more than
    // the bytes that follow.
    bytes[lengthAt] = 0xFF;
    bytes[lengthAt + 1] = 0xFF;
    bytes[lengthAt + 2] = 0xFF;
    bytes[lengthAt + 3] = 0x7F;
    // Produced here rather than through Load, which expects the read to succeed and then starts
    // the kit.
    manager = static_cast<AudioManager*>(
        Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    EXPECT_FALSE(ReadFromBytes<BinaryStreamReader>(*manager, bytes));
    // Shows that the name was not grown to the length the bytes claim.
    EXPECT_LE(manager->m_SpatializerPlugin.size(), bytes.size());
}
} // namespace

namespace
{
// The module forwards to the manager; the filter and clip slots answer nothing until those classes exist.
TEST_F(AudioManagerTest, TheModuleForwardsPausesBypassAndSettingsAndItsOtherSlotsAnswerNull)
{
    AudioManager& audio = Load();
    // The module is given no manager, so it has to find this one through the slot.
    GetManagerTable().SetManager(kAudioManagerSlot, &audio);
    AudioModule module;
    module.SetPlayerPause(true);
    EXPECT_TRUE(audio.IsAudioPaused(true));
    module.SetPlayerPause(false);
    module.SetPause(true);
    EXPECT_TRUE(audio.GetPause());
    bool bypass = false;
    module.SetBypass(audio.GetMasterDSP(), true);
    audio.GetMasterDSP()->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    // Setting the field alone does not reach the kit; the call through the module carries it to
    // the UseVol group.
    audio.m_Volume = 0.25f;
    module.ApplyAudioSettings(0);
    float volume = 0;
    audio.GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    EXPECT_EQ(module.CreateAudioCustomFilter(nullptr), nullptr);
    EXPECT_EQ(module.GetOrCreateFilterDSP(nullptr), nullptr);
    EXPECT_EQ(module.CreateAudioClipFromWWW(nullptr, false, false, 0), nullptr);
    EXPECT_FALSE(module.IsFormatSupportedByPlatform("ogg"));
    // Emptied before TearDown destroys the manager, so the slot never points to a destroyed
    // object.
    GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
}
} // namespace

namespace
{
// An output that cannot start leaves audio off for good: the settings say so, no kit runs, and nothing
// asks the kit for anything again.
TEST_F(AudioManagerTest, AStartUpFailureDisablesAudioAndEveryOperationReturnsAtOnce)
{
    KitCallRecorder kit;
    // This step has no fallback, unlike a refused init, so its error becomes the manager's last
    // error code.
    kit.Refuse("System::setSoftwareChannels", FMOD_ERR_INVALID_PARAM);
    AudioManager& audio = Load();
    EXPECT_TRUE(audio.m_DisableAudio);
    EXPECT_EQ(audio.GetFMODSystem(), nullptr);
    EXPECT_EQ(audio.GetLastErrorCode(), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(log.Messages(kLogTypeError).size(), 1u);
    // rfind from position 0 tests for a prefix, leaving the rest of the message open.
    EXPECT_EQ(log.Messages(kLogTypeError)[0].rfind("FMOD failed to set software channel count ... ", 0), 0u);
    // Taken after the failed start, so that any later kit call raises the count and fails the
    // comparison below.
    size_t calls = kit.calls.size();
    // On a running kit a new buffer size causes a rebuild; here even that must not try another
    // start.
    audio.m_DSPBufferSize = 512;
    audio.AfterLoad(0);
    audio.Update();
    audio.MixManualOutput(1.0);
    audio.SetPause(true);
    audio.SetPlayerPause(true);
    audio.RunConfigurationChangedCallback();
    EXPECT_EQ(audio.GetDSPClock(), 0u);
    EXPECT_EQ(audio.GetPausedTicks(), 0u);
    EXPECT_EQ(kit.calls.size(), calls) << "no second start-up and no kit call";
    EXPECT_EQ(log.Messages(kLogTypeError).size(), 1u);
}

// The kit reads files through the engine's file system (a memory file only it can open) and takes its
// memory from the engine, labelled by the kit's memory type.
TEST_F(AudioManagerTest, TheKitReadsThroughTheEngineFilesAndAllocatesThroughItsLabels)
{
    InitializeFileSystem();
    AudioManager& audio = Load();
    ASSERT_NE(audio.GetFMODSystem(), nullptr);
    GetFileSystem()->MountMemoryFileSystem();
    const char* path = "mem:/audio-hooks/silence.wav";
    // Hides the fixture's path of the same name: from here on it is the content of the file being
    // built.
    std::string wav = "RIFF";
    // Appends the low byte first, as RIFF files store numbers: 44100 = 0xAC44 becomes 44 AC 00 00.
    auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            wav.push_back(char((v >> (8 * i)) & 0xFF));
    };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus 8 bytes of samples.
    u32(36 + 8);
    wav += "WAVEfmt ";
    u32(16);
    // Two 16-bit fields in one write: format 1 (PCM) in the low half, 1 channel in the high half.
    // The write of 2 and 16 below packs the bytes per frame and the bits per sample in the same
    // way.
    u32(1 | (1u << 16));
    u32(44100);
    u32(44100 * 2);
    u32(2 | (16u << 16));
    wav += "data";
    u32(8);
    wav.append(8, '\0');
    ASSERT_TRUE(WriteBytesToFile(wav.data(), wav.size(), path));
    Sound* sound = nullptr;
    ASSERT_EQ(audio.GetFMODSystem()->createSound(path, FMOD_CREATESAMPLE, nullptr, &sound), FMOD_OK);
    unsigned int frames = 0;
    sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
    // 8 data bytes at 2 bytes per mono frame are 4 frames.
    EXPECT_EQ(frames, 4u);
    sound->release();
    DeletePathRecursively("mem:/audio-hooks");

    unsigned int size = 0;
    void* handle = nullptr;
    // The hooks are called directly here, since each kind of failure has its own result: a missing
    // file is not found, closing a null handle is a bad file, and reading or seeking on one is an
    // internal error.
    EXPECT_EQ(AudioKitHooks::FileOpen("/no/such/file.wav", 0, &size, &handle, nullptr),
              FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(AudioKitHooks::FileClose(nullptr, nullptr), FMOD_ERR_FILE_BAD);
    EXPECT_EQ(AudioKitHooks::FileRead(nullptr, nullptr, 4, &size, nullptr), FMOD_ERR_INTERNAL);
    EXPECT_EQ(AudioKitHooks::FileSeek(nullptr, 0, nullptr), FMOD_ERR_INTERNAL);

    struct Label
    {
        // The last entry, 0x10004, must get the same label as 4: the higher bit does not change
        // the choice.
        FMOD_MEMORY_TYPE type;
        int32_t label;
    } labels[] = {{1, kMemFMODStream},   {2, kMemFMODStream}, {4, kMemFMODSample},
                  {8, kMemFMODExtraDSP}, {16, kMemFMOD},      {0x10004, kMemFMODSample}};
    for (const Label& l : labels)
        EXPECT_EQ(AudioKitHooks::MemoryLabelForKitType(l.type), l.label) << l.type;
}

TEST_F(AudioManagerTest, TheVolumeCarriesItsMetaFlagInTheTypeTree)
{
    // Produced without loading any settings, as the type tree needs only the object and no running
    // kit.
    manager = static_cast<AudioManager*>(
        Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    TypeTree tree;
    GenerateTypeTree(*manager, "AudioManager", tree, 0);
    TypeTreeIterator volume = TypeTree::FindChildByPath(tree.Root(), "m_Volume");
    ASSERT_FALSE(volume.IsNull());
    // Masked, so other flags on the node do not matter.
    EXPECT_EQ(volume.GetNode().m_MetaFlag & 0x800u, 0x800u);
}
} // namespace
