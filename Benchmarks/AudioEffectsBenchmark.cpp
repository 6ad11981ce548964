// The audio effects' costs against plain loops doing the same work, per
// 1024-frame stereo block:
// - "ScriptFilter": a script component's OnAudioFilterRead halving the block
//   (the filter's read callback: copy in, the scripting crossing, copy out)
//   against "NativeFilter", a native read callback doing the same multiply
//   (target at most 4x);
// - "DuckVolume": the mixer's ducking compressor against "PlainCompressor",
//   the same detector and gain curve in a bare loop (target at most 1.3x);
// - "FaderRamp": the mixer's fader ramping its gain over the block against
//   "PlainGainRamp", the same ramp in a bare loop (target at most 1.2x).
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Calvex/Calvex.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/mixer/MixerEffectUnits.h"
#include "Runtime/Audio/mixer/audiomixerruntime.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Times audio processing block by block, pairing engine code with a bare loop or callback that
// does like work. Block supplies the same samples to both sides of a pair, and PerBlock turns
// iterations into a common rate. Engine callbacks are called directly with a hand-made state, so
// no mixer runs around them. FilterUnit starts scripting and audio before ScriptFilter's timed
// loop. After a block the output pointer is exposed and memory clobbered, so the compiler cannot
// drop the writes.
constexpr unsigned int kFrames = 1024;
constexpr int kChannels = 2;
constexpr size_t kSamples = size_t(kFrames) * kChannels;

class Halve : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Halve, OrvelEngine::MonoBehaviour)
    {
        r.Method("OnAudioFilterRead", &Halve::OnAudioFilterRead);
    }
    // Works in place on the array; the second parameter stays unnamed because one factor applies
    // to all samples.
    void OnAudioFilterRead(calvex::Ref<calvex::Array<float>> data, int32_t)
    {
        float* samples = data->Elements();
        for (int32_t i = 0, n = data->GetLength(); i < n; ++i)
            samples[i] *= 0.5f;
    }
};

void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    // FilterUnit asks for the script by this class name, so the two strings must agree.
    a.Class<Halve>("", "Halve");
}

// The phase moves 0.01 radians per interleaved sample, so the two channels differ slightly and
// 2,048 samples span a little over three periods.
std::vector<float> Block()
{
    std::vector<float> block(kSamples);
    for (size_t i = 0; i < kSamples; ++i)
        block[i] = float(std::sin(0.01 * double(i)));
    return block;
}

// The engine with the scripting runtime, the audio module and manager on the manual output, and one object
// whose script filter halves: its kit unit, made once.
skit::DSP* FilterUnit()
{
    static skit::DSP* unit = nullptr;
    if (unit != nullptr)
        return unit;
    // Static, like the module below, so the addresses handed out stay valid after this function
    // returns.
    static const calvex::AssemblyEntry bench{"AudioEffectsBench.dll", &RegisterBenchAssembly};
    StartScriptingForBenchmarks(&bench);
    static AudioModule module;
    SetIAudio(&module);
    SetAudioOutputChoice({skit::FMOD_OUTPUTTYPE_MANUAL, ""});
    auto* audio = static_cast<AudioManager*>(
        Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    audio->Reset();
    // Set after Reset, which could otherwise overwrite it, and before AfterLoad, so the manager
    // has the benchmark's block size by then.
    audio->m_DSPBufferSize = int32_t(kFrames);
    audio->AfterLoad(0);
    GetManagerTable().SetManager(kAudioManagerSlot, audio);
    MonoScript* script = MakeBenchmarkScript("Halve", "AudioEffectsBench.dll");
    std::string error;
    Orvel::GameObject* object = CreateGameObjectWithTransform("Filter");
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(*object, MonoBehaviour::kClassID, error));
    // The behaviour gets its class from the script, so this must come before the filter unit is
    // requested.
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    unit = behaviour->GetOrCreateDSPFromCustomFilter();
    return unit;
}

void PerBlock(benchmark::State& state)
{
    // One iteration counts 2,048 samples, not 1,024 frames.
    state.SetItemsProcessed(state.iterations() * int64_t(kSamples));
}

void ScriptFilter(benchmark::State& state)
{
    skit::DSP* unit = FilterUnit();
    if (unit == nullptr)
    {
        state.SkipWithError("no filter unit");
        return;
    }
    skit::FMOD_DSP_STATE dspState{unit, nullptr, 0};
    std::vector<float> in = Block(), out(kSamples);
    for (auto _ : state)
    {
        AudioCustomFilter::ReadCallback(&dspState, in.data(), out.data(), kFrames, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerBlock(state);
}
BENCHMARK(ScriptFilter)->Unit(benchmark::kMicrosecond);

skit::FMOD_RESULT NativeHalve(skit::FMOD_DSP_STATE*, float* in, float* out, unsigned int length,
                              int inChannels, int)
{
    // Writing to a separate buffer leaves the input intact, so later iterations do not halve ever
    // smaller values.
    for (size_t i = 0, n = size_t(length) * size_t(inChannels); i < n; ++i)
        out[i] = in[i] * 0.5f;
    return skit::FMOD_OK;
}

void NativeFilter(benchmark::State& state)
{
    std::vector<float> in = Block(), out(kSamples);
    skit::FMOD_DSP_READCALLBACK read = &NativeHalve;
    // Hides the pointer's value from the compiler, so the block goes through an indirect call
    // instead of being inlined.
    benchmark::DoNotOptimize(read);
    for (auto _ : state)
    {
        read(nullptr, in.data(), out.data(), kFrames, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerBlock(state);
}
BENCHMARK(NativeFilter)->Unit(benchmark::kMicrosecond);

// Both compressor benchmarks use these settings, so a change here moves them together. The braces
// value-initialise the rest, including the running level and gain.
DuckVolumeData DuckSettings()
{
    DuckVolumeData d{};
    d.threshold = -30.0f;
    d.ratio = 4.0f;
    d.attackTime = 0.01f;
    d.releaseTime = 0.3f;
    d.makeUpGain = 0.0f;
    d.knee = 10.0f;
    d.sideChainMix = 0.5f;
    return d;
}

void DuckVolume(benchmark::State& state)
{
    std::vector<float> in = Block(), out(kSamples), side = Block();
    DuckVolumeData data = DuckSettings();
    AudioEffectState effect{};
    effect.sampleRate = 44100;
    effect.sideChainBuffer = side.data();
    effect.effectData = &data;
    const AudioEffectDefinition& duck = GetDuckVolumeDefinition();
    for (auto _ : state)
    {
        duck.process(&effect, in.data(), out.data(), kFrames, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerBlock(state);
}
BENCHMARK(DuckVolume)->Unit(benchmark::kMicrosecond);

// The same detector and gain curve, exact powers and logarithms, in one loop.
void PlainCompressor(benchmark::State& state)
{
    std::vector<float> in = Block(), out(kSamples), side = Block();
    DuckVolumeData d = DuckSettings();
    for (auto _ : state)
    {
        const float rate = 44100.0f;
        // The loop steps per sample with one level for both channels, hence the factor kChannels.
        // An attack of 0.01 s is 882 steps, after which about 1% of a jump in power remains; the
        // factor is about 0.0052.
        const float attack = 1.0f - std::pow(0.0099999905f, 1.0f / (d.attackTime * rate * kChannels));
        const float release = 1.0f - std::pow(0.0099999905f, 1.0f / (d.releaseTime * rate * kChannels));
        const float makeUp = std::pow(10.0f, d.makeUpGain * 0.05f);
        // Levels are powers, so decibels are divided by 10 here but by 20 for the make-up gain. A
        // threshold of -30 gives 1000, so r is 1 at a power of 0.001; a knee of 10 gives kneeLow
        // 0.1, so the bend runs from r = 0.1 to 10.
        const float inverseThreshold = std::pow(10.0f, d.threshold * -0.1f);
        const float kneeLow = std::pow(10.0f, d.knee * -0.1f);
        // Halved because r is a power and the gain scales amplitude: ratio 4 gives p = -0.375 and
        // k = -0.0009375.
        const float p = (1.0f / d.ratio - 1.0f) * 0.5f;
        const float k = p * 0.025f / d.knee;
        float level = d.level, gain = d.gain;
        for (size_t i = 0; i < kSamples; ++i)
        {
            const float x = in[i];
            // Side chain and input hold the same block here, so the mix yields x.
            const float v = x + (side[i] - x) * d.sideChainMix;
            const float power = v * v + 1e-11f;
            level += (power - level) * (power > level ? attack : release) + 1e-16f;
            const float r = inverseThreshold * level;
            if (r < kneeLow)
                gain = makeUp;
            else if (r >= 1.0f / kneeLow)
                gain = makeUp * std::pow(r, p);
            else
            {
                // The curve joins its neighbours: r = 0.1 gives w = 0 and plain make-up gain,
                // while r = 10 gives w = 20 and the exponent -0.375, as pow(r, p) does.
                const float w = 10.0f * std::log10(r) + d.knee;
                gain = makeUp * std::pow(10.0f, k * w * w);
            }
            out[i] = x * gain;
        }
        // Stored back so the next block resumes from this level and gain.
        d.level = level;
        d.gain = gain;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerBlock(state);
}
BENCHMARK(PlainCompressor)->Unit(benchmark::kMicrosecond);

// The target alternates so that every block ramps.
void FaderRamp(benchmark::State& state)
{
    std::vector<float> in = Block(), out(kSamples);
    AudioMixerFaderRecord record;
    record.flags = AudioMixerFaderRecord::kApplyGain;
    AudioEffectState effect{};
    effect.effectData = &record;
    const AudioEffectDefinition& fader = GetMixerFaderDefinition("EmbeddedFader");
    bool low = false;
    for (auto _ : state)
    {
        // The first block aims at 0.25, the next at 0.5. Relaxed order is enough, as the store and
        // the process call share a thread.
        record.targetGain.store((low = !low) ? 0.25f : 0.5f, std::memory_order_relaxed);
        fader.process(&effect, in.data(), out.data(), kFrames, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerBlock(state);
}
BENCHMARK(FaderRamp)->Unit(benchmark::kMicrosecond);

void PlainGainRamp(benchmark::State& state)
{
    std::vector<float> in = Block(), out(kSamples);
    float current = 1.0f;
    bool low = false;
    for (auto _ : state)
    {
        const float target = (low = !low) ? 0.25f : 0.5f;
        // The first block falls from 1.0 to 0.25 in steps of about -0.00073; later blocks move by
        // 0.25 up or down.
        const float step = (target - current) / float(kFrames);
        float gain = current;
        for (unsigned int frame = 0; frame < kFrames; ++frame)
        {
            // The indices assume two interleaved channels and must change with kChannels. The gain
            // is applied before it steps, so a block's first frame uses the gain the previous
            // block ended on.
            out[2 * frame] = in[2 * frame] * gain;
            out[2 * frame + 1] = in[2 * frame + 1] * gain;
            gain += step;
        }
        // Keeps the accumulated gain, not the target, so the next ramp starts exactly where this
        // one ended.
        current = gain;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerBlock(state);
}
BENCHMARK(PlainGainRamp)->Unit(benchmark::kMicrosecond);
} // namespace
