#pragma once

#include "Platform/SoundKitLinux/Types.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class AudioListener;
class AudioClip;
class AudioMixerGroup;
struct AudioSpatializerData;
ORVEL_PPTR_TYPE_NAME(AudioMixerGroup, "AudioMixerGroup")

// The component that plays clips at its game object (class 82). It has at
// most one main channel (Play, optionally delayed on the DSP clock) and any
// number of one-shots (PlayOneShot) that play to their end; all of them play
// into the source's dry group "ASrcDryGroup", under its wet group
// "ASrcWetGroup" (the filters' units), under one of the manager's four output
// groups. Every setter stores its value and re-applies it to each live
// channel. While playing the source is in the manager's active list, which
// updates its channels' 3D values every frame (or fixed step under a rigid
// body); the kit asks it for the distance attenuation of its 3D channels.
// Mixer groups and built-in filter components do not exist in this engine:
// their slots are consulted and find nothing. Main thread only.
class AudioSource : public AudioBehaviour, public SoundChannelOwner
{
public:
    static constexpr int32_t kClassID = 82;
    static constexpr int32_t kVersion = 4;
    enum VelocityMode
    {
        kVelocityUnknown = 0,
        kVelocityFixedStep = 1,
        kVelocityEveryFrame = 2,
    };

    AudioSource(int32_t label, CreationMode mode);
    ~AudioSource() override;
    // On the main thread: the destructor may run on the batch-delete thread, which must not touch the
    // audio manager's lists or the channels the mixer reads while the main thread plays on.
    void PrepareForDestroy() override;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // delay 0: at the next audio update; -d: d seconds after the DSP clock then; t > 0: when the clock
    // reaches t seconds of unpaused audio.
    void Play(double delay);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    bool IsPlaying() const;
    // The manager's part of a scheduled start, at its next update (`clock`: the DSP clock read once).
    void StartScheduled(uint64_t clock);
    void UpdatePauseState();

    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetSpatialize(bool spatialize);
    void SetSpatialBlend(float blend);
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    int32_t GetRolloffMode() const { return m_RolloffMode; }
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetSpatialBlendCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }
    AnimationCurve& GetReverbZoneMixCurve() { return m_ReverbZoneMixCustomCurve; }

    void ApplyParameters();
    void CreateGroups();
    void SetupGroups();
    void ReleaseGroups();
    void AttachFilterDSPs();
    // The filters' units on the game object; none exist in this engine (no filter classes).
    bool GetFilterDSPs(std::vector<skit::DSP*>& list, bool create);
    void UpdateAllChannels3D();
    void UpdateChannel3D(SoundChannelInstance& channel);
    // Attenuation in [0, 1] at `distance` for the stored rolloff settings and the manager's rolloff scale.
    float EvaluateRolloff(float distance);
    float GetAttenuation();
    // The kit's 3D rolloff callback: the owning source's attenuation, else 1.
    static float Rolloff3DCallback(skit::FMOD_CHANNEL* channel, float distance);

    const SoundChannel& GetMainChannel() const { return m_Channel; }
    size_t GetOneShotCount() const { return m_OneShots.size(); }
    const std::vector<SoundChannel>& GetOneShots() const { return m_OneShots; }
    skit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    skit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    VelocityMode GetVelocityMode() const { return m_VelocityMode; }
    bool HasStartDelay() const { return m_HasStartDelay; }
    bool IsUpgraded() const { return m_Upgraded; }
    double GetScheduledTime() const { return m_ScheduledTime; }
    void SetScheduledTime(double time) { m_ScheduledTime = time; }

    // A channel of this source ended: the main one is dropped, one-shot records go.
    void OnSoundChannelEnded(SoundChannelInstance* channel) override;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    // Stored settings (version 4), as loaded.
    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan = 0.0f;
    int32_t m_RolloffMode = 0;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;
    bool m_IgnoreListenerVolume = false;
    bool m_IgnoreListenerPause = false;

private:
    // Version 1 described the rolloff by a factor and volume limits: it becomes a custom curve.
    void TransferVersion1(TolerantBinaryReader& transfer);
    // Version 2 stored its curves over distance; they now span [0, 1] of the maximum distance.
    void ScaleVersion2Curves();
    // `apply(channel, oneShot)` on the live main channel, then on every live one-shot.
    template <typename Apply> void ApplyToChannels(Apply apply);
    // What the 3D update hands each channel, worked out once per update from the source and the listener.
    struct Channel3D
    {
        Vector3f position{0, 0, 0};
        Vector3f velocity{0, 0, 0};
        AudioListener* listener = nullptr;
        float blend = 0, spread = 0, pan = 0, mix = 0;
        int32_t room = 0;
    };
    void Compute3D(Channel3D& values);
    void Apply3D(SoundChannelInstance& channel, const Channel3D& values);
    void DecideVelocityMode();
    bool LogIfDisabled();
    void PrepareClip(AudioClip* clip);
    void FreeOneShots();

    SoundChannel m_Channel;
    std::vector<SoundChannel> m_OneShots;
    double m_ScheduledTime = 0.0;
    skit::ChannelGroup* m_DryGroup = nullptr;
    skit::ChannelGroup* m_WetGroup = nullptr;
    bool m_HasStartDelay = false;
    bool m_HasEndDelay = false;
    VelocityMode m_VelocityMode = kVelocityUnknown;
    Vector3f m_LastPosition{0, 0, 0};
    uint64_t m_PauseStart = 0;
    uint32_t m_StartSample = 0;
    bool m_Paused = true;
    skit::DSP* m_PlayingDSP = nullptr;
    skit::DSP* m_SpatializerDSP = nullptr;
    AudioSpatializerData* m_SpatializerData = nullptr;
    bool m_Upgraded = false;
};

template <typename TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    AudioBehaviour::Transfer(transfer);
    transfer.SetVersion(kVersion);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        m_Upgraded = transfer.IsStoredVersionAtMost(kVersion - 1);
        if (transfer.IsStoredVersionAtMost(1))
        {
            TransferVersion1(transfer);
            return;
        }
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        if (transfer.IsStoredVersionAtMost(2))
            ScaleVersion2Curves();
}

void RegisterClass_AudioSource();
// Attaches the filters' units when a component is added to the source's game object.
void InitializeAudioSourceClass();
