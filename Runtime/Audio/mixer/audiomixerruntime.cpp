/*
 * Builds a playing graph of channel groups and units from a mixer's constant data and drives it
 * with interpolated snapshot values. EnsureRuntime creates the graph once through CreateRuntime;
 * after that Update and UpdateFrame work out the current values, compare them with those last
 * applied and pass on only what changed. Gains do not go to the kit's group volume: they are
 * stored in fader records, which FaderProcess reads on the mixing thread to ramp samples and
 * measure levels. The level measured there comes back to UpdateFrame, which suspends a silent
 * mixer. Most methods need the runtime to exist first.
 */
#include "Runtime/Audio/mixer/audiomixerruntime.h"

#include "Platform/SoundKitLinux/Channel.h"
#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/Result.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioEffectDefinition.h"
#include "Runtime/Audio/AudioEffectWrapper.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/MixerEffectUnits.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace skit;

namespace
{
// Infinity equals itself, so a plain comparison finds it, which NaN would not allow. In previous
// it differs from every finite value and forces a first apply; in exposed it means no override.
constexpr float kNotSet = -std::numeric_limits<float>::infinity();

// Failed kit calls go to the console, not to the log.
void PrintKitError(FMOD_RESULT result, int line)
{
    if (result == FMOD_OK)
        return;
    // Only codes up to 95 are looked up in the kit's message table; larger ones get a fixed text.
    ConsolePrintf("FMOD error in %s line %d: code=%s (%d)\n", "Runtime/Audio/mixer/audiomixerruntime", line,
                  int(result) > 95 ? "Unknown error." : FMOD_ErrorString(result), int(result));
}
// A failure is printed and execution goes on, so out-parameters need a preset value and a check
// after the call.
#define MIXER_CHECK(call) PrintKitError((call), __LINE__)

// Takes the exponent from the float's bits and approximates the mantissa's logarithm with a cubic:
// 8 has exponent 3 and mantissa part 0, giving 3. The sign bit is ignored and zero gives -127, not
// minus infinity.
float FastLog2(float x)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof(bits));
    const float exponent = float(int32_t((bits >> 23) & 0xFF) - 127);
    // Forcing the exponent bits to those of 1.0 leaves the mantissa as a number in [1, 2); the fit
    // below runs on that number less one.
    uint32_t mantissaBits = (bits & 0x7FFFFF) | 0x3F800000;
    float m = 0;
    std::memcpy(&m, &mantissaBits, sizeof(m));
    m -= 1.0f;
    return exponent + 1.4379071f * m - 0.6322882f * m * m + 0.19438113f * m * m * m;
}

float FastExp2(float y)
{
    // The floor bounds the exponent given to ldexp; it also turns minus infinity into a tiny
    // positive result.
    y = std::max(y, -127.0f);
    const float whole = std::floor(y);
    const float f = y - whole;
    return std::ldexp(1.0f + 0.6822701f * f + 0.31772992f * f * f, int(whole));
}

// 3.3219281 is log2(10), which turns a power of ten into a power of two.
float FastPow10(float x)
{
    return FastExp2(x * 3.3219281f);
}

// The playing side of one effect constant, at the same index. A null dsp means that the effect has
// no unit, and later steps pass over it.
struct EffectRuntime
{
    DSP* dsp = nullptr;
    // The connection from the unit to its output; its mix is the effect's level.
    DSPConnection* wet = nullptr;
    // The connection that carries the unit's input around it to the same output; null for effects
    // without a mix level and for sends, receives and duck volumes.
    DSPConnection* dry = nullptr;
    MixerSendLevel level; // the current mix level (linear) for every type; a send's ramp too
    // Units keep the raw address of this storage, so it must not be resized once they have been
    // created.
    std::vector<float> sideChain;
};

// The playing side of one group constant, at the same index. The records live on the heap because
// the units hold their addresses as effect data. Only one of the two records applies the group's
// gain.
struct GroupRuntime
{
    ChannelGroup* group = nullptr;
    DSP* meterUnit = nullptr;
    std::unique_ptr<AudioMixerFaderRecord> fader = std::make_unique<AudioMixerFaderRecord>();
    std::unique_ptr<AudioMixerFaderRecord> meter = std::make_unique<AudioMixerFaderRecord>();
    bool muted = false;
};
} // namespace

// Everything that exists only while the mixer plays. It owns the groups, units, records and
// side-chain buffers; the constant and the system are borrowed and must outlive it.
struct AudioMixerRuntime
{
    const AudioMixerConstant* constant = nullptr;
    System* system = nullptr;
    std::vector<GroupRuntime> groups;
    std::vector<EffectRuntime> effects;
    ChannelGroup* muteGroup = nullptr;
    // The first four are indexed by value index and have the constant's valueCount entries;
    // exposed is indexed by exposed parameter and holds kNotSet where nothing overrides the
    // snapshot.
    std::vector<float> start, target, current, previous, exposed;
    std::vector<bool> changed;
    // The share of the transition already covered, 0 to 1; at 1 the target has been reached.
    float progress = 1.0f;
    float length = 0.0f;
    // When set, UpdateFrame interpolates linearly and ignores the snapshot's curve types.
    bool fromArbitrary = false;
    int32_t snapshot = 0;
};

// Gives the coefficient with which a one-pole follower covers the share a of a step within b
// updates, as 1 - (1 - a)^(1/b). For a = 0.75 and b = 2: log2(0.25) / 2 = -1, so the result is
// 0.5, and two updates reach 0.5 and then 0.75.
float ComputeSmoothingCoefficient(float a, float b)
{
    // With no time to smooth over, a coefficient of 1 makes the follower take its input at once.
    if (b <= 0.0f)
        return 1.0f;
    return 1.0f - FastExp2(std::max(FastLog2(1.0f - a) / b, -127.0f));
}

// -80 dB and below give exactly zero rather than a tiny gain, because the bypass rule compares the
// level with 0. Above that, -20 dB gives about 0.1.
float MixerDecibelsToGain(float decibels)
{
    return decibels <= -80.0f ? 0.0f : FastPow10(decibels / 20.0f);
}

// Type picks the curve. From 0 to 10 at t = 0.25: 0 (linear) gives 2.5, 1 (smooth at both ends)
// 1.5625, 2 (square) 0.625, 3 (square root) 5, 4 (jump at the start) 10 and 5 (jump at the end) 0.
float InterpolateMixerValue(int32_t type, float start, float target, float t)
{
    // Equal ends come back unchanged for every type, so the default's 0 is reached only when the
    // two values differ.
    if (start == target)
        return target;
    const float u = std::clamp(t, 0.0f, 1.0f);
    switch (type)
    {
    case 0:
        return start + (target - start) * t;
    case 1:
        return start + (target - start) * (3.0f * u * u - 2.0f * u * u * u);
    case 2:
        return start + (target - start) * t * t;
    case 3:
        return start + (target - start) * std::sqrt(std::max(t, 0.0f));
    case 4:
        return t > 1e-9f ? target : start;
    case 5:
        return t >= 1.0f ? target : start;
    default:
        return 0.0f;
    }
}

// Once any group is soloed the mute flags no longer count: a group is muted unless it or an
// ancestor is soloed. With 1 under 0, 2 under 1 and only 1 soloed, the result is muted, open,
// open. Group 0 being muted does not silence 1, since the flag redirects channels and leaves the
// group tree alone.
std::vector<bool> ComputeMixerMutes(const std::vector<AudioMixerGroupConstant>& groups)
{
    const size_t count = groups.size();
    // Whether the group or one of its ancestors has the flag (a broken parent chain ends the walk).
    auto inherited = [&](size_t index, bool AudioMixerGroupConstant::*flag)
    {
        // The step limit ends a walk through parents that form a loop, and the index test ends one
        // that leads outside the list.
        for (size_t steps = 0; steps <= count && index < count; ++steps)
        {
            if (groups[index].*flag)
                return true;
            const int32_t parent = groups[index].parentIndex;
            if (parent < 0)
                break;
            index = size_t(parent);
        }
        return false;
    };
    const bool anySolo = std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g.solo; });
    std::vector<bool> muted(count);
    for (size_t i = 0; i < count; ++i)
        muted[i] = anySolo ? !inherited(i, &AudioMixerGroupConstant::solo)
                           : inherited(i, &AudioMixerGroupConstant::mute);
    return muted;
}

// Kit effects and plugins (type 0 and up) are bypassed at level zero, by their group or by their
// own flag. A send (-3) is bypassed only at level zero, so one at 0.5 keeps feeding its target in
// a bypassed group. The other negative types keep running.
bool IsMixerEffectBypassed(int32_t type, float mixLevel, bool groupBypassesEffects, bool effectBypass)
{
    return (type >= 0 || (type == -3 && mixLevel == 0.0f)) &&
           (mixLevel == 0.0f || groupBypassesEffects || effectBypass);
}

namespace
{
// Serves both the embedded fader and the meter unit; the record's flags choose the work. Gain
// comes first, since metering and suspend detection read the output block. What the main thread
// also touches during mixing is exchanged through relaxed atomics, as each value stands by itself.
int32_t FaderProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t,
                     int32_t outChannels)
{
    auto* record = static_cast<AudioMixerFaderRecord*>(state->effectData);
    // The limit keeps c below kMaxChannels where it indexes the record's per-channel meters.
    const int32_t channels = std::clamp(outChannels, 0, AudioMixerFaderRecord::kMaxChannels);
    const size_t n = size_t(length) * size_t(channels);
    // An empty block ends here, before the ramp divides by length.
    if (record == nullptr || n == 0)
        return 0;
    const uint32_t flags = record->flags.load(std::memory_order_relaxed);
    const float target = record->targetGain.load(std::memory_order_relaxed);
    // A target within 0.001 of unity takes the plain copy instead of a multiplication per sample.
    if ((flags & AudioMixerFaderRecord::kApplyGain) != 0 && std::fabs(target - 1.0f) >= 0.001f)
    {
        float gain = record->currentGain;
        // The gain reaches the target one step after the last frame, ready for the next block.
        // From 1.0 to 0.5 over 1024 frames the step is about -0.00049.
        const float step = (target - gain) / float(length);
        if (channels == 2)
            // The common stereo block in one tight loop: the same arithmetic as the general one.
            for (uint32_t frame = 0; frame < length; ++frame, in += 2, out += 2)
            {
                out[0] = in[0] * gain;
                out[1] = in[1] * gain;
                gain += step;
            }
        else
            for (uint32_t frame = 0; frame < length; ++frame, in += channels, out += channels)
            {
                for (int32_t c = 0; c < channels; ++c)
                    out[c] = in[c] * gain;
                gain += step;
            }
        // The loops advanced both pointers by n samples; metering below indexes from the start of
        // the block.
        out -= n;
        in -= n;
        record->currentGain = gain;
    }
    else
    {
        std::copy(in, in + n, out);
        // The stored gain follows although no ramp ran, so the next change starts from here and
        // not from an old gain.
        if ((flags & AudioMixerFaderRecord::kApplyGain) != 0)
            record->currentGain = target;
    }
    if ((flags & AudioMixerFaderRecord::kMetering) != 0)
    {
        float peak = 0, peakHold = 0, meanSquare = 0, meanSquareHold = 0;
        for (uint32_t frame = 0; frame < length; ++frame)
        {
            // The maxima start again for every frame, so what is published after the loop is the
            // loudest channel at the block's last frame; the history is in the per-channel
            // followers.
            peak = peakHold = meanSquare = meanSquareHold = 0;
            for (int32_t c = 0; c < channels; ++c)
            {
                AudioMixerFaderRecord::ChannelMeter& m = record->channels[c];
                const float x = out[size_t(frame) * channels + c];
                // The tiny constant keeps the follower from sinking into denormal numbers during
                // silence, which are slow to compute with.
                m.meanSquare += (x * x - m.meanSquare) * record->meanSquareCoefficient + 1e-16f;
                const float magnitude = std::fabs(x);
                // Rises at once to a new peak and then falls by a fixed factor per frame.
                m.peak = magnitude >= m.peak ? magnitude : m.peak * record->peakDecay + 1e-16f;
                // Keeps the highest value for holdTime frames, then lets it decay. A higher value
                // restarts the countdown, an equal one does not.
                auto hold = [&](float value, float& held, int32_t& countdown)
                {
                    if (value > held)
                    {
                        held = value;
                        countdown = record->holdTime;
                    }
                    else if (countdown > 0)
                        --countdown;
                    else
                        held = held * record->holdDecay + 1e-16f;
                };
                hold(m.peak, m.peakHold, m.peakHoldCountdown);
                hold(m.meanSquare, m.meanSquareHold, m.meanSquareHoldCountdown);
                peak = std::max(peak, m.peak);
                peakHold = std::max(peakHold, m.peakHold);
                meanSquare = std::max(meanSquare, m.meanSquare);
                meanSquareHold = std::max(meanSquareHold, m.meanSquareHold);
            }
        }
        record->peak.store(peak, std::memory_order_relaxed);
        record->peakHold.store(peakHold, std::memory_order_relaxed);
        record->meanSquare.store(meanSquare, std::memory_order_relaxed);
        record->meanSquareHold.store(meanSquareHold, std::memory_order_relaxed);
    }
    if ((flags & AudioMixerFaderRecord::kSuspendDetection) != 0)
    {
        float level = record->suspendLevel.load(std::memory_order_relaxed);
        for (uint32_t frame = 0; frame < length; ++frame)
        {
            float magnitude = 0;
            for (int32_t c = 0; c < channels; ++c)
                magnitude = std::max(magnitude, std::fabs(out[size_t(frame) * channels + c]));
            // Follows the square of the loudest channel, so suspendLevel is a power and the
            // threshold compared with it must be one too.
            level += (magnitude * magnitude - level) * record->meanSquareCoefficient + 1e-16f;
        }
        record->suspendLevel.store(level, std::memory_order_relaxed);
        // Counts down in frames and stops at 0: 500 left with a block of 1024 gives 0. The
        // exchange fails if Resume stored a new countdown in the meantime, so that newer value
        // stays. The -1 of a suspended mixer is left alone.
        int64_t countdown = record->suspendCountdown.load(std::memory_order_relaxed);
        if (countdown > 0)
            record->suspendCountdown.compare_exchange_strong(
                countdown, std::max<int64_t>(countdown - length, 0), std::memory_order_relaxed);
    }
    return 0;
}

// Fields not set here stay zero from the initialiser. A name too long for the field is cut but
// still terminated.
AudioEffectDefinition FaderDefinition(const char* name)
{
    AudioEffectDefinition d{};
    d.structSize = sizeof(AudioEffectDefinition);
    d.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    d.apiVersion = AudioEffectState::kHostApiVersion;
    std::snprintf(d.name, sizeof(d.name), "%s", name);
    d.process = &FaderProcess;
    return d;
}

// A unit of an engine definition through a wrapper made for it alone, bypassed and at the group's head.
DSP* EngineUnit(const AudioEffectDefinition& definition, System& system, ChannelGroup* group,
                float* sideChain, void* effectData)
{
    AudioEffectWrapper* wrapper = AudioEffectWrapper::Create(definition, false);
    DSP* dsp = wrapper->CreateDSP(&system, sideChain, effectData, nullptr);
    if (dsp != nullptr)
    {
        // The unit stays bypassed while the graph is put together; CreateRuntime lifts this after
        // all connections are made.
        MIXER_CHECK(dsp->setBypass(true));
        MIXER_CHECK(group->addDSP(dsp, nullptr));
    }
    // Runs on failure too, so a wrapper made for a unit that could not be created is not left
    // behind.
    AudioEffectWrapper::Destroy(wrapper);
    return dsp;
}

// Compares exact names and returns the first match, or null. The wrapper belongs to the registry,
// so callers must not destroy it as EngineUnit does its own.
AudioEffectWrapper* FindPlugin(const std::string& name)
{
    std::vector<AudioEffectWrapper*> registered;
    GetRegisteredAudioEffects(registered, false);
    for (AudioEffectWrapper* wrapper : registered)
        if (name == wrapper->GetDefinition().name)
            return wrapper;
    return nullptr;
}
} // namespace

// Both definitions are built on first use and stay at fixed addresses. Any name other than
// "VUFader" gets the embedded fader.
const AudioEffectDefinition& GetMixerFaderDefinition(const char* name)
{
    static const AudioEffectDefinition embedded = FaderDefinition("EmbeddedFader");
    static const AudioEffectDefinition meter = FaderDefinition("VUFader");
    return std::strcmp(name, "VUFader") == 0 ? meter : embedded;
}

AudioMixer::~AudioMixer()
{
    ReleaseRuntime();
}

// Tests the audio system before looking for an existing runtime, so it returns false while audio
// is disabled even if a runtime was built earlier.
bool AudioMixer::EnsureRuntime()
{
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return false;
    if (m_Runtime != nullptr)
        return true;
    const AudioMixerConstant* constant = GetConstant();
    if (constant == nullptr ||
        !CreateRuntime(*constant, *manager->GetFMODSystem(), GetCurrentSnapshotIndex(), m_SuspendEnabled))
        return false;
    OnRuntimeBuilt();
    // CreateRuntime leaves every group unmuted; the flags are first worked out here.
    UpdateMuteSolo();
    // The first UpdateFrame sets bypass only for effects with a mix level, so this pass is what
    // applies the bypass flags of the others.
    UpdateBypass();
    return true;
}

// Builds in a fixed order: groups, side-chain buffers, effect units, meter units, dry connections,
// values. Returns false without publishing a runtime when the constant is unusable or the mute
// group cannot be made; a single effect that fails is logged and left without a unit.
bool AudioMixer::CreateRuntime(const AudioMixerConstant& constant, System& system, int32_t snapshot,
                               bool suspend)
{
    if (constant.groups.empty() || constant.snapshots.empty() || constant.valueCount < 0)
        return false;
    auto runtime = std::make_unique<AudioMixerRuntime>();
    AudioMixerRuntime& r = *runtime;
    // Only the address is kept, so the constant must stay in place until ReleaseRuntime.
    r.constant = &constant;
    r.system = &system;
    // An index out of range takes the nearest snapshot; the test for an empty list above makes the
    // upper limit valid.
    r.snapshot = std::clamp<int32_t>(snapshot, 0, int32_t(constant.snapshots.size()) - 1);
    r.groups.resize(constant.groups.size());
    r.effects.resize(constant.effects.size());
    MIXER_CHECK(system.createChannelGroup("MuteGroup", &r.muteGroup));
    if (r.muteGroup == nullptr)
        return false;
    // This silent group takes the channels of muted groups, and it holds the master until
    // RouteOutput moves it to a real output.
    MIXER_CHECK(r.muteGroup->setMute(true));
    // These values are used if the kit cannot report its format; the same goes for the block size
    // below.
    int rate = 48000, outputs = 8;
    MIXER_CHECK(system.getSoftwareFormat(&rate, nullptr, &outputs, nullptr, nullptr, nullptr));
    unsigned int block = 1024;
    MIXER_CHECK(system.getDSPBufferSize(&block, nullptr));
    const size_t groupCount = constant.groups.size();
    for (size_t i = 0; i < groupCount; ++i)
    {
        const char* name = i < constant.groupNames.size() ? constant.groupNames[i].c_str() : "";
        MIXER_CHECK(system.createChannelGroup(name, &r.groups[i].group));
        // Each group's gain starts on its meter record; a fader effect, if there is one, takes it
        // over below.
        r.groups[i].meter->flags |= AudioMixerFaderRecord::kApplyGain;
    }
    // A second pass, because a parent may stand later in the list than its child and must exist
    // before the child is attached.
    for (size_t i = 0; i < groupCount; ++i)
    {
        const int32_t parent = constant.groups[i].parentIndex;
        // A group with no parent, a parent out of range or itself as parent goes under the mute
        // group.
        ChannelGroup* under = parent < 0 || size_t(parent) >= groupCount || size_t(parent) == i
                                  ? r.muteGroup
                                  : r.groups[size_t(parent)].group;
        if (r.groups[i].group != nullptr && under != nullptr)
            MIXER_CHECK(under->addGroup(r.groups[i].group));
    }
    // All buffers are made before any unit, since a send may come earlier in the list than its
    // receiver and needs the buffer's final address.
    for (size_t i = 0; i < constant.effects.size(); ++i)
    {
        const AudioMixerEffectConstant& e = constant.effects[i];
        const bool sideChained =
            e.type == -5 || e.type == -4 ||
            (e.type >= 1000 && size_t(e.type - 1000) < constant.pluginNames.size() &&
             [&]
             {
                 AudioEffectWrapper* plugin = FindPlugin(constant.pluginNames[size_t(e.type - 1000)]);
                 return plugin != nullptr &&
                        (plugin->GetDefinition().flags & AudioEffectDefinition::kSideChainTarget) != 0;
             }());
        // One sample per output channel and frame: 8 outputs and blocks of 1024 give 8192 floats.
        if (sideChained)
            r.effects[i].sideChain.assign(size_t(std::max(outputs, 1)) * block, 0.0f);
    }
    for (size_t i = 0; i < constant.effects.size(); ++i)
    {
        const AudioMixerEffectConstant& e = constant.effects[i];
        EffectRuntime& effect = r.effects[i];
        if (e.groupIndex < 0 || size_t(e.groupIndex) >= groupCount ||
            r.groups[size_t(e.groupIndex)].group == nullptr)
            continue;
        GroupRuntime& group = r.groups[size_t(e.groupIndex)];
        int32_t kitType = 1;
        switch (e.type)
        {
        case -5:
            effect.dsp =
                EngineUnit(GetDuckVolumeDefinition(), system, group.group, effect.sideChain.data(), nullptr);
            break;
        case -4:
            effect.dsp = EngineUnit(GetReceiveDefinition(), system, group.group, effect.sideChain.data(),
                                    &effect.level);
            break;
        case -3:
        {
            // The target must be in range and have a side-chain buffer, which only duck volumes,
            // receives and plugins flagged for it were given.
            const bool target = e.sendTarget >= 0 && size_t(e.sendTarget) < r.effects.size() &&
                                !r.effects[size_t(e.sendTarget)].sideChain.empty();
            if (target)
                effect.dsp = EngineUnit(GetSendDefinition(), system, group.group,
                                        r.effects[size_t(e.sendTarget)].sideChain.data(), &effect.level);
            else
                continue; // no unit and no message
            break;
        }
        case -2:
        {
            AudioMixerFaderRecord& fader = *group.fader;
            // The mean square covers about 99 percent of a step in 0.3 seconds and the peak falls
            // to about a tenth in 1.7 seconds. A held value stays for 2 seconds, then drops to
            // about a third in each further second.
            fader.meanSquareCoefficient = ComputeSmoothingCoefficient(0.99f, 0.3f * float(rate));
            fader.peakDecay = 1.0f - ComputeSmoothingCoefficient(0.9f, 1.7f * float(rate));
            fader.holdDecay = FastPow10(-0.5f / float(rate));
            fader.holdTime = 2 * rate;
            fader.flags |= AudioMixerFaderRecord::kApplyGain;
            // The gain moves from the meter to the fader; left on both, it would be applied twice.
            group.meter->flags &= ~AudioMixerFaderRecord::kApplyGain;
            effect.dsp =
                EngineUnit(GetMixerFaderDefinition("EmbeddedFader"), system, group.group, nullptr, &fader);
            break;
        }
        default:
            if (e.type == -1 || (e.type >= 1 && e.type <= 999))
            {
                // Type -1 uses kit type 1; 1 to 999 are kit type numbers as they stand.
                kitType = e.type == -1 ? 1 : e.type;
                FMOD_RESULT result = system.createDSPByType(FMOD_DSP_TYPE(kitType), &effect.dsp);
                if (result != FMOD_OK || effect.dsp == nullptr)
                {
                    // A pointer returned along with an error is dropped, so the steps below treat
                    // the effect as having no unit.
                    effect.dsp = nullptr;
                    ORVEL_LOG_ERROR("Could not initialise internal audio effect");
                }
                else
                    MIXER_CHECK(group.group->addDSP(effect.dsp, nullptr));
            }
            else if (e.type >= 1000)
            {
                kitType = 0;
                const std::string name = size_t(e.type - 1000) < constant.pluginNames.size()
                                             ? constant.pluginNames[size_t(e.type - 1000)]
                                             : std::string();
                AudioEffectWrapper* plugin = FindPlugin(name);
                const char* missing =
                    "Audio effect %s could not be found. Check that the project contains the "
                    "correct native audio plugin libraries and that the importer settings are "
                    "set up correctly.";
                if (plugin == nullptr)
                {
                    ORVEL_LOG_ERROR(Format(missing, name.c_str()).c_str());
                    // The missing plugin has been reported, so the general message after the
                    // switch is skipped.
                    continue;
                }
                effect.dsp = plugin->CreateDSP(
                    &system, effect.sideChain.empty() ? nullptr : effect.sideChain.data(), nullptr, nullptr);
                if (effect.dsp == nullptr)
                    ORVEL_LOG_ERROR(Format(missing, plugin->GetDefinition().name).c_str());
                else
                    MIXER_CHECK(group.group->addDSP(effect.dsp, nullptr));
            }
            else
                kitType = 1;
            break;
        }
        // Reports the kit type, not the effect's type: 0 for plugins and 1 for the engine's own
        // units and for types no branch accepts.
        if (effect.dsp == nullptr)
            ORVEL_LOG_ERROR(
                Format("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform "
                       "does not seem to support it.\n",
                       kitType)
                    .c_str());
    }
    // Made after the effects, so the meter unit takes the head of the group in front of them. A
    // group whose gain moved to a fader gets one only if its meter record is set to metering.
    for (GroupRuntime& group : r.groups)
        if (group.group != nullptr && (group.meter->flags & (AudioMixerFaderRecord::kApplyGain |
                                                             AudioMixerFaderRecord::kMetering)) != 0)
            group.meterUnit = EngineUnit(GetMixerFaderDefinition("VUFader"), system, group.group, nullptr,
                                         group.meter.get());
    for (size_t i = 0; i < constant.effects.size(); ++i)
    {
        EffectRuntime& effect = r.effects[i];
        effect.level.current = effect.level.target = effect.dsp != nullptr ? 1.0f : 0.0f;
        const AudioMixerEffectConstant& e = constant.effects[i];
        // Sends, receives, duck volumes and effects without a mix level get no dry path; their
        // level is not a blend of wet and dry.
        if (effect.dsp == nullptr || e.type < -2 || e.mixLevelIndex < 0)
            continue;
        DSP* output = nullptr;
        DSP* input = nullptr;
        // The neighbours are asked for only now that all units are in place; a unit inserted later
        // would come between them and the dry connection.
        MIXER_CHECK(effect.dsp->getOutput(0, &output, &effect.wet));
        MIXER_CHECK(effect.dsp->getInput(0, &input, nullptr));
        if (output != nullptr && input != nullptr)
            MIXER_CHECK(output->addInput(input, &effect.dry));
    }
    const size_t values = size_t(constant.valueCount);
    const std::vector<float>& snapshotValues = constant.snapshots[size_t(r.snapshot)].values;
    r.start.assign(values, 0.0f);
    // Values the snapshot lacks stay at 0.
    for (size_t i = 0; i < values && i < snapshotValues.size(); ++i)
        r.start[i] = snapshotValues[i];
    r.target = r.current = r.start;
    // With nothing marked as applied, the first UpdateFrame sends every value to its group or
    // unit.
    r.previous.assign(values, kNotSet);
    r.changed.assign(values, false);
    r.exposed.assign(constant.exposedParameterIndices.size(), kNotSet);
    r.progress = 1.0f;
    r.length = 0.0f;
    r.fromArbitrary = false;
    for (EffectRuntime& effect : r.effects)
        if (effect.dsp != nullptr)
            MIXER_CHECK(effect.dsp->setBypass(false));
    for (GroupRuntime& group : r.groups)
        if (group.meterUnit != nullptr)
            MIXER_CHECK(group.meterUnit->setBypass(false));
    if (suspend)
        r.groups.front().meter->flags |= AudioMixerFaderRecord::kSuspendDetection;
    // Must come before UpdateFrame, which reaches the runtime through this member, as do
    // ApplyBypass and Resume.
    m_Runtime = runtime.release();
    // The threshold lies far above any normal signal power, so a mixer with suspend detection can
    // be suspended at once if no channel plays and its countdown is 0.
    UpdateFrame(0.0f, 10000.0f);
    return true;
}

// Units are released before the groups that contain them. The runtime is deleted last, after a
// system update, because the units point into its records and buffers. Without a runtime it does
// nothing, so it can be called again.
void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    AudioMixerRuntime* r = m_Runtime;
    m_Runtime = nullptr;
    for (EffectRuntime& effect : r->effects)
        if (effect.dsp != nullptr)
            MIXER_CHECK(effect.dsp->release());
    for (GroupRuntime& group : r->groups)
    {
        if (group.meterUnit != nullptr)
            MIXER_CHECK(group.meterUnit->release());
        if (group.group != nullptr)
            MIXER_CHECK(group.group->release());
    }
    if (r->muteGroup != nullptr)
        MIXER_CHECK(r->muteGroup->release());
    MIXER_CHECK(r->system->update());
    delete r;
}

// Works out the mute flags anew and passes them to the plugins. Channels already playing are not
// moved here; the flags show when GetGroupChannelGroup is next asked for a group.
void AudioMixer::UpdateMuteSolo()
{
    if (m_Runtime == nullptr)
        return;
    std::vector<bool> muted = ComputeMixerMutes(m_Runtime->constant->groups);
    for (size_t i = 0; i < muted.size(); ++i)
        m_Runtime->groups[i].muted = muted[i];
    for (size_t i = 0; i < m_Runtime->effects.size(); ++i)
    {
        const AudioMixerEffectConstant& e = m_Runtime->constant->effects[i];
        DSP* dsp = m_Runtime->effects[i].dsp;
        // A negative group index becomes a huge number when cast, so the same comparison rejects
        // it.
        if (dsp == nullptr || e.type < 1000 || size_t(e.groupIndex) >= muted.size())
            continue;
        void* user = nullptr;
        if (dsp->getUserData(&user) == FMOD_OK && user != nullptr)
        {
            auto* state = static_cast<AudioEffectState*>(user);
            // Only the bit with value 4 changes, set while the group is muted; the state's other
            // flags are kept.
            state->flags = muted[size_t(e.groupIndex)] ? (state->flags | 4u) : (state->flags & ~4u);
        }
    }
}

// Needs a runtime and an index in range. The kit is called only when the state really changes.
void AudioMixer::ApplyBypass(int32_t index)
{
    const AudioMixerEffectConstant& e = m_Runtime->constant->effects[size_t(index)];
    EffectRuntime& effect = m_Runtime->effects[size_t(index)];
    if (effect.dsp == nullptr)
        return;
    const bool groupBypass = size_t(e.groupIndex) < m_Runtime->constant->groups.size() &&
                             m_Runtime->constant->groups[size_t(e.groupIndex)].bypassEffects;
    // Uses the target level, not where a send's ramp has got to, so a send is bypassed as soon as
    // its target becomes 0.
    const bool bypass = IsMixerEffectBypassed(e.type, effect.level.target, groupBypass, e.bypass);
    bool current = false;
    MIXER_CHECK(effect.dsp->getBypass(&current));
    if (current != bypass)
        MIXER_CHECK(effect.dsp->setBypass(bypass));
}

void AudioMixer::UpdateBypass()
{
    if (m_Runtime == nullptr)
        return;
    for (size_t i = 0; i < m_Runtime->effects.size(); ++i)
        ApplyBypass(int32_t(i));
}

// Gives the group a source should play into: the mute group while the wanted one is muted. An
// unknown id returns null without a message, so the caller has to handle it.
ChannelGroup* AudioMixer::GetGroupChannelGroup(const AudioMixerGroupID& id)
{
    if (m_Runtime == nullptr)
    {
        ORVEL_LOG_ERROR("Mixer is not initialized");
        return nullptr;
    }
    const std::vector<AudioMixerGroupConstant>& groups = m_Runtime->constant->groups;
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].id == id)
            return m_Runtime->groups[i].muted ? m_Runtime->muteGroup : m_Runtime->groups[i].group;
    return nullptr;
}

void AudioMixer::ActivateForSource()
{
    // The chain of outputs is followed at most as far as there are mixers in it (a loop ends there).
    AudioMixer* mixer = this;
    for (int steps = 0; mixer != nullptr && steps < 64; ++steps)
    {
        if (mixer->m_Runtime == nullptr)
        {
            ORVEL_LOG_ERROR("Mixer is not initialized");
            return;
        }
        // Each mixer on the way to the output must be awake for the source to be heard. If one
        // further along has no runtime the walk stops, and those already passed stay resumed.
        mixer->Resume(true);
        mixer = mixer->m_OutputMixer;
    }
}

// Moves the master from the mute group to the output mixer's group, or to the manager's FX group
// if there is no output mixer or its group is not found. The output mixer must have its runtime
// first, or the lookup fails and the fallback is used.
void AudioMixer::RouteOutput()
{
    if (m_Runtime == nullptr)
    {
        ORVEL_LOG_ERROR("Mixer is not initialized");
        return;
    }
    AudioManager* manager = GetAudioManagerIfExists();
    ChannelGroup* target = manager != nullptr ? manager->GetChannelGroup_FX_UseVolume() : nullptr;
    if (m_OutputMixer != nullptr)
    {
        ChannelGroup* output = m_OutputMixer->GetGroupChannelGroup(m_OutputGroup);
        if (output != nullptr)
            target = output;
        else
            ORVEL_LOG_ERROR(
                Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.",
                       GetMixerName())
                    .c_str());
    }
    ChannelGroup* master = m_Runtime->groups.front().group;
    if (target != nullptr && master != nullptr)
        MIXER_CHECK(target->addGroup(master));
}

void AudioMixer::Update(float deltaTime)
{
    if (m_Runtime == nullptr)
    {
        ORVEL_LOG_ERROR("Mixer is not initialized");
        return;
    }
    // Divides by 10, not 20, because the measured level is a power: -40 dB gives 0.0001. With
    // suspend off the threshold is 0, which no level can be below.
    const float threshold = m_SuspendEnabled ? FastPow10(m_SuspendThreshold / 10.0f) : 0.0f;
    UpdateFrame(deltaTime, threshold);
}

void AudioMixer::TransitionToSnapshot(int32_t snapshot, float seconds)
{
    if (m_Runtime == nullptr)
        return;
    AudioMixerRuntime& r = *m_Runtime;
    r.snapshot = std::clamp<int32_t>(snapshot, 0, int32_t(r.constant->snapshots.size()) - 1);
    // Starting from the current values lets a transition interrupt another without a jump. They
    // include exposed overrides, as UpdateFrame writes those into current.
    r.start = r.current;
    const std::vector<float>& values = r.constant->snapshots[size_t(r.snapshot)].values;
    for (size_t i = 0; i < r.target.size(); ++i)
        r.target[i] = i < values.size() ? values[i] : 0.0f;
    // Nothing is heard until the next UpdateFrame, which finishes the transition at once if the
    // length is zero or negative.
    r.progress = 0.0f;
    r.length = seconds;
    r.fromArbitrary = false;
}

// Only stores the value; the next UpdateFrame applies it and it holds across snapshots. Passing
// minus infinity, the kNotSet value, removes the override. An index out of range is ignored.
void AudioMixer::SetExposedParameter(int32_t index, float value)
{
    if (m_Runtime != nullptr && index >= 0 && size_t(index) < m_Runtime->exposed.size())
        m_Runtime->exposed[size_t(index)] = value;
}

// Needs a runtime. The order matters: interpolate, override, mark changes, apply, and only then
// remember the values as applied. The decision to suspend comes last.
void AudioMixer::UpdateFrame(float deltaTime, float suspendThreshold)
{
    AudioMixerRuntime& r = *m_Runtime;
    const AudioMixerConstant& constant = *r.constant;
    // With a length of 2 seconds, a frame of 0.5 seconds adds 0.25; the limit of 1 stops a long
    // frame from overshooting the target.
    r.progress = r.length > 0.0f ? std::min(1.0f, r.progress + deltaTime / r.length) : 1.0f;
    const AudioMixerSnapshotConstant& snapshot = constant.snapshots[size_t(r.snapshot)];
    for (size_t i = 0; i < r.current.size(); ++i)
    {
        // A value's own curve type wins over the snapshot's unless it is negative or absent.
        int32_t type = snapshot.interpolation;
        if (i < snapshot.interpolationOverrides.size() && snapshot.interpolationOverrides[i] >= 0)
            type = snapshot.interpolationOverrides[i];
        r.current[i] = r.fromArbitrary ? r.start[i] + r.progress * (r.target[i] - r.start[i])
                                       : InterpolateMixerValue(type, r.start[i], r.target[i], r.progress);
    }
    // Runs after interpolation so that an override beats the snapshot's value.
    for (size_t p = 0; p < r.exposed.size(); ++p)
    {
        const int32_t index = constant.exposedParameterIndices[p];
        if (r.exposed[p] != kNotSet && index >= 0 && size_t(index) < r.current.size())
            r.current[size_t(index)] = r.exposed[p];
    }
    for (size_t i = 0; i < r.current.size(); ++i)
        r.changed[i] = r.current[i] != r.previous[i];
    auto changed = [&](int32_t index)
    { return index >= 0 && size_t(index) < r.current.size() && r.changed[size_t(index)]; };
    for (size_t g = 0; g < r.groups.size(); ++g)
    {
        const AudioMixerGroupConstant& group = constant.groups[g];
        GroupRuntime& runtime = r.groups[g];
        if (changed(group.volumeIndex))
        {
            const float gain = MixerDecibelsToGain(r.current[size_t(group.volumeIndex)]);
            // Only the record that carries the gain flag gets the new gain; its unit ramps to it
            // over the next block.
            for (AudioMixerFaderRecord* record : {runtime.fader.get(), runtime.meter.get()})
                if ((record->flags & AudioMixerFaderRecord::kApplyGain) != 0)
                {
                    record->targetGain.store(gain, std::memory_order_relaxed);
                    if (runtime.group != nullptr)
                        MIXER_CHECK(runtime.group->setAudibilityGain(gain));
                }
        }
        if (changed(group.pitchIndex) && runtime.group != nullptr)
            MIXER_CHECK(runtime.group->setPitch(r.current[size_t(group.pitchIndex)]));
    }
    for (size_t i = 0; i < r.effects.size(); ++i)
    {
        const AudioMixerEffectConstant& e = constant.effects[i];
        EffectRuntime& effect = r.effects[i];
        if (effect.dsp == nullptr || !changed(e.mixLevelIndex))
            continue;
        const float gain = MixerDecibelsToGain(r.current[size_t(e.mixLevelIndex)]);
        effect.level.target = gain;
        // A send's current level is left for its unit to ramp; for other types it takes the new
        // level directly.
        if (e.type != -3)
            effect.level.current = gain;
        if (effect.wet != nullptr)
            MIXER_CHECK(effect.wet->setMix(gain));
        if (effect.dry != nullptr)
        {
            // If the effect named by driesPreviousEffect has a dry path, its level scales this
            // one's as well: a gain of 0.25 with a driver of 0.5 sets the dry mix to 0.75 * 0.5 =
            // 0.375. Otherwise the driver is 1.
            float driver = 1.0f;
            if (e.driesPreviousEffect >= 0 && size_t(e.driesPreviousEffect) < r.effects.size() &&
                r.effects[size_t(e.driesPreviousEffect)].dry != nullptr)
                driver = r.effects[size_t(e.driesPreviousEffect)].level.target;
            MIXER_CHECK(effect.dry->setMix((1.0f - gain) * driver));
        }
        // The new level may have reached or left zero, which decides the bypass.
        ApplyBypass(int32_t(i));
    }
    for (size_t i = 0; i < r.effects.size(); ++i)
    {
        const AudioMixerEffectConstant& e = constant.effects[i];
        if (r.effects[i].dsp == nullptr)
            continue;
        // The position in parameterIndices is the unit's parameter number; the entry there is the
        // index of the value.
        for (size_t p = 0; p < e.parameterIndices.size(); ++p)
            if (changed(e.parameterIndices[p]))
                MIXER_CHECK(r.effects[i].dsp->setParameter(int(p), r.current[size_t(e.parameterIndices[p])]));
    }
    // Must follow all uses of the change marks, so that the next frame compares with what was
    // really applied.
    r.previous = r.current;
    ChannelGroup* master = r.groups.front().group;
    AudioMixerFaderRecord& meter = *r.groups.front().meter;
    // A playing channel keeps the mixer awake and renews the countdown. Otherwise it is suspended
    // once the level is below the threshold and the countdown has run to exactly 0.
    if (AnyChannelPlaying(master))
        Resume(true);
    else if ((meter.flags & AudioMixerFaderRecord::kSuspendDetection) != 0 &&
             suspendThreshold > meter.suspendLevel.load(std::memory_order_relaxed) &&
             meter.suspendCountdown.load(std::memory_order_relaxed) == 0)
    {
        // Marks the mixer as suspended: -1 fails the test for 0, so this is not repeated every
        // frame, and FaderProcess does not count it down.
        meter.suspendCountdown.store(-1, std::memory_order_relaxed);
        Resume(false);
    }
}

// Searches the group and then its subgroups, stopping at the first playing channel. A failed count
// leaves 0, so that part counts as silent.
bool AudioMixer::AnyChannelPlaying(ChannelGroup* group) const
{
    if (group == nullptr)
        return false;
    int channels = 0;
    MIXER_CHECK(group->getNumChannels(&channels));
    for (int i = 0; i < channels; ++i)
    {
        Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == FMOD_OK && channel != nullptr &&
            channel->isPlaying(&playing) == FMOD_OK && playing)
            return true;
    }
    int groups = 0;
    MIXER_CHECK(group->getNumGroups(&groups));
    for (int i = 0; i < groups; ++i)
    {
        ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == FMOD_OK && AnyChannelPlaying(child))
            return true;
    }
    return false;
}

// Switches the head unit of the master group, and with it the whole mixer's processing. Resuming a
// sleeping mixer only activates it; the countdown is renewed by the next call that finds it
// active.
void AudioMixer::Resume(bool resume)
{
    ChannelGroup* master = m_Runtime->groups.front().group;
    DSP* head = nullptr;
    if (master == nullptr || master->getDSPHead(&head) != FMOD_OK || head == nullptr)
        return;
    bool active = false;
    MIXER_CHECK(head->getActive(&active));
    if (resume && active)
    {
        int rate = 0;
        MIXER_CHECK(m_Runtime->system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
        // The sample rate as a number of frames is one second, the least time the mixer stays
        // awake after its last renewal.
        m_Runtime->groups.front().meter->suspendCountdown.store(rate, std::memory_order_relaxed);
    }
    MIXER_CHECK(head->setActive(resume));
}

// The value as of the last UpdateFrame, overrides included; 0 without a runtime or for an index
// out of range.
float AudioMixer::GetValue(int32_t index) const
{
    return m_Runtime != nullptr && index >= 0 && size_t(index) < m_Runtime->current.size()
               ? m_Runtime->current[size_t(index)]
               : 0.0f;
}

// Returns the group itself even while it is muted, unlike GetGroupChannelGroup.
ChannelGroup* AudioMixer::GetGroup(int32_t index) const
{
    return m_Runtime != nullptr && index >= 0 && size_t(index) < m_Runtime->groups.size()
               ? m_Runtime->groups[size_t(index)].group
               : nullptr;
}

ChannelGroup* AudioMixer::GetMuteGroup() const
{
    return m_Runtime != nullptr ? m_Runtime->muteGroup : nullptr;
}

DSP* AudioMixer::GetEffectDSP(int32_t index) const
{
    return m_Runtime != nullptr && index >= 0 && size_t(index) < m_Runtime->effects.size()
               ? m_Runtime->effects[size_t(index)].dsp
               : nullptr;
}

// The record belongs to the runtime, so the pointer must not be kept beyond ReleaseRuntime; the
// same goes for GetMeterRecord.
AudioMixerFaderRecord* AudioMixer::GetFaderRecord(int32_t group) const
{
    return m_Runtime != nullptr && group >= 0 && size_t(group) < m_Runtime->groups.size()
               ? m_Runtime->groups[size_t(group)].fader.get()
               : nullptr;
}

AudioMixerFaderRecord* AudioMixer::GetMeterRecord(int32_t group) const
{
    return m_Runtime != nullptr && group >= 0 && size_t(group) < m_Runtime->groups.size()
               ? m_Runtime->groups[size_t(group)].meter.get()
               : nullptr;
}

bool AudioMixer::IsSuspended() const
{
    DSP* head = nullptr;
    // Starts as true, so a mixer without a runtime or a reachable head unit counts as not
    // suspended.
    bool active = true;
    ChannelGroup* master = GetGroup(0);
    if (master != nullptr && master->getDSPHead(&head) == FMOD_OK && head != nullptr)
        head->getActive(&active);
    return !active;
}
