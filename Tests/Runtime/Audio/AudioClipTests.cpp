#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Platform/SoundKitLinux/Sound.h"
#include "Platform/SoundKitLinux/SoundBank.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace skit;

namespace
{
// A download in an in-process form: its bytes so far and its progress; it counts references and keeps the
// consumer it was given.
struct FakeDownload : AudioDownload
{
    std::string url;
    std::vector<uint8_t> data;
    double progress = 0;
    AudioClip* consumer = nullptr;
    int references = 1;

    const char* GetURL() const override { return url.c_str(); }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    const uint8_t* GetPartialData() const override { return data.data(); }
    size_t GetPartialSize() const override { return data.size(); }
    double GetProgress() const override { return progress; }
    void SetAudioClip(AudioClip* clip) override { consumer = clip; }
    void Retain() override { ++references; }
    void Release() override { --references; }
};

// A running audio manager on the manual output in slot 3, and clips made for the test.
class AudioClipTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        SetAudioOutputChoice({FMOD_OUTPUTTYPE_MANUAL, ""});
        LogCapture::Current() = &log;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        manager = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        manager->Reset();
        manager->AfterLoad(0);
        GetManagerTable().SetManager(kAudioManagerSlot, manager);
        ASSERT_NE(GetSoundManager(), nullptr);
    }

    void TearDown() override
    {
        for (AudioClip* clip : clips)
            DestroyObjectInstance(clip);
        for (const std::string& path : files)
            std::remove(path.c_str());
        GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
        DestroyObjectInstance(manager);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        SetAudioOutputChoice({});
        FreshObjectRegistry::TearDown();
    }

    AudioClip& MakeClip()
    {
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clips.push_back(clip);
        return *clip;
    }

    // A clip over a WAV file of `frames` frames, not preloaded.
    AudioClip& ClipOverFile(uint32_t frames)
    {
        std::string path = TestFilePath("orvel-clip-" + std::to_string(files.size()) + "-", ".wav");
        const size_t size = WriteMonoWav(path, frames, 0);
        files.push_back(path);
        AudioClip& clip = MakeClip();
        clip.m_Resource.m_Source = path.c_str();
        clip.m_Resource.m_Size = size;
        clip.m_PreloadAudioData = false;
        clip.m_Frequency = 44100;
        clip.m_Channels = 1;
        clip.m_Length = float(frames) / 44100.0f;
        return clip;
    }

    AudioManager* manager = nullptr;
    std::vector<AudioClip*> clips;
    std::vector<std::string> files;
    LogCapture log;
};

TEST_F(AudioClipTest, TheCreationModeFollowsLoadTypeChannelsLengthAndCompression)
{
    struct Case
    {
        int32_t channels, loadType, format;
        float length;
        bool tracker, background;
        FMOD_MODE mode;
        uint32_t flags;
    } cases[] = {
        {2, 2, 0, 0.4f, false, false, 0x52 | 0x200, 0},
        {2, 2, 0, 0.6f, false, false, 0x52 | 0x80, 2},
        {6, 1, 1, 3.0f, false, false, 0x52 | 0x80, 2},
        {6, 1, 0, 3.0f, false, false, 0x52 | 0x200, 0},
        {1, 0, 4, 1.0f, false, false, 0x32 | 0x100, 0},
        {1, 0, 5, 1.0f, false, false, 0x32 | 0x100, 0},
        {1, 0, 8, 1.0f, false, false, 0x32 | 0x100, 0},
        {1, 0, 6, 1.0f, false, false, 0x52 | 0x100, 0},
        {1, 0, 7, 1.0f, false, false, 0x52 | 0x100, 0},
        {1, 0, 0, 1.0f, false, true, 0x52 | 0x100 | 0x10000, 0},
        {1, 1, 0, 1.0f, true, false, 0x52 | 0x200 | 0x4000, 2},
        {1, 9, 0, 1.0f, false, false, 0x52, 0},
    };
    AudioClip& clip = MakeClip();
    for (const Case& c : cases)
    {
        clip.m_Channels = c.channels;
        clip.m_LoadType = c.loadType;
        clip.m_CompressionFormat = c.format;
        clip.m_Length = c.length;
        clip.m_IsTrackerFormat = c.tracker;
        clip.m_LoadInBackground = c.background;
        EXPECT_EQ(clip.GetFMODMode(), c.mode) << c.channels << " " << c.loadType << " " << c.format;
        EXPECT_EQ(clip.GetHandleFlags(), c.flags) << c.channels << " " << c.loadType << " " << c.format;
    }
    EXPECT_TRUE(log.Messages(kLogTypeError).empty());
    clip.m_IsTrackerFormat = true;
    clip.m_LoadInBackground = true;
    EXPECT_EQ(clip.GetFMODMode() & FMOD_NONBLOCKING, 0u) << "a tracker module loads blocking";
    EXPECT_EQ(log.Messages(kLogTypeError).size(), 1u);
}

TEST_F(AudioClipTest, AudioTypesComeFromTheExtensionAndMapOntoTheKitsTypesInOnePlace)
{
    struct Case
    {
        const char* extension;
        int32_t type;
        bool supported;
    } cases[] = {{"MP3", 13, true}, {"mp2", 13, true}, {"Ogg", 14, false}, {"wav", 20, true},
                 {"it", 10, true},  {"XM", 21, true},  {"s3m", 17, true},  {"mod", 12, true},
                 {"", 0, false},    {"flac", 0, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(AudioClip::GetAudioTypeFromExtension(c.extension), c.type) << c.extension;
        EXPECT_EQ(AudioClip::IsFormatSupportedByPlatform(c.extension), c.supported) << c.extension;
    }
    EXPECT_EQ(AudioClip::KitSoundType(16), FMOD_SOUND_TYPE_RAW);
    EXPECT_EQ(AudioClip::KitSoundType(14), FMOD_SOUND_TYPE_UNKNOWN);
    EXPECT_EQ(AudioClip::KitSoundType(13), FMOD_SOUND_TYPE_MPEG);
}

// The download's file callbacks; a progress of 0, or one that puts the expected size past what the kit
// counts, is not ready rather than a division by zero or an overflowing cast.
TEST_F(AudioClipTest, TheDownloadCallbacksReadWhatArrivedAndRefuseUnknownSizes)
{
    FakeDownload download;
    download.data.assign(1000, 7);
    download.progress = 0.25;
    unsigned int size = 0;
    void* handle = nullptr;
    void* state = nullptr;
    const char* name = reinterpret_cast<const char*>(static_cast<AudioDownload*>(&download));
    ASSERT_EQ(AudioClip::WWWFileOpen(name, 0, &size, &handle, &state), FMOD_OK);
    EXPECT_EQ(size, 4000u);
    uint8_t buffer[200] = {};
    unsigned int read = 0;
    ASSERT_EQ(AudioClip::WWWFileSeek(handle, 900, state), FMOD_OK);
    EXPECT_EQ(AudioClip::WWWFileRead(handle, buffer, 200, &read, state), FMOD_ERR_FILE_EOF);
    EXPECT_EQ(read, 100u);
    EXPECT_EQ(buffer[99], 7);
    EXPECT_EQ(AudioClip::WWWFileSeek(handle, 4001, state), FMOD_ERR_FILE_COULDNOTSEEK);
    EXPECT_EQ(AudioClip::WWWFileSeek(handle, 1001, state), FMOD_ERR_FILE_COULDNOTSEEK) << "not arrived";
    EXPECT_EQ(AudioClip::WWWFileClose(handle, state), FMOD_OK);
    EXPECT_EQ(AudioClip::WWWFileOpen(nullptr, 0, &size, &handle, &state), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(AudioClip::WWWFileRead(nullptr, buffer, 1, &read, nullptr), FMOD_ERR_INVALID_PARAM);

    for (double progress : {0.0, 1e-12, -1.0, std::numeric_limits<double>::quiet_NaN()})
    {
        download.progress = progress;
        EXPECT_EQ(AudioClip::WWWFileOpen(name, 0, &size, &handle, &state), FMOD_ERR_NOTREADY) << progress;
    }
    download.progress = 0.5;
    download.data.clear();
    EXPECT_EQ(AudioClip::WWWFileOpen(name, 0, &size, &handle, &state), FMOD_ERR_NOTREADY) << "nothing yet";
}

TEST_F(AudioClipTest, ADownloadClipRefusesTypesThatCannotPlayAndPlaysACompleteWav)
{
    AudioModule module;
    struct Case
    {
        const char* url;
        bool stream;
        int32_t type;
        const char* error;
    } refused[] = {
        {"http://host/song.Ogg", false, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/song.ogg", true, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/song", false, 0,
         "Unable to determine the audio type from the URL (http://host/song) . Please specify the type."},
        {"http://host/song.xm", true, 0,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before "
         "they can play."},
    };
    for (const Case& c : refused)
    {
        FakeDownload download;
        download.url = c.url;
        EXPECT_EQ(module.CreateAudioClipFromWWW(&download, c.stream, false, c.type), nullptr) << c.url;
        EXPECT_EQ(log.Messages(kLogTypeError).back(), c.error);
        EXPECT_EQ(download.references, 1) << "a refused download is not kept";
    }

    FakeDownload download;
    download.url = "http://host/a.WAV";
    std::vector<uint8_t> wav = Pcm16MonoWav(4410, 0);
    download.data.assign(wav.begin(), wav.begin() + 100);
    download.progress = 100.0 / double(wav.size());
    AudioClip* clip = module.CreateAudioClipFromWWW(&download, false, false, 0);
    ASSERT_NE(clip, nullptr);
    clips.push_back(clip);
    EXPECT_EQ(download.consumer, clip);
    EXPECT_EQ(download.references, 2);
    EXPECT_EQ(clip->GetLegacyData()->audioType, 20);
    EXPECT_EQ(clip->GetLoadState(), 0) << "an incomplete download that does not stream waits";
    download.data = wav;
    download.progress = 1.0;
    ASSERT_TRUE(clip->ReloadSound());
    EXPECT_EQ(clip->GetLoadState(), 3);
    EXPECT_FLOAT_EQ(clip->GetLength(), 0.1f) << "the kit's length";
    DestroyObjectInstance(clip);
    clips.pop_back();
    EXPECT_EQ(download.consumer, nullptr);
    EXPECT_EQ(download.references, 1);
}

TEST_F(AudioClipTest, DataLoadsAndUnloadsOnDemandOnlyForClipsNotPreloaded)
{
    AudioClip& preloaded = ClipOverFile(441);
    preloaded.m_PreloadAudioData = true;
    EXPECT_FALSE(preloaded.LoadAudioData());
    EXPECT_FALSE(preloaded.UnloadAudioData());
    EXPECT_EQ(log.Messages(kLogTypeError),
              std::vector<std::string>{
                  "Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."});

    AudioClip& clip = ClipOverFile(441);
    EXPECT_FALSE(clip.UnloadAudioData()) << "never loaded";
    EXPECT_EQ(clip.GetLength(), clip.m_Length) << "the stored length before any sound exists";
    EXPECT_EQ(clip.GetLoadState(), 0);
    EXPECT_TRUE(clip.LoadAudioData());
    EXPECT_FALSE(clip.LoadAudioData()) << "already loaded";
    EXPECT_EQ(clip.GetLoadState(), 3);
    EXPECT_EQ(GetSoundManager()->GetModifiedClips(), std::vector<SampleClip*>{&clip});
    SoundChannel channel = clip.CreateChannel(true, 5000);
    ASSERT_FALSE(channel.IsNull());
    unsigned int hi = 1, lo = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(lo, 5000u);

    // A rebuilt kit loses the old sounds; the clip makes its own again.
    manager->m_DSPBufferSize = 512;
    manager->AfterLoad(0);
    EXPECT_EQ(clip.GetLoadState(), 3);
    EXPECT_TRUE(clip.UnloadAudioData());
    EXPECT_EQ(clip.GetLoadState(), 0);
    EXPECT_TRUE(GetSoundManager()->GetModifiedClips().empty());
    EXPECT_EQ(log.Messages(kLogTypeError).size(), 1u);
}

// AAC data carries 2112 priming samples; loops of a clip of that format skip them.
TEST_F(AudioClipTest, AnAACClipLoopsFromItsFirstSample)
{
    AudioClip& clip = ClipOverFile(92000);
    clip.m_CompressionFormat = 7;
    clip.m_Length = 2.0f;
    ASSERT_TRUE(clip.LoadAudioData());
    ASSERT_EQ(clip.GetLoadState(), 3);
    unsigned int start = 0, end = 0;
    ASSERT_EQ(
        clip.GetSoundHandle()->GetSound()->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM),
        FMOD_OK);
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, 90312u);
}

// A clip's sound made on the loading thread is a bank, still without the sub-sound that plays when the
// clip takes it: the loop points wait for that sub-sound, which has the length.
TEST_F(AudioClipTest, AnAACClipFromTheLoadingThreadGetsItsLoopPointsOnTheSubSound)
{
    const uint32_t frames = 44100 + 2112;
    std::string path = TestFilePath("orvel-clip-bank-", ".bank");
    files.push_back(path);
    const std::vector<unsigned char> bank = WriteSoundBank({{0, 1, 44100, 16, frames, 0, frames - 1}},
                                                           {std::vector<unsigned char>(frames * 2, 0)});
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bank.data(), 1, bank.size(), file);
    std::fclose(file);
    AudioClip& clip = MakeClip();
    clip.m_Resource.m_Source = path.c_str();
    clip.m_Resource.m_Size = bank.size();
    clip.m_CompressionFormat = 7;
    clip.m_Frequency = 44100;
    clip.m_Channels = 1;
    clip.m_Length = 1.0f;
    clip.m_PreloadAudioData = true;
    clip.AfterLoadThreaded();
    clip.AfterLoad(0);
    GetSoundManager()->Update();
    ASSERT_EQ(clip.GetLoadState(), 3);
    unsigned int start = 0, end = 0;
    ASSERT_EQ(
        clip.GetSoundHandle()->GetSound()->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM),
        FMOD_OK);
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, frames - 1) << "the clip's end, the sound's last frame";
    EXPECT_TRUE(log.Messages(kLogTypeError).empty());
}

TEST_F(AudioClipTest, QueuedMovieDataIsTakenWholeOrNotAtAll)
{
    AudioClip& plain = MakeClip();
    uint8_t out[200] = {};
    EXPECT_FALSE(plain.GetQueuedAudioData(out, 10));
    EXPECT_EQ(log.Messages(kLogTypeError),
              std::vector<std::string>{"Trying to call bool AudioClip::GetQueuedAudioData(void **, unsigned "
                                       "int) on non-legacy AudioClip!"});
    AudioClip& clip = MakeClip();
    std::vector<uint8_t> queued(100);
    for (size_t i = 0; i < queued.size(); ++i)
        queued[i] = uint8_t(i);
    clip.QueueAudioData(queued.data(), queued.size());
    EXPECT_FALSE(clip.GetQueuedAudioData(out, 200));
    EXPECT_EQ(clip.GetLegacyData()->queuedData.size(), 100u) << "left intact";
    EXPECT_TRUE(clip.GetQueuedAudioData(out, 60));
    EXPECT_EQ(out[59], 59);
    ASSERT_EQ(clip.GetLegacyData()->queuedData.size(), 40u);
    EXPECT_EQ(clip.GetLegacyData()->queuedData[0], 60) << "the rest moved to the front";

    // The kit fills user sounds whole, so the movie's endless stream is refused before it allocates.
    int movie = 0;
    EXPECT_TRUE(clip.InitStream(nullptr, &movie, false, false, 0));
    EXPECT_EQ(clip.GetLoadState(), 0);
    EXPECT_EQ(clip.GetLength(), 0.0f) << "a movie clip has no length";
    EXPECT_EQ(manager->GetLastErrorCode(), FMOD_ERR_MEMORY);
}

TEST_F(AudioClipTest, TheClipStoresEveryFieldAndASampleClipOnlyItsName)
{
    AudioClip& clip = MakeClip();
    clip.SetName("Beep");
    clip.m_LoadType = 2;
    clip.m_Channels = 2;
    clip.m_Frequency = 48000;
    clip.m_BitsPerSample = 16;
    clip.m_Length = 1.5f;
    clip.m_IsTrackerFormat = true;
    clip.m_SubsoundIndex = 3;
    clip.m_PreloadAudioData = false;
    clip.m_LoadInBackground = true;
    clip.m_Legacy3D = true;
    clip.m_Resource.m_Source = "Data/resources.resource";
    clip.m_Resource.m_Offset = 64;
    clip.m_Resource.m_Size = 4096;
    clip.m_CompressionFormat = 1;
    dynamic_array<uint8_t> bytes = WriteToBytes(clip);
    AudioClip& copy = MakeClip();
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(copy, bytes));
    EXPECT_STREQ(copy.GetName(), "Beep");
    EXPECT_EQ(copy.m_LoadType, 2);
    EXPECT_EQ(copy.m_Channels, 2);
    EXPECT_EQ(copy.m_Frequency, 48000);
    EXPECT_EQ(copy.m_BitsPerSample, 16);
    EXPECT_EQ(copy.m_Length, 1.5f);
    EXPECT_TRUE(copy.m_IsTrackerFormat);
    EXPECT_EQ(copy.m_SubsoundIndex, 3);
    EXPECT_FALSE(copy.m_PreloadAudioData);
    EXPECT_TRUE(copy.m_LoadInBackground);
    EXPECT_TRUE(copy.m_Legacy3D);
    EXPECT_EQ(copy.m_Resource, clip.m_Resource);
    EXPECT_EQ(copy.m_CompressionFormat, 1);

    auto* sample = static_cast<SampleClip*>(
        Object::Produce(SampleClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    sample->SetName("Only");
    sample->m_Channels = 2;
    EXPECT_EQ(WriteToBytes(*sample).size(), WriteToBytes(static_cast<NamedObject&>(*sample)).size());
    DestroyObjectInstance(sample);
}

// A stored region past the file's end, or past what the kit counts, loads nothing: the kit's error is
// logged and the clip stays without a sound.
TEST_F(AudioClipTest, AResourcePastTheFileEndLoadsNothing)
{
    for (uint64_t offset : {uint64_t(100000), uint64_t(1) << 40})
    {
        AudioClip& clip = ClipOverFile(441);
        clip.m_Resource.m_Offset = offset;
        EXPECT_TRUE(clip.LoadAudioData());
        EXPECT_EQ(clip.GetLoadState(), 0) << offset;
        ASSERT_FALSE(log.Messages(kLogTypeError).empty());
        EXPECT_EQ(log.Messages(kLogTypeError).back().rfind("Error: Cannot create FMOD::Sound instance", 0),
                  0u);
    }
}

// Damaged data of a clip, whatever its load type and whether it loads with the asset (its sound made on
// the loading thread) or on demand: the clip goes on without a sound, its plays play nothing, and the
// refusal is logged once.
TEST_F(AudioClipTest, DamagedDataLeavesAClipWithoutASoundLoggedOnce)
{
    const struct
    {
        const char* name;
        void (*damage)(AudioClip& clip);
    } damages[] = {
        {"cut", [](AudioClip& clip) { std::filesystem::resize_file(clip.m_Resource.m_Source.c_str(), 10); }},
        {"empty", [](AudioClip& clip) { std::filesystem::resize_file(clip.m_Resource.m_Source.c_str(), 0); }},
        {"missing", [](AudioClip& clip) { std::remove(clip.m_Resource.m_Source.c_str()); }},
        {"flipped",
         [](AudioClip& clip)
         {
             FILE* file = std::fopen(clip.m_Resource.m_Source.c_str(), "r+b");
             ASSERT_NE(file, nullptr);
             std::vector<uint8_t> bytes(clip.m_Resource.m_Size);
             ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
             for (uint8_t& byte : bytes)
                 byte = uint8_t(~byte);
             std::rewind(file);
             std::fwrite(bytes.data(), 1, bytes.size(), file);
             std::fclose(file);
         }},
        {"offset near 2^48", [](AudioClip& clip) { clip.m_Resource.m_Offset = (uint64_t(1) << 48) - 16; }},
    };
    for (const auto& damage : damages)
        for (int32_t loadType : {0, 1, 2})
            for (bool preload : {true, false})
            {
                SCOPED_TRACE(std::string(damage.name) + ", load type " + std::to_string(loadType) +
                             (preload ? ", preloaded" : ", on demand"));
                AudioClip& clip = ClipOverFile(441);
                clip.m_LoadType = loadType;
                clip.m_Length = 1.0f; // long enough to stay a stream
                clip.m_PreloadAudioData = preload;
                damage.damage(clip);
                log.entries.clear();
                std::thread loading([&] { clip.AfterLoadThreaded(); });
                loading.join();
                clip.AfterLoad(0);
                if (!preload)
                {
                    EXPECT_TRUE(clip.LoadAudioData());
                }
                EXPECT_TRUE(clip.CreateChannel(false, 0).IsNull());
                EXPECT_TRUE(clip.CreateChannel(false, 0).IsNull());
                EXPECT_TRUE(clip.GetSoundHandle().IsNull());
                EXPECT_EQ(clip.GetLoadState(), 0);
                const std::vector<std::string> errors = log.Messages(kLogTypeError);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].rfind("Error: Cannot create FMOD::Sound instance", 0), 0u) << errors[0];
            }
}
} // namespace
