#pragma once

#include "Platform/SoundKitLinux/Types.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The audio mixer runtime: a mixer's constant data (its group tree, the
// effects on each group, its snapshots and the parameters it exposes) built
// into kit objects and driven every frame. Each group becomes a channel group
// under a muted "MuteGroup" (the master first); each effect a kit unit in its
// group's chain ("Duck Volume", "Send", "Receive" and the group fader
// "EmbeddedFader" through the effect adapter, the kit's mixer unit, or a
// registered plugin by name); each group gets a metering fader ("VUFader")
// unless its embedded fader applies its gain. Snapshot transitions
// interpolate every value; a changed group volume ramps the group's fader
// over one block, a changed effect mix level sets its wet and dry mixes and
// its bypass. A mixer whose tree played nothing for a second suspends (its
// master's head unit inactive) when asked to, and the next playing channel
// resumes it. No mixer asset class exists yet: a mixer supplies its constant
// data and four operations through AudioMixer. Failed kit calls are printed to
// the console, not logged. Main thread, except the faders' process function.

// The 128-bit identifier of a mixer group.
using AudioMixerGroupID = std::array<uint32_t, 4>;

struct AudioMixerGroupConstant
{
    int32_t parentIndex = -1; // negative for the master
    int32_t volumeIndex = -1; // the value holding its volume in dB
    int32_t pitchIndex = -1;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
    AudioMixerGroupID id{};
};

// Types: -5 "Duck Volume", -4 "Receive", -3 "Send", -2 "EmbeddedFader", -1 the kit's mixer unit, 1 to 999 a
// kit unit type, 1000 and above the plugin named (t - 1000)-th.
struct AudioMixerEffectConstant
{
    int32_t type = -1;
    int32_t groupIndex = 0;
    int32_t sendTarget = -1;          // an effect index
    int32_t mixLevelIndex = -1;       // the value holding its mix level in dB
    int32_t driesPreviousEffect = -1; // the effect whose dry path this one's drives
    bool bypass = false;
    std::vector<int32_t> parameterIndices; // the value of each parameter
};

struct AudioMixerSnapshotConstant
{
    std::vector<float> values;                   // every value's target
    int32_t interpolation = 0;                   // see InterpolateMixerValue
    std::vector<int32_t> interpolationOverrides; // per value; negative: the snapshot's
};

struct AudioMixerConstant
{
    std::vector<AudioMixerGroupConstant> groups; // the master first
    std::vector<std::string> groupNames;
    std::vector<AudioMixerEffectConstant> effects;
    std::vector<std::string> pluginNames;
    std::vector<AudioMixerSnapshotConstant> snapshots;
    std::vector<int32_t> exposedParameterIndices;
    int32_t valueCount = 0;
};

// A fader's record: the group gain it ramps to and the meters it keeps (bit 0 applies the gain, bit 1
// meters, bit 2 detects silence for suspension). The mixing thread writes the meters, the current gain and
// the suspend level; the main thread the target and the countdown.
struct AudioMixerFaderRecord
{
    static constexpr uint32_t kApplyGain = 1, kMetering = 2, kSuspendDetection = 4;
    static constexpr int kMaxChannels = 8;

    std::atomic<float> targetGain{1.0f};
    float currentGain = 1.0f;
    float meanSquareCoefficient = 0.0f;
    float peakDecay = 0.0f;
    float holdDecay = 0.0f;
    int32_t holdTime = 0;
    std::atomic<uint32_t> flags{0};
    struct ChannelMeter
    {
        float peak = 0, peakHold = 0;
        int32_t peakHoldCountdown = 0;
        float meanSquare = 0, meanSquareHold = 0;
        int32_t meanSquareHoldCountdown = 0;
    } channels[kMaxChannels];
    std::atomic<float> peak{0}, peakHold{0}, meanSquare{0}, meanSquareHold{0};
    std::atomic<float> suspendLevel{0};
    std::atomic<int64_t> suspendCountdown{0}; // -1: the mixer is suspended
};

// 1 for b <= 0, else 1 - (1 - a)^(1 / b) by fast approximations of log2 and 2^x.
float ComputeSmoothingCoefficient(float a, float b);
// 10^(dB / 20) by the fast power approximation; 0 at -80 dB and below.
float MixerDecibelsToGain(float decibels);
// A value at transition progress t: 0 linear, 1 smoothstep, 2 t², 3 √t, 4 the target once t > 1e-9,
// 5 the start until t reaches 1; other types 0. Equal start and target give the target.
float InterpolateMixerValue(int32_t type, float start, float target, float t);
// Whether each group is muted: with any group soloed, those neither soloed nor under a soloed one; else
// those muted or under a muted one.
std::vector<bool> ComputeMixerMutes(const std::vector<AudioMixerGroupConstant>& groups);
// Whether an effect's unit is bypassed: only kit and plugin units (type >= 0), or a send at level 0, and then
// at mix level 0, or in a group bypassing effects, or with its own bypass flag.
bool IsMixerEffectBypassed(int32_t type, float mixLevel, bool groupBypassesEffects, bool effectBypass);
// The definition of the faders ("EmbeddedFader", "VUFader"): their effect data is an AudioMixerFaderRecord.
struct AudioEffectDefinition;
const AudioEffectDefinition& GetMixerFaderDefinition(const char* name);

struct AudioMixerRuntime;

// A mixer as the runtime sees it. The mixer asset class that will derive from it supplies the constant data.
class AudioMixer
{
public:
    virtual ~AudioMixer();
    virtual const AudioMixerConstant* GetConstant() const = 0;
    virtual int32_t GetCurrentSnapshotIndex() const = 0;
    virtual void OnRuntimeBuilt() = 0;
    virtual const char* GetMixerName() const = 0;

    // Builds the runtime when missing: false while audio is disabled, without constant data or when the
    // build failed.
    bool EnsureRuntime();
    bool IsRuntimeReady() const { return m_Runtime != nullptr; }
    // The channel group a source of that group plays into: the "MuteGroup" for a muted group, null for an
    // unknown one or an unready runtime (logged).
    skit::ChannelGroup* GetGroupChannelGroup(const AudioMixerGroupID& id);
    // A source of `id` starts: this mixer and those its output leads to resume.
    void ActivateForSource();
    // The master group under the output group's channel group, else the audio manager's "FX_UseVol".
    void RouteOutput();
    // One frame: the transition, the values, the faders, effects and suspension.
    void Update(float deltaTime);
    void ReleaseRuntime();
    void UpdateMuteSolo();
    void UpdateBypass();
    // Starts a transition from the current values to `snapshot`'s over `seconds`.
    void TransitionToSnapshot(int32_t snapshot, float seconds);
    // An exposed parameter's value; -infinity lets the snapshots drive it again.
    void SetExposedParameter(int32_t index, float value);

    // What tests and meters read.
    const AudioMixerRuntime* GetRuntime() const { return m_Runtime; }
    float GetValue(int32_t index) const;
    skit::ChannelGroup* GetGroup(int32_t index) const;
    skit::ChannelGroup* GetMuteGroup() const;
    skit::DSP* GetEffectDSP(int32_t index) const;
    AudioMixerFaderRecord* GetFaderRecord(int32_t group) const;
    AudioMixerFaderRecord* GetMeterRecord(int32_t group) const;
    bool IsSuspended() const;

    bool m_SuspendEnabled = false;
    float m_SuspendThreshold = -80.0f; // dB
    // The output group: its mixer (null for none) and identifier.
    AudioMixer* m_OutputMixer = nullptr;
    AudioMixerGroupID m_OutputGroup{};

private:
    bool CreateRuntime(const AudioMixerConstant& constant, skit::System& system, int32_t snapshot,
                       bool suspend);
    void UpdateFrame(float deltaTime, float suspendThreshold);
    void Resume(bool resume);
    bool AnyChannelPlaying(skit::ChannelGroup* group) const;
    void ApplyBypass(int32_t effect);

    AudioMixerRuntime* m_Runtime = nullptr;
};
