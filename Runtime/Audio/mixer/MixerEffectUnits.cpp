/*
 * Implements three mixer units as C callbacks and hands them out through definition records built
 * once on first request. The units meet in the side chain buffer of their state: Send adds a
 * scaled copy of its input there, while Receive mixes the buffer into its output and Duck Volume
 * measures it to set its own gain. Where units share a buffer, a Send has to run before the reader
 * to be heard in the same block. Duck Volume and Send carry their running values in effectData
 * from one block to the next.
 */
#include "Runtime/Audio/mixer/MixerEffectUnits.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Sizes the parameter table, the setter's bounds check and its field list, so all three have to
// change together.
constexpr int32_t kDuckParameters = 7;
// Slightly below 0.01 as single precision gives it: after attack x rate x channels samples the follower has
// covered 99 % of a step.
constexpr float kSettleBase = 0.0099999905f;

AudioEffectParameterDefinition Parameter(const char* name, const char* unit, const char* description,
                                         float min, float max, float defaultValue, float scale,
                                         float exponent)
{
    AudioEffectParameterDefinition p{};
    std::snprintf(p.name, sizeof(p.name), "%s", name);
    std::snprintf(p.unit, sizeof(p.unit), "%s", unit);
    // Only the pointer is kept, so the description must outlive the definition; string literals
    // do.
    p.description = description;
    p.min = min;
    p.max = max;
    p.defaultValue = defaultValue;
    p.displayScale = scale;
    p.displayExponent = exponent;
    return p;
}

AudioEffectDefinition Definition(const char* name, uint64_t flags)
{
    // Value initialisation leaves callbacks that a unit doesn't set null, as with create and
    // release for Send and Receive.
    AudioEffectDefinition d{};
    d.structSize = sizeof(AudioEffectDefinition);
    d.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    d.apiVersion = AudioEffectState::kHostApiVersion;
    d.pluginVersion = 0x010000;
    d.flags = flags;
    std::snprintf(d.name, sizeof(d.name), "%s", name);
    return d;
}

DuckVolumeData* DuckOf(AudioEffectState* state)
{
    return state != nullptr ? static_cast<DuckVolumeData*>(state->effectData) : nullptr;
}

int32_t DuckCreate(AudioEffectState* state)
{
    void* data = AllocateMemory(sizeof(DuckVolumeData), kDefaultMemoryAlignment, kMemAudio,
                                kAllocateOptionFailureAllowed, "", __LINE__);
    if (data == nullptr)
        return 1;
    // All parameters start at zero, not at the table's defaults. DuckProcess divides by the ratio,
    // so one has to be set before the first block.
    std::memset(data, 0, sizeof(DuckVolumeData));
    state->effectData = data;
    return 0;
}

int32_t DuckRelease(AudioEffectState* state)
{
    if (state->effectData != nullptr)
        FreeWithLabel(state->effectData, kMemAudio);
    // Clearing the pointer makes a second release harmless and lets the other Duck callbacks
    // return early.
    state->effectData = nullptr;
    return 0;
}

int32_t DuckSetFloatParameter(AudioEffectState* state, int32_t index, float value)
{
    DuckVolumeData* duck = DuckOf(state);
    if (duck == nullptr || index < 0 || index >= kDuckParameters)
        return 0;
    // The order must match the table in DuckParameters, because the index is the only link between
    // them.
    float* fields[kDuckParameters] = {&duck->threshold,  &duck->ratio, &duck->attackTime,  &duck->releaseTime,
                                      &duck->makeUpGain, &duck->knee,  &duck->sideChainMix};
    *fields[index] = value;
    return 0;
}

// The meters: the detector level and the current gain in dB, as many of the two as the caller has room for.
int32_t DuckGetFloatBuffer(AudioEffectState* state, const char*, float* buffer, int32_t sampleCount)
{
    DuckVolumeData* duck = DuckOf(state);
    if (duck == nullptr || buffer == nullptr)
        return 0;
    // The level is a power, hence 10 x log10, and the gain an amplitude, hence 20 x log10: a gain
    // of 0.5 reads about -6 dB.
    const float meters[2] = {10.0f * std::log10(duck->level), 20.0f * std::log10(duck->gain)};
    for (int32_t i = 0; i < std::min(sampleCount, 2); ++i)
        buffer[i] = meters[i];
    return 0;
}

// Gives the share of the remaining distance the follower covers per interleaved sample. At 0.1 s,
// 48000 Hz and 2 channels that is 9600 samples and about 0.00048; a time of zero gives 1, an
// immediate jump.
float Coefficient(float seconds, float rate, int32_t channels)
{
    const float samples = seconds * rate * float(channels);
    return samples > 0.0f ? 1.0f - std::pow(kSettleBase, 1.0f / samples) : 1.0f;
}

int32_t DuckProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels,
                    int32_t)
{
    DuckVolumeData* duck = DuckOf(state);
    if (duck == nullptr || inChannels <= 0)
        return 0;
    const size_t n = size_t(length) * size_t(inChannels);
    const float rate = float(state->sampleRate);
    const float attack = Coefficient(duck->attackTime, rate, inChannels);
    const float release = Coefficient(duck->releaseTime, rate, inChannels);
    const float makeUp = std::pow(10.0f, duck->makeUpGain * 0.05f);
    // The threshold is turned into a power ratio, so -10 dB gives 10 and r below is 1 exactly at
    // the threshold.
    const float inverseThreshold = std::pow(10.0f, duck->threshold * -0.1f);
    const float kneeLow = std::pow(10.0f, duck->knee * -0.1f);
    const float kneeHigh = 1.0f / kneeLow;
    // The half converts from power to amplitude. With ratio 2, p is -0.25, so a level 12 dB over
    // the threshold is turned down by 6 dB.
    const float p = (1.0f / duck->ratio - 1.0f) * 0.5f;
    // Scales the knee's parabola to meet the r^p branch at its upper edge. A knee of 0 makes both
    // edges 1, so the middle branch is never taken and the 1 only avoids dividing by zero.
    const float k = p * 0.025f / (duck->knee > 0.0f ? duck->knee : 1.0f);
    const float mix = duck->sideChainMix;
    const float* side = state->sideChainBuffer;
    float level = duck->level;
    float gain = duck->gain;
    for (size_t i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float s = side != nullptr ? side[i] : 0.0f;
        // Mix 0 listens to the input alone, 1 to the side chain alone; without a buffer the latter
        // is silence.
        const float d = x + (s - x) * mix;
        // The small offset keeps the level positive in silence, so its logarithm stays finite.
        const float power = d * d + 1e-11f;
        level = level + (power - level) * (power > level ? attack : release) + 1e-16f;
        const float r = inverseThreshold * level;
        if (r < kneeLow)
            gain = makeUp;
        else if (r >= kneeHigh)
            gain = makeUp * std::pow(r, p);
        else
        {
            // Runs from 0 at the lower knee edge, where the gain is just the make-up gain, to
            // twice the knee at the upper one.
            const float w = 10.0f * std::log10(r) + duck->knee;
            gain = makeUp * std::pow(10.0f, k * w * w);
        }
        out[i] = x * gain;
    }
    duck->level = level;
    duck->gain = gain;
    return 0;
}

int32_t SendProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t channels,
                    int32_t)
{
    auto* send = static_cast<MixerSendLevel*>(state->effectData);
    const size_t n = channels > 0 ? size_t(length) * size_t(channels) : 0;
    // Also keeps the step below from dividing by zero.
    if (n == 0)
        return 0;
    float* side = state->sideChainBuffer;
    float current = send != nullptr ? send->current : 0.0f;
    // The level moves in a straight line to its target over one block, which avoids a jump: from 0
    // to 1 over 1024 samples, each step is about 0.001.
    const float step = send != nullptr ? (send->target - current) / float(n) : 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        out[i] = in[i];
        // Adding rather than assigning lets several sends mix into one buffer; nothing here clears
        // it.
        if (side != nullptr)
            side[i] += current * in[i];
        current += step;
    }
    if (send != nullptr)
        send->current = current;
    return 0;
}

int32_t ReceiveProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t channels,
                       int32_t)
{
    const size_t n = channels > 0 ? size_t(length) * size_t(channels) : 0;
    const float* side = state->sideChainBuffer;
    // Without a side chain buffer the input passes through unchanged.
    for (size_t i = 0; i < n; ++i)
        out[i] = in[i] + (side != nullptr ? side[i] : 0.0f);
    return 0;
}

AudioEffectParameterDefinition* DuckParameters()
{
    // Static because the definition keeps a pointer to the table.
    static AudioEffectParameterDefinition parameters[kDuckParameters] = {
        Parameter("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80, 0, -10, 1, 1),
        Parameter("Ratio", "%", "Ducking ratio", 0.2f, 10, 2, 1, 1),
        Parameter("Attack Time", "s", "Attack time for sidechain level detector", 0, 10, 0.1f, 1, 3),
        Parameter("Release Time", "s", "Release time for sidechain level detector", 0, 10, 0.3f, 1, 3),
        Parameter("Make-up Gain", "dB", "Make-up gain", -80, 40, 0, 1, 1),
        Parameter("Knee", "dB", "Sharpness of compression curve knee", 0, 50, 10, 1, 1),
        Parameter("Sidechain Mix", "%",
                  "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain "
                  "signal.",
                  0, 1, 1, 100, 1),
    };
    return parameters;
}
} // namespace

const AudioEffectDefinition& GetDuckVolumeDefinition()
{
    static const AudioEffectDefinition definition = []
    {
        AudioEffectDefinition d = Definition("Duck Volume", AudioEffectDefinition::kSideChainTarget);
        d.numParameters = kDuckParameters;
        d.parameters = DuckParameters();
        d.create = &DuckCreate;
        d.release = &DuckRelease;
        d.setFloatParameter = &DuckSetFloatParameter;
        d.getFloatBuffer = &DuckGetFloatBuffer;
        d.process = &DuckProcess;
        return d;
    }();
    return definition;
}

const AudioEffectDefinition& GetSendDefinition()
{
    static const AudioEffectDefinition definition = []
    {
        AudioEffectDefinition d = Definition("Send", 0);
        d.process = &SendProcess;
        return d;
    }();
    return definition;
}

const AudioEffectDefinition& GetReceiveDefinition()
{
    static const AudioEffectDefinition definition = []
    {
        AudioEffectDefinition d = Definition("Receive", AudioEffectDefinition::kSideChainTarget);
        d.process = &ReceiveProcess;
        return d;
    }();
    return definition;
}
