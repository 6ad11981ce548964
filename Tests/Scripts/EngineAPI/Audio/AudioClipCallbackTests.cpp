#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Exception.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingDomain.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
using calvex::Array;
using calvex::Ref;

// What the script's reader saw in one call.
struct ReaderCall
{
    int32_t length;
    bool sharedArray;
    bool mainThread;
    bool attached;
};

// The audio manager on the manual output (its WAV in the test's temporary folder) and a mono
// script-generated clip whose reader fills every sample with 0.5, or raises when told to.
class AudioClipScriptCallbacks : public ScriptFixture
{
protected:
    virtual skit::FMOD_OUTPUTTYPE Output() const { return skit::FMOD_OUTPUTTYPE_MANUAL; }

    void SetUp() override
    {
        ScriptFixture::SetUp();
        wav = TestFilePath("orvel-script-clip-", ".wav");
        audio = StartTestAudioManager(Output(), wav);
        ASSERT_NE(audio->GetFMODSystem(), nullptr);
        s_Test = this;

        clip = static_cast<::AudioClip*>(
            Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->m_Channels = 1;
        clip->m_Frequency = 44100;
        clip->InitLegacyData();
        LegacyClipData& legacy = *clip->GetLegacyData();
        legacy.scriptGenerated = true;
        legacy.lengthInSamples = 10000;
        legacy.sampleFormat = skit::FMOD_SOUND_FORMAT_PCMFLOAT;
        legacy.readCallback = GetEngineScriptingClasses().audioClip_InvokePCMReaderCallback_Internal;
        legacy.setPositionCallback =
            GetEngineScriptingClasses().audioClip_InvokePCMSetPositionCallback_Internal;
        script = Ref<OrvelEngine::AudioClip>(
            static_cast<OrvelEngine::AudioClip*>(GetOrCreateScriptingObject(clip)));
        ASSERT_FALSE(script.IsNull());
        script->SetPCMReaderCallback(OrvelEngine::AudioClip::PCMReaderCallback::Bind<&Read>());
        script->SetPCMSetPositionCallback(OrvelEngine::AudioClip::PCMSetPositionCallback::Bind<&Moved>());
    }
    void TearDown() override
    {
        script = Ref<OrvelEngine::AudioClip>();
        if (clip != nullptr)
            DestroyObjectInstance(clip);
        GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
        DestroyObjectInstance(audio);
        SetAudioOutputChoice({});
        s_Test = nullptr;
        std::filesystem::remove(wav);
        ScriptFixture::TearDown();
    }

    static void Read(Ref<Array<float>> data)
    {
        AudioClipScriptCallbacks& test = *s_Test;
        AudioScriptBuffers* buffers = test.audio->GetScriptBuffersIfExists();
        test.reads.push_back({data->GetLength(),
                              buffers != nullptr && buffers->GetSampleCallbackArray() == data.Get(),
                              Thread::CurrentThreadIsMainThread(), GetCurrentScriptingThread() != nullptr});
        if (test.raise)
            calvex::RaiseNullReference("reader fault");
        for (int32_t i = 0; i < data->GetLength(); ++i)
            (*data)[uint32_t(i)] = s_Fill;
        test.readCount.fetch_add(1, std::memory_order_release);
    }
    static void Moved(int32_t position) { s_Test->positions.push_back(position); }

    skit::Sound* KitSound() const
    {
        return clip->GetSoundHandle().IsNull() ? nullptr : clip->GetSoundHandle().Get()->GetSound();
    }

    static inline AudioClipScriptCallbacks* s_Test = nullptr;
    // What the reader writes on this thread.
    static inline thread_local float s_Fill = 0.5f;
    std::string wav;
    AudioManager* audio = nullptr;
    ::AudioClip* clip = nullptr;
    Ref<OrvelEngine::AudioClip> script;
    std::vector<ReaderCall> reads;
    std::atomic<int> readCount{0};
    std::vector<int32_t> positions;
    bool raise = false;
};

// The kit asks for the clip's samples in blocks of 4096 as the clip plays, not when its sound is made:
// the script gets the shared array for a whole block and a new one for the shorter last block, and
// what it wrote is what plays.
TEST_F(AudioClipScriptCallbacks, TheReaderGets4096SampleArraysAsTheClipPlaysAndTheClipIsHeard)
{
    ASSERT_TRUE(clip->ReloadSound());
    EXPECT_EQ(clip->GetLoadState(), 3);
    EXPECT_TRUE(reads.empty()) << "nothing is read before a voice plays the clip";
    EXPECT_NEAR(clip->GetLength(), 10000.0f / 44100.0f, 1e-3f) << "the kit's length";

    SoundChannel channel = clip->CreateChannel(false, 0);
    ASSERT_FALSE(channel.IsNull());
    audio->Update();
    audio->MixManualOutput(1000.0 / 44100.0);
    ASSERT_EQ(reads.size(), 1u) << "the first block reads only the first piece";
    EXPECT_EQ(reads[0].length, 4096);
    EXPECT_TRUE(reads[0].sharedArray);
    EXPECT_TRUE(reads[0].mainThread) << "the manual output mixes on the main thread";
    audio->MixManualOutput(9000.0 / 44100.0);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[1].length, 4096);
    EXPECT_TRUE(reads[1].sharedArray);
    EXPECT_EQ(reads[2].length, 10000 - 2 * 4096);
    EXPECT_FALSE(reads[2].sharedArray) << "a block of another size gets its own array";
    WavSamples out = ReadFloatWav(wav);
    ASSERT_GE(out.Frames(), 9900u);
    for (size_t frame : {size_t(0), size_t(999), size_t(4095), size_t(4096), size_t(8191), size_t(9000)})
        EXPECT_GT(out.samples[2 * frame], 0.1f) << "frame " << frame << " plays what the script wrote";
    EXPECT_TRUE(Exceptions().empty());
}

// Only whole samples are copied from the array; the bytes of a last partial sample are zeroed and
// nothing past the byte count is written. A raising reader leaves the block as it was.
TEST_F(AudioClipScriptCallbacks, ThePartialSampleOfAByteCountIsZeroedAndARaisingReaderWritesNothing)
{
    ASSERT_TRUE(clip->ReloadSound());
    skit::Sound* sound = KitSound();
    ASSERT_NE(sound, nullptr);
    struct Case
    {
        unsigned int bytes;
        bool raise;
    } cases[] = {{16, false}, {23, false}, {3, false}, {16384, false}, {23, true}};
    for (const Case& c : cases)
    {
        raise = c.raise;
        reads.clear();
        std::vector<uint8_t> block(c.bytes + 8, 0xAB);
        EXPECT_EQ(::AudioClip::ScriptPCMReadCallback(sound, block.data(), c.bytes), skit::FMOD_OK) << c.bytes;
        ASSERT_EQ(reads.size(), 1u) << c.bytes;
        EXPECT_EQ(reads[0].length, int32_t(c.bytes / 4)) << c.bytes;
        const size_t whole = size_t(c.bytes / 4) * 4;
        for (size_t at = 0; at < block.size(); ++at)
        {
            uint8_t expected = 0xAB;
            if (!c.raise && at < whole)
            {
                float half = 0.5f;
                expected = reinterpret_cast<const uint8_t*>(&half)[at % 4];
            }
            else if (!c.raise && at < c.bytes)
                expected = 0;
            ASSERT_EQ(block[at], expected) << c.bytes << " byte " << at << (c.raise ? " raising" : "");
        }
    }
    EXPECT_EQ(Exceptions().size(), 1u) << "the raised exception is logged once";

    EXPECT_EQ(::AudioClip::ScriptPCMSetPositionCallback(sound, 0, 4410, skit::FMOD_TIMEUNIT_PCM),
              skit::FMOD_OK);
    EXPECT_EQ(positions, std::vector<int32_t>{4410});
    uint8_t unused[8] = {};
    EXPECT_EQ(::AudioClip::ScriptPCMReadCallback(nullptr, unused, 8), skit::FMOD_ERR_FILE_EOF)
        << "no owning clip";
    EXPECT_EQ(::AudioClip::ScriptPCMSetPositionCallback(nullptr, 0, 0, skit::FMOD_TIMEUNIT_PCM),
              skit::FMOD_ERR_FILE_COULDNOTSEEK);
}

// The scripts' arrays follow the kit: a rebuilt output drops them and they are made again for the new
// one (here at once, for the script clip's new sound), the filter array one DSP block of the output's
// channels.
TEST_F(AudioClipScriptCallbacks, TheArraysAreMadeOnFirstUseAndAgainAfterARebuild)
{
    for (int32_t block : {1024, 512})
    {
        audio->m_DSPBufferSize = block;
        audio->AfterLoad(0);
        AudioScriptBuffers* buffers = audio->GetScriptBuffers();
        ASSERT_NE(buffers, nullptr);
        ASSERT_NE(buffers->GetSampleCallbackArray(), nullptr);
        EXPECT_EQ(GetScriptingArrayLength(buffers->GetSampleCallbackArray()),
                  AudioScriptBuffers::kSampleCallbackLength);
        unsigned int length = 0;
        int count = 0;
        int rate = 0, outputs = 0, inputs = 0;
        skit::FMOD_SOUND_FORMAT format{};
        ASSERT_EQ(audio->GetFMODSystem()->getDSPBufferSize(&length, &count), skit::FMOD_OK);
        ASSERT_EQ(
            audio->GetFMODSystem()->getSoftwareFormat(&rate, &format, &outputs, &inputs, nullptr, nullptr),
            skit::FMOD_OK);
        EXPECT_EQ(length, unsigned(block));
        EXPECT_EQ(buffers->GetFilterArrayLength(), length * unsigned(outputs))
            << block << ": the block a unit gets, whatever the widest input";
        ASSERT_NE(buffers->GetFilterArray(), nullptr);
        EXPECT_EQ(GetScriptingArrayLength(buffers->GetFilterArray()), buffers->GetFilterArrayLength());
    }
}

// The kit's own threads call the reader too: the thread is attached to the scripting runtime for the
// call and the shared array serves it.
class AudioClipScriptCallbacksThreaded : public AudioClipScriptCallbacks
{
};

TEST_F(AudioClipScriptCallbacksThreaded, AKitThreadIsAttachedForTheCallAndGetsTheSharedArray)
{
    ASSERT_TRUE(clip->ReloadSound());
    skit::Sound* sound = KitSound();
    ASSERT_NE(sound, nullptr);
    reads.clear();
    std::vector<float> block(4096, 0.0f);
    skit::FMOD_RESULT read = skit::FMOD_ERR_INTERNAL;
    skit::FMOD_RESULT moved = skit::FMOD_ERR_INTERNAL;
    bool attachedAfter = true;
    std::thread mixer(
        [&]
        {
            read = ::AudioClip::ScriptPCMReadCallback(sound, block.data(), 4096 * 4);
            moved = ::AudioClip::ScriptPCMSetPositionCallback(sound, 0, 7, skit::FMOD_TIMEUNIT_PCM);
            attachedAfter = GetCurrentScriptingThread() != nullptr;
        });
    mixer.join();
    EXPECT_EQ(read, skit::FMOD_OK);
    EXPECT_EQ(moved, skit::FMOD_OK);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].length, 4096);
    EXPECT_TRUE(reads[0].sharedArray);
    EXPECT_FALSE(reads[0].mainThread);
    EXPECT_TRUE(reads[0].attached);
    EXPECT_FALSE(attachedAfter) << "detached once the call returned";
    EXPECT_EQ(block[0], 0.5f);
    EXPECT_EQ(block[4095], 0.5f);
    EXPECT_EQ(positions, std::vector<int32_t>{7});
}

// Two threads reading at once (two voices of the clip on two of the kit's threads): the shared array
// serves one reader call at a time, so each gets the samples its own call wrote.
TEST_F(AudioClipScriptCallbacksThreaded, TwoThreadsReadingAtOnceEachGetTheirOwnSamples)
{
    ASSERT_TRUE(clip->ReloadSound());
    skit::Sound* sound = KitSound();
    ASSERT_NE(sound, nullptr);
    reads.clear();
    constexpr int kCalls = 100;
    std::atomic<int> ready{0};
    int wrong[2] = {0, 0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&, t]
            {
                s_Fill = t == 0 ? 1.0f : 2.0f;
                std::vector<float> block(4096, 0.0f);
                ready.fetch_add(1);
                while (ready.load() < 2)
                    std::this_thread::yield();
                for (int call = 0; call < kCalls; ++call)
                {
                    const bool read =
                        ::AudioClip::ScriptPCMReadCallback(sound, block.data(), 4096 * 4) == skit::FMOD_OK;
                    wrong[t] += !read || block != std::vector<float>(4096, s_Fill) ? 1 : 0;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
    EXPECT_EQ(readCount.load(), 2 * kCalls);
    EXPECT_EQ(reads.size(), size_t(2 * kCalls));
}

// On a real-time output the reader runs on the output's mixing thread, attached for the call, and the
// clip is heard there while the main thread goes on.
class AudioClipScriptReaderThreaded : public AudioClipScriptCallbacks
{
protected:
    skit::FMOD_OUTPUTTYPE Output() const override { return skit::FMOD_OUTPUTTYPE_NOSOUND; }
};

TEST_F(AudioClipScriptReaderThreaded, TheReaderRunsOnTheMixingThreadWhileTheClipPlays)
{
    ASSERT_TRUE(clip->ReloadSound());
    EXPECT_EQ(readCount.load(), 0);
    SoundChannel channel = clip->CreateChannel(false, 0);
    ASSERT_FALSE(channel.IsNull());
    audio->Update();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (readCount.load(std::memory_order_acquire) < 3 && std::chrono::steady_clock::now() < until)
    {
        audio->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(readCount.load(std::memory_order_acquire), 3) << "every piece of the clip is read once";
    ASSERT_EQ(reads.size(), 3u);
    for (size_t i = 0; i < reads.size(); ++i)
    {
        EXPECT_FALSE(reads[i].mainThread) << i;
        EXPECT_TRUE(reads[i].attached) << i;
    }
    EXPECT_EQ(reads[0].length, 4096);
    EXPECT_TRUE(reads[0].sharedArray);
    EXPECT_EQ(reads[2].length, 10000 - 2 * 4096);
    EXPECT_TRUE(Exceptions().empty());
}
} // namespace
