#pragma once

#include "Platform/SoundKitLinux/Types.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioEffectWrapper;
class AudioListener;
class AudioScriptBuffers;
class AudioSource;
class SampleClip;
class SoundHandle;
class SoundManager;

// Where the kit's output goes; chosen by the player before the settings load
// (default: SDL's device when there is one, else the null output).
struct AudioOutputChoice
{
    skit::FMOD_OUTPUTTYPE type = skit::FMOD_OUTPUTTYPE_AUTODETECT;
    std::string wavPath; // the manual output's file; empty: mixed and dropped
};
void SetAudioOutputChoice(const AudioOutputChoice& choice);
const AudioOutputChoice& GetAudioOutputChoice();

// The output settings a running kit was started with.
struct AudioOutputSettings
{
    int32_t speakerMode = 2;
    int32_t sampleRate = 0;
    int32_t dspBufferSize = 0;
    int32_t virtualVoiceCount = 512;
    int32_t realVoiceCount = 32;
    bool operator==(const AudioOutputSettings&) const = default;
};

// The first output sample of a start scheduled at `time` seconds: time > 0 on
// the audio clock less the ticks spent paused, time < 0 that far after `clock`.
uint64_t ScheduledStartTick(double time, uint32_t rate, uint64_t pausedTicks, uint64_t clock);

// The global audio settings (class 11, manager slot 3) and the owner of the
// sound-system kit. Loading the settings clamps them and starts the kit on
// the first load, rebuilds it when an output setting changed, and applies
// volume and 3D settings every time. The kit's master group holds
// "FX_IgnoreVol" (with "FX_UseVol") and "NoFX_IgnoreVol" (with
// "NoFX_UseVol"); the global volume acts on the two "UseVol" groups, and the
// master DSP at the head of the master group advances the host record's
// clock. When the settings disable audio or the output cannot start, audio
// stays off: every operation returns at once. Main thread only.
class AudioManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 11;
    // The voice counts the kit can be started with, from 1.
    static constexpr int32_t kMaxVirtualVoices = 4095;
    static constexpr int32_t kMaxRealVoices = 255;
    // The output rate and DSP buffer size asked of the kit, 0 for its own.
    static constexpr int32_t kMaxSampleRate = 96000;
    static constexpr int32_t kMaxDSPBufferSize = 8192;

    AudioManager(int32_t label, CreationMode mode);
    ~AudioManager() override;

    int32_t GetClassID() const override { return kClassID; }
    void Reset() override;
    // Volume 0..1, rolloff and doppler 0..10, speaker mode 1..7, rate 0..96000,
    // DSP buffer 0..8192, virtual voices 1..4095, real voices 1..255. A voice
    // count outside is an error, logged once with what is used instead: too
    // few voices drop sounds with only a warning each.
    void CheckConsistency() override;
    void AfterLoad(int32_t mode) override;
    void PrepareForDestroy() override;

    skit::System* GetFMODSystem() const { return m_FMODSystem; }
    skit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    skit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    skit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    skit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    skit::ChannelGroup* GetMasterGroup() const { return m_ChannelGroup_FMODMaster; }
    skit::DSP* GetMasterDSP() const { return m_MasterDSP; }
    const AudioOutputSettings& GetAppliedSettings() const { return m_Applied; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int32_t GetLastErrorCode() const { return m_LastErrorCode; }

    // The kit's DSP clock (0 without a kit).
    uint64_t GetDSPClock() const;
    // The script pause and the player pause; each acts only when it changes.
    void SetPause(bool pause);
    void SetPlayerPause(bool pause);
    bool GetPause() const { return m_IsPaused; }
    // True under the player pause, or under the script pause unless the caller ignores it.
    bool IsAudioPaused(bool ignoreListenerPause) const;
    uint64_t GetPausedTicks() const { return m_PauseTotalTicks; }
    // The effects registered by plugins (refreshed here); null without a matching spatializer.
    AudioEffectWrapper* GetSpatializerPlugin();
    std::vector<AudioEffectWrapper*>& GetAudioEffectList();

    // The sound of a clip fed at run time (a download or a movie), made with the clip's creation info and
    // mode; empty without a kit, or with the kit's error kept as the last error.
    SoundHandle CreateFMODSoundFromStream(const char* name, skit::FMOD_MODE mode,
                                          skit::FMOD_CREATESOUNDEXINFO info, SampleClip* clip);
    // The arrays kit callbacks hand to scripts, made on first use and dropped with the kit; null while
    // audio is disabled.
    AudioScriptBuffers* GetScriptBuffers();
    // The arrays when made, without making them: for the kit's threads.
    AudioScriptBuffers* GetScriptBuffersIfExists() const { return m_ScriptBuffers.get(); }
    void SetListenerAttributes(const skit::FMOD_VECTOR& position, const skit::FMOD_VECTOR& velocity,
                               const skit::FMOD_VECTOR& forward, const skit::FMOD_VECTOR& up);
    // The device-change callback could not follow the new device: the next Update rebuilds the kit.
    void MarkResetNeeded() { m_ResetNeeded = true; }
    // The default device changed: scripts hear of it, with deviceWasChanged true, at the end of Update.
    void MarkDeviceChanged();
    // After a rebuild and at the end of every Update: raises AudioSettings.OnAudioConfigurationChanged
    // when a change is pending. Calls nested two deep are refused with an error: a handler that changes
    // the configuration again would otherwise recurse without end.
    void RunConfigurationChangedCallback();
    // Each operation first takes the listener out of the list; the first listener is the active one.
    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    AudioListener* GetActiveAudioListener() const
    {
        return m_Listeners.empty() ? nullptr : m_Listeners.front();
    }
    // Playing sources: AddAudioSource puts one first (taking it out before); RemoveAudioSource takes it out
    // of both lists. A scheduled source starts at the next Update with the time it carries: t > 0 on the
    // unpaused audio clock, t < 0 that far after the clock then, 0 without a delay.
    void AddAudioSource(AudioSource* source);
    void RemoveAudioSource(AudioSource* source);
    void ScheduleSource(AudioSource* source, double time);
    void UnScheduleSource(AudioSource* source);
    bool IsScheduled(const AudioSource* source) const;
    const std::vector<AudioSource*>& GetActiveSources() const { return m_Sources; }
    // Every active listener's fixed step, then every active source's.
    void FixedUpdate();
    void Update();
    // The manual output: mixes `seconds` of output in whole samples, the remainder carried to the
    // next call, so each frame gets its share: 1470 samples for 1/30 s at 44100 Hz.
    void MixManualOutput(double seconds);

    // Stored settings, as loaded and clamped.
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_DefaultSpeakerMode = 2;
    int32_t m_SampleRate = 0;
    int32_t m_DSPBufferSize = 0;
    int32_t m_VirtualVoiceCount = 512;
    int32_t m_RealVoiceCount = 32;
    String m_SpatializerPlugin;
    bool m_DisableAudio = false;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    bool InitFMOD();
    bool InitOutput();
    bool InitGroups();
    void CloseFMOD();
    void ReleaseSystem();
    void ResetSoundSystem();
    void UpdatePauseState();
    void ProcessScheduledSources();
    bool ValidateFMODResult(skit::FMOD_RESULT result, const char* prefix);
    AudioOutputSettings Requested() const;

    skit::System* m_FMODSystem = nullptr;
    skit::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    skit::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    skit::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    skit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    skit::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    skit::DSP* m_MasterDSP = nullptr;
    skit::FMOD_SPEAKERMODE m_DriverSpeakerMode = skit::FMOD_SPEAKERMODE_STEREO;
    AudioOutputSettings m_Applied;
    float m_CurrentVolume = 1.0f;
    bool m_IsPaused = false;
    bool m_IsPlayerPaused = false;
    uint64_t m_PauseTotalTicks = 0;
    uint64_t m_PauseStartTicks = 0;
    bool m_ResetNeeded = false;
    bool m_ConfigurationChangedPending = false;
    bool m_DeviceWasChanged = false;
    int32_t m_ConfigurationCallbackDepth = 0;
    double m_ManualCarry = 0.0;
    std::string m_LastErrorString;
    int32_t m_LastErrorCode = 0;
    std::vector<AudioEffectWrapper*> m_EffectList;
    SoundManager* m_SoundManager = nullptr;
    std::unique_ptr<AudioScriptBuffers> m_ScriptBuffers;
    std::vector<AudioListener*> m_Listeners;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioSource*> m_ScheduledSources;
};

template <typename TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    // 0x800: the meta flag stored settings carry on the volume, kept so type trees match.
    transfer.Transfer(m_Volume, "m_Volume", 0x800);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin", kAlignBytesFlag);
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

// The manager of slot 3, or null before the global managers exist.
AudioManager* GetAudioManagerIfExists();
AudioManager& GetAudioManager();

void RegisterClass_AudioManager();
