#include "Tests/Platform/SoundKitLinux/SoundKitFixture.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/AudioFilterScriptTestAssembly.h"

#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Scene/DestroyObject.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
using AudioFilterScriptTests::Seen;

// The script fixture with the filter scripts, the audio module installed and an audio manager on the
// manual output at 44100 Hz writing the test's WAV; clips hold a constant 0.5.
class AudioCustomFilterTest : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptFixture::SetUpTestSuite();
        calvex::LoadAssembly(AudioFilterScriptTests::GetAudioFilterScriptTestsAssemblyEntry());
    }

    virtual skit::FMOD_OUTPUTTYPE Output() const { return skit::FMOD_OUTPUTTYPE_MANUAL; }

    void SetUp() override
    {
        ScriptFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "AudioFilterScriptTests.dll"});
        AudioFilterScriptTests::ResetSeen();
        m_PreviousAudio = GetIAudio();
        SetIAudio(&m_Module);
        wav = TestFilePath("orvel-filter-", ".wav");
        audio = StartTestAudioManager(Output(), wav);
        ASSERT_NE(audio->GetFMODSystem(), nullptr);
    }

    void TearDown() override
    {
        for (Orvel::GameObject* object : m_Objects)
            DestroyObjectImmediate(object, true);
        m_Objects.clear();
        for (AudioClip* clip : m_Clips)
            DestroyObjectInstance(clip);
        GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
        DestroyObjectInstance(audio);
        SetAudioOutputChoice({});
        SetIAudio(m_PreviousAudio);
        for (const std::string& path : m_Files)
            std::remove(path.c_str());
        std::remove(wav.c_str());
        ScriptFixture::TearDown();
    }

    Orvel::GameObject& NewObject(const char* name)
    {
        Orvel::GameObject* object = MakeObject(name);
        m_Objects.push_back(object);
        return *object;
    }

    MonoBehaviour* Filter(Orvel::GameObject& object, const char* className)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, "", "AudioFilterScriptTests.dll", false);
        script->AfterLoad(4);
        return AddScript(object, script);
    }

    AudioClip* Clip(uint32_t frames = 44100)
    {
        std::string path = TestFilePath("orvel-filter-clip-" + std::to_string(m_Files.size()) + "-", ".wav");
        const size_t size = WriteMonoWav(path, frames, 0x4000);
        m_Files.push_back(path);
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->m_Resource.m_Source = path.c_str();
        clip->m_Resource.m_Size = size;
        clip->m_PreloadAudioData = false;
        clip->m_Frequency = 44100;
        clip->m_Channels = 1;
        clip->m_Length = float(frames) / 44100.0f;
        m_Clips.push_back(clip);
        return clip;
    }

    AudioSource& Source(Orvel::GameObject& object, AudioClip* clip)
    {
        // Inactive while added, so that it does not play on awake before the test sets it up.
        object.SetActive(false);
        std::string error;
        auto* source = static_cast<AudioSource*>(AddComponent(object, AudioSource::kClassID, error));
        EXPECT_NE(source, nullptr) << error;
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        source->SetSpatialBlend(0.0f);
        object.SetActive(true);
        return *source;
    }

    AudioListener& Listener(Orvel::GameObject& object)
    {
        std::string error;
        auto* listener = static_cast<AudioListener*>(AddComponent(object, AudioListener::kClassID, error));
        EXPECT_NE(listener, nullptr) << error;
        return *listener;
    }

    // One audio update, then `frames` frames mixed in one block; the whole WAV so far.
    WavSamples Mix(unsigned int frames)
    {
        audio->Update();
        EXPECT_EQ(audio->GetFMODSystem()->mixManual(frames), skit::FMOD_OK);
        return ReadFloatWav(wav);
    }

    static bool Bypassed(skit::DSP* dsp)
    {
        bool bypass = false;
        EXPECT_EQ(dsp->getBypass(&bypass), skit::FMOD_OK);
        return bypass;
    }

    AudioModule m_Module;
    IAudio* m_PreviousAudio = nullptr;
    AudioManager* audio = nullptr;
    std::string wav;
    std::vector<Orvel::GameObject*> m_Objects;
    std::vector<AudioClip*> m_Clips;
    std::vector<std::string> m_Files;
};

// A filter on a source's object processes that source: halved, and the stereo block of 1024 frames
// reaches the script as 2048 floats with 2 channels, the mono clip mixed into the stereo output first.
TEST_F(AudioCustomFilterTest, AFilterOnTheSourcesObjectProcessesItsBlocks)
{
    Orvel::GameObject& speaker = NewObject("Speaker");
    MonoBehaviour* halver = Filter(speaker, "Halver");
    ASSERT_NE(halver, nullptr);
    AudioSource& source = Source(speaker, Clip());
    source.Play(0.0);
    WavSamples out = Mix(1024);
    ASSERT_EQ(out.Frames(), 1024u);
    EXPECT_EQ(Seen().calls.load(), 1);
    EXPECT_EQ(Seen().length.load(), 2048);
    EXPECT_EQ(Seen().channels.load(), 2);
    for (size_t i : {size_t(0), size_t(511), size_t(2047)})
        EXPECT_NEAR(out.samples[i], 0.25f, 1e-4f) << i;
    out = Mix(1470);
    EXPECT_EQ(Seen().length.load(), 2940) << "a block of another size gets its own array";
    EXPECT_NEAR(out.samples[2 * 2000], 0.25f, 1e-4f);
    EXPECT_TRUE(Exceptions().empty());
}

// A source without a clip plays its filter script's sound; a script without the callback gets no unit
// and such a source only warns.
TEST_F(AudioCustomFilterTest, AClipLessSourcePlaysItsFilterAndOneWithoutAFilterWarns)
{
    Orvel::GameObject& generator = NewObject("Generator");
    Filter(generator, "SineWriter");
    AudioSource& playing = Source(generator, nullptr);
    Orvel::GameObject& silent = NewObject("Silent");
    MonoBehaviour* plain = Filter(silent, "NotAFilter");
    AudioSource& warned = Source(silent, nullptr);
    warned.Play(0.0);
    EXPECT_EQ(plain->GetOrCreateDSPFromCustomFilter(), nullptr);
    EXPECT_EQ(LogsContaining("Only custom filters can be played. Please add a custom filter or an audioclip "
                             "to the audiosource (Silent).")
                  .size(),
              1u);
    playing.Play(0.0);
    EXPECT_TRUE(playing.IsPlaying());
    WavSamples out = Mix(44100);
    ASSERT_EQ(out.Frames(), 44100u);
    int crossings = 0;
    float peak = 0.0f;
    for (size_t i = 1; i < out.Frames(); ++i)
    {
        crossings += (out.samples[2 * i - 2] < 0.0f) != (out.samples[2 * i] < 0.0f) ? 1 : 0;
        peak = std::max(peak, std::fabs(out.samples[2 * i]));
    }
    EXPECT_NEAR(crossings, 440, 2) << "220 Hz";
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
}

// A disabled component's unit is bypassed and its callback, called anyway, writes nothing; the unit runs
// again once enabled, and a rebuilt kit keeps each unit's bypass state.
TEST_F(AudioCustomFilterTest, ADisabledFiltersUnitIsBypassedAcrossARebuild)
{
    Orvel::GameObject& speaker = NewObject("Speaker");
    MonoBehaviour* halver = Filter(speaker, "Halver");
    Orvel::GameObject& other = NewObject("Other");
    MonoBehaviour* running = Filter(other, "Halver");
    skit::DSP* dsp = halver->GetOrCreateDSPFromCustomFilter();
    ASSERT_NE(dsp, nullptr);
    EXPECT_FALSE(Bypassed(dsp)) << "the component is attached";
    halver->SetEnabled(false);
    EXPECT_TRUE(Bypassed(dsp));
    skit::FMOD_DSP_STATE state{dsp, nullptr, 0};
    std::vector<float> in(8, 1.0f), out(8, 3.0f);
    EXPECT_EQ(AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), 4, 2, 2), skit::FMOD_OK);
    EXPECT_EQ(out, std::vector<float>(8, 3.0f)) << "a disabled component's callback writes nothing";
    EXPECT_EQ(Seen().calls.load(), 0);

    audio->m_DSPBufferSize = 512;
    audio->AfterLoad(0);
    skit::DSP* rebuilt = halver->GetDSPFromAudioCustomFilter();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(Bypassed(rebuilt)) << "kept bypassed across the rebuild";
    ASSERT_NE(running->GetDSPFromAudioCustomFilter(), nullptr);
    EXPECT_FALSE(Bypassed(running->GetDSPFromAudioCustomFilter()));
    halver->SetEnabled(true);
    EXPECT_FALSE(Bypassed(rebuilt));
    skit::FMOD_DSP_STATE again{rebuilt, nullptr, 0};
    EXPECT_EQ(AudioCustomFilter::ReadCallback(&again, in.data(), out.data(), 4, 2, 2), skit::FMOD_OK);
    EXPECT_EQ(out, std::vector<float>(8, 0.5f));
}

// What a script raises is logged for every block and the block goes on as it came; a script that keeps
// the array, swaps its reference for a longer one, leaves the block alone and writes into the array it kept
// from its Update changes nothing in the sound.
TEST_F(AudioCustomFilterTest, AThrowingOrKeepingScriptLeavesTheBlocksAsTheyCame)
{
    for (const char* script : {"FilterThrower", "Keeper"})
    {
        AudioFilterScriptTests::ResetSeen();
        Orvel::GameObject& speaker = NewObject(script);
        Filter(speaker, script);
        AudioSource& source = Source(speaker, Clip());
        source.Play(0.0);
        const size_t before = ReadFloatWav(wav).Frames();
        const size_t exceptions = Exceptions().size();
        // The frames between the blocks run the scripts' Update, where the keeper writes into what it kept.
        WavSamples out = Mix(1024);
        RunFrame();
        out = Mix(1024);
        RunFrame();
        out = Mix(1000);
        EXPECT_EQ(Seen().calls.load(), 3) << script;
        ASSERT_EQ(out.Frames(), before + 3048) << script;
        for (size_t i = before * 2; i < out.samples.size(); i += 97)
            ASSERT_NEAR(out.samples[i], 0.5f, 1e-4f) << script << " sample " << i;
        EXPECT_EQ(Exceptions().size() - exceptions, std::string(script) == "Keeper" ? 0u : 3u) << script;
        source.Stop(true);
    }
}

// Deleting the component whose filter a clip-less source plays stops that source.
TEST_F(AudioCustomFilterTest, DeletingThePlayedFiltersComponentStopsTheSource)
{
    Orvel::GameObject& generator = NewObject("Generator");
    MonoBehaviour* sine = Filter(generator, "SineWriter");
    AudioSource& source = Source(generator, nullptr);
    source.Play(0.0);
    Mix(1024);
    ASSERT_TRUE(source.IsPlaying());
    DestroyObjectImmediate(sine, true);
    EXPECT_FALSE(source.IsPlaying());
    WavSamples out = Mix(1024);
    EXPECT_EQ(out.samples.back(), 0.0f);
}

// On the listener's object a filter processes what passes "FX_IgnoreVol" and not a source bypassing the
// listener's effects; two filters both join the chain, the later one at its head.
TEST_F(AudioCustomFilterTest, ListenerFiltersProcessWhatPassesTheListenersEffects)
{
    Orvel::GameObject& ear = NewObject("Ear");
    MonoBehaviour* first = Filter(ear, "Halver");
    MonoBehaviour* second = Filter(ear, "Halver");
    Listener(ear);
    skit::DSP* head = nullptr;
    ASSERT_EQ(audio->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&head), skit::FMOD_OK);
    EXPECT_EQ(head, second->GetDSPFromAudioCustomFilter()) << "the later component at the head";
    skit::DSP* next = nullptr;
    ASSERT_EQ(head->getInput(0, &next, nullptr), skit::FMOD_OK);
    EXPECT_EQ(next, first->GetDSPFromAudioCustomFilter());

    Orvel::GameObject& a = NewObject("A");
    Source(a, Clip()).Play(0.0);
    Orvel::GameObject& b = NewObject("B");
    AudioSource& bypassing = Source(b, Clip());
    bypassing.m_BypassListenerEffects = true;
    bypassing.Play(0.0);
    WavSamples out = Mix(1024);
    EXPECT_NEAR(out.samples[100], 0.5f * 0.25f + 0.5f, 1e-4f) << "halved twice, plus the bypassing source";
}

// A filter that a clip-less source on the listener's object already plays stays with the source, with
// the warning.
TEST_F(AudioCustomFilterTest, AFilterPlayedByASourceStaysWithItWhenAListenerComes)
{
    Orvel::GameObject& both = NewObject("Both");
    MonoBehaviour* sine = Filter(both, "SineWriter");
    AudioSource& source = Source(both, nullptr);
    source.Play(0.0);
    AudioListener& listener = Listener(both);
    const size_t warnings =
        LogsContaining("GameObject has both an AudioSource and an AudioListener attached.").size();
    EXPECT_GE(warnings, 1u);
    listener.ApplyFilters();
    EXPECT_EQ(LogsContaining("GameObject has both an AudioSource and an AudioListener attached.").size(),
              warnings + 1)
        << "once per application of the listener's filters";
    skit::DSP* head = nullptr;
    ASSERT_EQ(audio->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&head), skit::FMOD_OK);
    EXPECT_NE(head, sine->GetDSPFromAudioCustomFilter());
    WavSamples out = Mix(1024);
    float peak = 0.0f;
    for (float sample : out.samples)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.1f) << "the source still plays it";
}

// On a real-time output the filter runs on the output's mixing thread while the main thread runs frames
// of scripts.
class AudioCustomFilterThreadedTest : public AudioCustomFilterTest
{
protected:
    skit::FMOD_OUTPUTTYPE Output() const override { return skit::FMOD_OUTPUTTYPE_NOSOUND; }
};

TEST_F(AudioCustomFilterThreadedTest, AFilterRunsOnTheMixingThreadWhileScriptsRun)
{
    Orvel::GameObject& speaker = NewObject("Speaker");
    Filter(speaker, "Halver");
    AudioSource& source = Source(speaker, Clip());
    source.SetLoop(true);
    source.Play(0.0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Seen().calls.load(std::memory_order_acquire) < 5 && std::chrono::steady_clock::now() < until)
    {
        RunFrame(0.01);
        audio->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(Seen().calls.load(std::memory_order_acquire), 5);
    EXPECT_EQ(Seen().channels.load(), 2);
    source.Stop(true);
    EXPECT_TRUE(Exceptions().empty());
}
} // namespace

namespace
{
// Two filters' callbacks called at once from two threads, as two units of the kit's graph may be: the
// shared array serves one call at a time, so each gets its own block back halved.
class AudioCustomFilterCallsThreaded : public AudioCustomFilterTest
{
};

TEST_F(AudioCustomFilterCallsThreaded, TwoFiltersCalledAtOnceEachGetTheirOwnBlock)
{
    Orvel::GameObject& left = NewObject("Left");
    Orvel::GameObject& right = NewObject("Right");
    skit::DSP* units[] = {Filter(left, "Halver")->GetOrCreateDSPFromCustomFilter(),
                          Filter(right, "Halver")->GetOrCreateDSPFromCustomFilter()};
    ASSERT_NE(units[0], nullptr);
    ASSERT_NE(units[1], nullptr);
    constexpr unsigned int kFrames = 1024; // the shared array's block, in stereo
    constexpr int kCalls = 100;
    std::atomic<int> ready{0};
    int wrong[2] = {0, 0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&, t]
            {
                const float value = t == 0 ? 2.0f : 8.0f;
                std::vector<float> in(kFrames * 2, value), out(kFrames * 2, 0.0f);
                skit::FMOD_DSP_STATE state{units[t], nullptr, 0};
                ready.fetch_add(1);
                while (ready.load() < 2)
                    std::this_thread::yield();
                for (int call = 0; call < kCalls; ++call)
                {
                    AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), kFrames, 2, 2);
                    wrong[t] += out != std::vector<float>(kFrames * 2, value * 0.5f) ? 1 : 0;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
    EXPECT_EQ(Seen().calls.load(), 2 * kCalls);
    EXPECT_TRUE(Exceptions().empty());
}
} // namespace
