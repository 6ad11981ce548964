/*
 * Builds, runs and tears down the sound kit's system with its output, channel groups, master DSP
 * and sound manager. AfterLoad checks the settings, then builds the system through InitFMOD or
 * rebuilds it when the requested output differs from the applied one. Update drives each frame,
 * from scheduled starts to script notifications. CloseFMOD takes down what hangs on the system but
 * keeps the system object, so ResetSoundSystem can initialise it again and restore clips, sources,
 * listeners and filters. Listeners and sources are held as plain pointers, and removing them is up
 * to their owners.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioCheck.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectWrapper.h"
#include "Runtime/Audio/AudioHostRecord.h"
#include "Runtime/Audio/AudioKitHooks.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingDomain.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/SceneManager/PlayerPause.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace skit;

namespace
{
// A function-local static, so the choice exists before any manager does and can be set ahead of
// the first InitFMOD.
AudioOutputChoice& OutputChoice()
{
    static AudioOutputChoice choice;
    return choice;
}

// Brings a voice count into 1 to `most` and logs when that changes it: 0 becomes 1, and anything
// above `most` becomes `most`.
int32_t ClampedVoiceCount(int32_t count, int32_t most, const char* field)
{
    const int32_t clamped = std::clamp(count, 1, most);
    if (clamped != count)
        ORVEL_LOG_ERROR(
            Format("Audio settings: %s %d is outside 1 to %d; %d is used", field, count, most, clamped)
                .c_str());
    return clamped;
}

// The master DSP counts the frames the kit mixes into the host record's clock.
int32_t MasterProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels,
                      int32_t)
{
    // Counts frames, not floats: a stereo block of 1024 frames advances the clock by 1024, while
    // the copy below moves 2048 floats.
    state->host->dspClock.fetch_add(length, std::memory_order_acq_rel);
    std::copy(in, in + size_t(length) * size_t(inChannels), out);
    return 0;
}

// Functions left null here are answered with FMOD_OK by the wrapper's callbacks, so the process
// function is all the master DSP needs.
AudioEffectDefinition MasterDefinition()
{
    AudioEffectDefinition d{};
    d.structSize = sizeof(AudioEffectDefinition);
    d.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    std::snprintf(d.name, sizeof(d.name), "%s", "MasterDSP");
    d.process = MasterProcess;
    return d;
}

FMOD_RESULT DeviceChangeCallback(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    int drivers = 0;
    FMOD_RESULT result = system->getNumDrivers(&drivers);
    // With no driver left there is nothing to switch to, so no change is flagged.
    if (result != FMOD_OK || drivers == 0)
        return result;
    result = system->setDriver(0);
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager != nullptr)
        manager->MarkDeviceChanged();
    if (result != FMOD_OK)
    {
        ORVEL_LOG_WARNING(
            Format("Default audio device was changed, but the audio system failed to initialize it "
                   "(%s). Attempting to reset sound system.",
                   FMOD_ErrorString(result))
                .c_str());
        // The reset is only flagged, because ResetSoundSystem would close the very system whose
        // callback is running. Update carries it out after the kit's own update has returned.
        if (manager != nullptr)
            manager->MarkResetNeeded();
    }
    return result;
}
} // namespace

void SetAudioOutputChoice(const AudioOutputChoice& choice)
{
    OutputChoice() = choice;
}

const AudioOutputChoice& GetAudioOutputChoice()
{
    return OutputChoice();
}

uint64_t ScheduledStartTick(double time, uint32_t rate, uint64_t pausedTicks, uint64_t clock)
{
    if (time > 0.0)
        return pausedTicks + static_cast<uint64_t>(time * rate);
    return clock + static_cast<uint64_t>(-time * rate);
}

AudioManager::AudioManager(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
}

// After PrepareForDestroy both calls find no system and do nothing; they matter for a manager
// destroyed without it.
AudioManager::~AudioManager()
{
    CloseFMOD();
    ReleaseSystem();
}

void AudioManager::Reset()
{
    GlobalGameManager::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
}

void AudioManager::CheckConsistency()
{
    // NaN needs its own case because std::clamp compares with less-than, which is false for NaN,
    // and would let it through. It becomes the lower bound.
    auto clampFloat = [](float& value, float low, float high)
    { value = std::isnan(value) ? low : std::clamp(value, low, high); };
    clampFloat(m_Volume, 0.0f, 1.0f);
    clampFloat(m_RolloffScale, 0.0f, 10.0f);
    clampFloat(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = std::clamp(m_SampleRate, 0, kMaxSampleRate);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, kMaxDSPBufferSize);
    m_VirtualVoiceCount = ClampedVoiceCount(m_VirtualVoiceCount, kMaxVirtualVoices, "m_VirtualVoiceCount");
    m_RealVoiceCount = ClampedVoiceCount(m_RealVoiceCount, kMaxRealVoices, "m_RealVoiceCount");
}

// The settings that need a rebuilt system when they change. Volume, Doppler factor and rolloff
// scale are left out, since AfterLoad can set them on a running one.
AudioOutputSettings AudioManager::Requested() const
{
    return {m_DefaultSpeakerMode, m_SampleRate, m_DSPBufferSize, m_VirtualVoiceCount, m_RealVoiceCount};
}

// Logs a failure with its prefix and keeps it as the last error. A success leaves the previous
// error in place.
bool AudioManager::ValidateFMODResult(FMOD_RESULT result, const char* prefix)
{
    if (result == FMOD_OK)
        return true;
    m_LastErrorString = FMOD_ErrorString(result);
    m_LastErrorCode = result;
    ORVEL_LOG_ERROR((std::string(prefix) + m_LastErrorString).c_str());
    return false;
}

void AudioManager::AfterLoad(int32_t mode)
{
    GlobalGameManager::AfterLoad(mode);
    // The player's loads run no consistency check; out-of-range settings would reach the kit.
    CheckConsistency();
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        // InitFMOD releases the system again when the output cannot be set up, hence the second
        // null check after it.
        InitFMOD();
        m_IsPaused = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    // True when a load has changed an output setting since the last build. Right after a
    // successful InitFMOD the two are equal, so a first load does not build twice.
    if (Requested() != m_Applied)
    {
        ResetSoundSystem();
        if (m_FMODSystem == nullptr)
            return;
    }
    // Volume goes to the two groups that obey it; the groups that ignore volume keep their level.
    m_CurrentVolume = m_Volume;
    AUDIO_CHECK(m_ChannelGroup_FX_UseVolume->setVolume(m_CurrentVolume));
    AUDIO_CHECK(m_ChannelGroup_NoFX_UseVolume->setVolume(m_CurrentVolume));
    AUDIO_CHECK(m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale));
}

// Sets up the kit in a fixed order: system object and hooks, output, callbacks, master DSP,
// channel groups, sound manager. It serves both the first start and a rebuild after CloseFMOD.
bool AudioManager::InitFMOD()
{
    if (m_DisableAudio)
        return false;
    // The kit of this build prints nothing whatever the level; the value still reaches it.
    Debug_SetLevel(static_cast<unsigned int>(std::atoi(GetFirstValueForArgument("fmoddebuglevel"))));
    // Null on a first start. In a rebuild the closed system object is still there and is used
    // again, with no new hooks installed.
    if (m_FMODSystem == nullptr)
    {
        AudioKitHooks::InstallMemoryHooks();
        if (!ValidateFMODResult(System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
            return false;
        // Without the engine's file system (a tool that never starts it) the kit opens files itself.
        if (GetFileSystem() != nullptr)
            AudioKitHooks::InstallFileHooks(m_FMODSystem);
    }
    if (!InitOutput())
    {
        CloseFMOD();
        ReleaseSystem();
        // Turns audio off after a failed output, so later loads do not try again while the flag
        // stays set. GetScriptBuffers and the refresh of effects look at the same flag.
        m_DisableAudio = true;
        return false;
    }
    if (!ValidateFMODResult(m_FMODSystem->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES),
                            "FMOD failed to initialize ... ") ||
        !ValidateFMODResult(m_FMODSystem->setCallback(DeviceChangeCallback),
                            "FMOD failed to setup system callbacks ... ") ||
        !ValidateFMODResult(m_FMODSystem->set3DRolloffCallback(&AudioSource::Rolloff3DCallback),
                            "FMOD failed to setup channel callbacks ... ") ||
        !ValidateFMODResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
                            "FMOD failed to setup channel groups ... "))
        return false;
    AudioHostRecord& host = GetAudioHostRecord();
    int rate = 0;
    // Asks for the rate the kit really runs at, which may differ from the requested one:
    // InitOutput falls back to the kit's rate when the request is refused.
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    host.sampleRate = uint32_t(rate);
    host.dspBufferSize = uint32_t(m_DSPBufferSize);
    // The record takes over the kit's clock before the master DSP is attached, which then adds
    // each block to it.
    host.dspClock = GetDSPClock();
    AudioEffectWrapper* master = AudioEffectWrapper::Create(MasterDefinition(), false);
    m_MasterDSP = master->CreateDSP(m_FMODSystem, nullptr, nullptr, nullptr);
    // The wrapper is needed just to make the unit. It does not track, so destroying it leaves the
    // unit alone, and the unit's state keeps the shared description alive until the unit is
    // released.
    AudioEffectWrapper::Destroy(master);
    if (m_MasterDSP != nullptr)
        AUDIO_CHECK(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));
    if (!InitGroups())
        return false;
    // Records the settings as requested, replacing the speaker mode InitOutput may have lowered.
    // With the lowered mode kept here, AfterLoad would see a difference on every load and rebuild
    // each time.
    m_Applied = Requested();
    m_SoundManager = new SoundManager(m_FMODSystem);
    SetSoundManager(m_SoundManager);
    return true;
}

// Chooses the device and format, then starts the kit. Driver, speaker mode, buffer size, software
// format and voice count are settled before init, since the kit takes them up when it starts.
bool AudioManager::InitOutput()
{
    const AudioOutputChoice& choice = GetAudioOutputChoice();
    m_FMODSystem->setOutput(choice.type);
    m_FMODSystem->setManualOutputFile(choice.wavPath.c_str());
    int drivers = 0;
    if (!ValidateFMODResult(m_FMODSystem->getNumDrivers(&drivers),
                            "FMOD failed to get number of drivers ... "))
        return false;
    // A machine without drivers gets the silent output, so the rest of the setup can go on as
    // usual.
    if (drivers == 0 && !ValidateFMODResult(m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND),
                                            "FMOD failed to initialize nosound device ... "))
        return false;
    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    FMOD_CAPS caps = 0;
    if (!ValidateFMODResult(m_FMODSystem->getDriverCaps(driver, &caps, nullptr, &m_DriverSpeakerMode),
                            "FMOD failed to get driver capabilities ... "))
        return false;
    m_Applied = Requested();
    // A driver that reports a lower speaker mode wins: a request for 5 on a driver reporting 2
    // becomes 2. The matrix mode is exempt and is passed on as requested.
    if (m_DriverSpeakerMode < m_Applied.speakerMode &&
        m_Applied.speakerMode != FMOD_SPEAKERMODE_SRS5_1_MATRIX)
        m_Applied.speakerMode = m_DriverSpeakerMode;
    if (m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE(m_Applied.speakerMode)) != FMOD_OK)
    {
        ORVEL_LOG_WARNING(
            "FMOD could not set speaker mode to the one specified in the project settings. Falling "
            "back to stereo.");
        if (!ValidateFMODResult(m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO),
                                "FMOD failed to set speaker mode ... "))
            return false;
    }
    // Zero leaves the kit's own buffer size. Otherwise the length changes and the kit's number of
    // buffers, read just before, is kept.
    if (m_DSPBufferSize != 0)
    {
        int buffers = 0;
        if (!ValidateFMODResult(m_FMODSystem->getDSPBufferSize(nullptr, &buffers),
                                "FMOD failed to get DSP Buffer size ... ") ||
            !ValidateFMODResult(m_FMODSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), buffers),
                                "FMOD failed to set DSP Buffer size ... "))
            return false;
    }
    int rate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    if (!ValidateFMODResult(
            m_FMODSystem->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr),
            "FMOD failed to get driver capabilities ... "))
        return false;
    // A requested rate of 0 means the kit's current one. If the kit rejects the requested rate as
    // invalid, the call is repeated with the current rate; other errors go on to the check below.
    FMOD_RESULT result = m_FMODSystem->setSoftwareFormat(
        m_Applied.sampleRate != 0 ? m_Applied.sampleRate : rate, format, 0, 8, resampler);
    if (result == FMOD_ERR_INVALID_PARAM)
        result = m_FMODSystem->setSoftwareFormat(rate, format, 0, 8, resampler);
    if (!ValidateFMODResult(result, "FMOD failed to get driver capabilities ... ") ||
        !ValidateFMODResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount),
                            "FMOD failed to set software channel count ... "))
        return false;
    if (m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
    {
        // The run goes on, silent but otherwise the same: a machine without a sound device is no error.
        ORVEL_LOG_WARNING(
            "FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        if (!ValidateFMODResult(m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, nullptr),
                                "FMOD failed to initialize ... "))
            return false;
    }
    return true;
}

// Creates the four groups and hangs them in two branches under the master: FX_IgnoreVol holds
// FX_UseVol, and NoFX_IgnoreVol holds NoFX_UseVol. A listener's filters sit on FX_IgnoreVol and so
// reach both FX groups, while the NoFX branch bypasses them.
bool AudioManager::InitGroups()
{
    struct Group
    {
        const char* name;
        ChannelGroup** group;
    } groups[] = {{"FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume},
                  {"FX_UseVol", &m_ChannelGroup_FX_UseVolume},
                  {"NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume},
                  {"NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume}};
    for (const Group& g : groups)
        if (!ValidateFMODResult(m_FMODSystem->createChannelGroup(g.name, g.group),
                                "FMOD failed to setup channel groups ... "))
            return false;
    return ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume),
                              "FMOD failed to setup channel groups ... ") &&
           ValidateFMODResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume),
                              "FMOD failed to setup channel groups ... ") &&
           ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume),
                              "FMOD failed to setup channel groups ... ") &&
           ValidateFMODResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume),
                              "FMOD failed to setup channel groups ... ");
}

// Takes down what was built on the system and closes it, but does not release the system object.
// Without a system it does nothing, and groups or a master DSP that were never made are skipped,
// so it also serves a setup that failed early.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    // Script filters keep their bypass state across a rebuild.
    for (AudioCustomFilter* filter : AudioCustomFilter::All())
        if (DSP* dsp = filter->GetDSP())
            AUDIO_CHECK(dsp->getBypass(&filter->m_SavedBypassState));
    // The sources' groups and channels go before the groups they hang under.
    dynamic_array<Object*> sources(kMemTempAlloc);
    // Found by type and not through m_Sources, which PrepareForDestroy has already emptied when it
    // calls this.
    Object::FindObjectsOfType(AudioSource::kClassID, sources, false);
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->ReleaseGroups();
    // The units the sources did not hold (a listener's, or none's) go with the kit too.
    for (AudioCustomFilter* filter : std::vector<AudioCustomFilter*>(AudioCustomFilter::All()))
        filter->Release();
    for (ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                 &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume})
    {
        if (*group != nullptr)
            AUDIO_CHECK((*group)->release());
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        AUDIO_CHECK(m_MasterDSP->release());
    m_MasterDSP = nullptr;
    // This group belongs to the kit, so it is forgotten and not released.
    m_ChannelGroup_FMODMaster = nullptr;
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfType(AudioClip::kClassID, clips, false);
    // Done while the sound manager still exists, since the sounds were created through it.
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->m_Sound.Release();
    delete m_SoundManager;
    m_SoundManager = nullptr;
    SetSoundManager(nullptr);
    // Sized for this kit's output; the next one makes them again on first use.
    m_ScriptBuffers.reset();
    AUDIO_CHECK(m_FMODSystem->close());
}

// Separate from CloseFMOD because a rebuild closes the system but goes on with the same object.
// Any pointer into the kit is invalid afterwards.
void AudioManager::ReleaseSystem()
{
    if (m_FMODSystem != nullptr)
        m_FMODSystem->release();
    m_FMODSystem = nullptr;
}

// Rebuilds the output with the current settings and brings dependent objects back in order: clips
// first, so that sources find their sounds, then sources, listeners and leftover filters.
void AudioManager::ResetSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    CloseFMOD();
    InitFMOD();
    // The sources released their groups with the old kit; each applies its settings again.
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(AudioSource::kClassID, sources, false);
    // The clips' sounds went with the old kit: each makes its own again.
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfType(AudioClip::kClassID, clips, false);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->ReloadSound();
    for (Object* source : sources)
        static_cast<AudioSource*>(source)->AfterLoad(0);
    for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
        listener->ApplyFilters();
    // Covers filters that neither a source nor a listener has brought back, and restores the
    // bypass state that CloseFMOD saved for each.
    for (AudioCustomFilter* filter : std::vector<AudioCustomFilter*>(AudioCustomFilter::All()))
        if (filter->GetOrCreateDSP() != nullptr)
            filter->SetBypass(filter->m_SavedBypassState);
    // Leaves m_DeviceWasChanged alone, so scripts are told false after a change of settings and
    // true when the device callback had flagged a change.
    m_ConfigurationChangedPending = true;
    RunConfigurationChangedCallback();
}

void AudioManager::MarkDeviceChanged()
{
    m_ConfigurationChangedPending = true;
    m_DeviceWasChanged = true;
}

void AudioManager::RunConfigurationChangedCallback()
{
    if (!m_ConfigurationChangedPending)
        return;
    // Both flags are cleared before scripts run, so a change made inside the handler counts as a
    // new one and is not wiped out when the handler returns.
    m_ConfigurationChangedPending = false;
    bool deviceWasChanged = m_DeviceWasChanged;
    m_DeviceWasChanged = false;
    // A script changing the configuration from its handler starts the next call from inside this one.
    if (m_ConfigurationCallbackDepth++ >= 2)
    {
        ORVEL_LOG_ERROR(
            "It appears that OnAudioConfigurationChanged is being called recursively and therefore the "
            "calls have been aborted after two recursions. Use the deviceWasChanged argument to only call "
            "AudioSettings.SetConfiguration in response to device changes.");
    }
    // Without the engine's scripting (tools, tests of the audio alone, a bare runtime
    // without the engine assembly, whose class lookups would only log) no script can listen.
    else if (GetMonoManagerIfExists() != nullptr && GetCurrentScriptingThread() != nullptr)
    {
        if (ScriptingMethodPtr method =
                GetEngineScriptingClasses().audioSettings_InvokeOnAudioConfigurationChanged)
        {
            ScriptingInvocation invocation(method);
            invocation.arguments.AddBoolean(deviceWasChanged);
            invocation.InvokeLogged();
        }
    }
    // Reached on all three paths, including the refused one, so the depth is back at 0 when the
    // outermost call ends.
    --m_ConfigurationCallbackDepth;
}

void AudioManager::PrepareForDestroy()
{
    // The lists hold borrowed pointers, so they are emptied without touching the objects.
    m_Listeners.clear();
    m_Sources.clear();
    m_ScheduledSources.clear();
    CloseFMOD();
    ReleaseSystem();
    for (AudioEffectWrapper* wrapper : m_EffectList)
        AudioEffectWrapper::Destroy(wrapper);
    m_EffectList.clear();
    GlobalGameManager::PrepareForDestroy();
}

// Joins the kit's two 32-bit halves: high 1 and low 5 give 4294967301. Without a system the clock
// reads 0.
uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int hi = 0, lo = 0;
    m_FMODSystem->getDSPClock(&hi, &lo);
    return (uint64_t(hi) << 32) | lo;
}

void AudioManager::SetPause(bool pause)
{
    if (pause == m_IsPaused)
        return;
    m_IsPaused = pause;
    UpdatePauseState();
}

void AudioManager::SetPlayerPause(bool pause)
{
    if (pause == m_IsPlayerPaused)
        return;
    m_IsPlayerPaused = pause;
    UpdatePauseState();
}

// A source that ignores the listener's pause still stops when the whole player is paused.
bool AudioManager::IsAudioPaused(bool ignoreListenerPause) const
{
    return m_IsPlayerPaused || (m_IsPaused && !ignoreListenerPause);
}

// Keeps the total of paused ticks, which ScheduledStartTick takes as an argument, and passes the
// new state to the sources. A start tick of 0 means no pause is being measured.
void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    uint64_t clock = GetDSPClock();
    if (m_IsPaused || m_IsPlayerPaused)
    {
        // When both kinds of pause overlap, the first start is kept and the stretch is counted
        // once.
        if (m_PauseStartTicks == 0)
            m_PauseStartTicks = clock;
    }
    else if (m_PauseStartTicks != 0)
    {
        // Pausing at tick 48000 and resuming at 72000 adds 24000 to the total.
        m_PauseTotalTicks += clock - m_PauseStartTicks;
        m_PauseStartTicks = 0;
    }
    for (AudioSource* source : std::vector<AudioSource*>(m_Sources))
        source->UpdatePauseState();
}

std::vector<AudioEffectWrapper*>& AudioManager::GetAudioEffectList()
{
    if (m_EffectList.capacity() == 0)
        m_EffectList.reserve(1024);
    return m_EffectList;
}

// Finds the spatializer the settings name, or null when none is named or provided. The refresh may
// destroy wrappers whose plugin is gone, so the answer should not be kept across another refresh.
AudioEffectWrapper* AudioManager::GetSpatializerPlugin()
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    GetRegisteredAudioEffects(GetAudioEffectList(), m_DisableAudio);
    std::vector<AudioEffectWrapper*> spatializers;
    GetSpatializerEffects(m_EffectList, spatializers);
    for (AudioEffectWrapper* wrapper : spatializers)
    {
        const char* name = wrapper->GetDefinition().name;
        // The name array may have no terminator, so its length is bounded by the array. Comparing
        // lengths first keeps a mere prefix from matching.
        size_t length = strnlen(name, sizeof(wrapper->GetDefinition().name));
        if (length == m_SpatializerPlugin.size() &&
            std::memcmp(name, m_SpatializerPlugin.c_str(), length) == 0)
            return wrapper;
    }
    return nullptr;
}

// Creates a sound through the sound manager and answers an empty handle on failure. The error is
// kept as the last error but not logged here, so reporting it is up to the caller.
SoundHandle AudioManager::CreateFMODSoundFromStream(const char* name, FMOD_MODE mode,
                                                    FMOD_CREATESOUNDEXINFO info, SampleClip* clip)
{
    if (m_FMODSystem == nullptr || m_SoundManager == nullptr)
        return SoundHandle();
    SoundHandle::Instance* instance = nullptr;
    FMOD_RESULT result = m_SoundManager->CreateFMODSound(&instance, name, mode, clip, 0, 0, &info);
    if (result != FMOD_OK)
    {
        m_LastErrorString = FMOD_ErrorString(result);
        m_LastErrorCode = result;
        return SoundHandle();
    }
    return m_SoundManager->GetHandleFromFMODSound(instance, 0, clip);
}

// Made on first use. CloseFMOD destroys the buffers, so a caller must ask again after a rebuild
// instead of keeping the pointer.
AudioScriptBuffers* AudioManager::GetScriptBuffers()
{
    if (m_FMODSystem == nullptr || m_DisableAudio)
        return nullptr;
    if (m_ScriptBuffers == nullptr)
    {
        m_ScriptBuffers = std::make_unique<AudioScriptBuffers>();
        m_ScriptBuffers->Create(*m_FMODSystem);
    }
    return m_ScriptBuffers.get();
}

// The manager writes to kit listener 0 whichever component calls, so with several listeners the
// last to update in a pass is the one heard.
void AudioManager::SetListenerAttributes(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity,
                                         const FMOD_VECTOR& forward, const FMOD_VECTOR& up)
{
    if (m_FMODSystem != nullptr)
        AUDIO_CHECK(m_FMODSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up));
}

void AudioManager::AddAudioListener(AudioListener* listener)
{
    // Erasing first prevents a double entry when a listener is added again, and moves it to the
    // end of the update order.
    std::erase(m_Listeners, listener);
    m_Listeners.push_back(listener);
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    std::erase(m_Listeners, listener);
}

void AudioManager::FixedUpdate()
{
    // A listener's update may disable it: the walk goes over a copy.
    for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
        listener->FixedUpdate();
    for (AudioSource* source : std::vector<AudioSource*>(m_Sources))
        source->FixedUpdate();
}

void AudioManager::AddAudioSource(AudioSource* source)
{
    std::erase(m_Sources, source);
    // New sources go to the front, so the latest one is updated first.
    m_Sources.insert(m_Sources.begin(), source);
}

void AudioManager::RemoveAudioSource(AudioSource* source)
{
    // A removed source must leave the schedule too, or ProcessScheduledSources would later start
    // it through a stale pointer.
    std::erase(m_ScheduledSources, source);
    std::erase(m_Sources, source);
}

// Scheduling a source again replaces its time and moves it to the front, so it has one entry at
// most.
void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    source->SetScheduledTime(time);
    std::erase(m_ScheduledSources, source);
    m_ScheduledSources.insert(m_ScheduledSources.begin(), source);
}

void AudioManager::UnScheduleSource(AudioSource* source)
{
    std::erase(m_ScheduledSources, source);
}

bool AudioManager::IsScheduled(const AudioSource* source) const
{
    return std::find(m_ScheduledSources.begin(), m_ScheduledSources.end(), source) !=
           m_ScheduledSources.end();
}

void AudioManager::ProcessScheduledSources()
{
    // Read once for the whole batch, so sources due together work from the same clock value.
    uint64_t clock = GetDSPClock();
    // A start may stop the source (its channel ended meanwhile), which takes it out of the list.
    std::vector<AudioSource*> scheduled;
    // The swap empties the member list before any start. A source scheduled during the loop lands
    // in the fresh list and is handled at the next call.
    scheduled.swap(m_ScheduledSources);
    for (AudioSource* source : scheduled)
        source->StartScheduled(clock);
}

// The per-frame step. Listeners go before sources because sources use the listener's matrix, and
// the kit's update follows both so that it works on this frame's positions.
void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    ProcessScheduledSources();
    for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
        listener->Update();
    for (AudioSource* source : std::vector<AudioSource*>(m_Sources))
        source->Update();
    AudioHostRecord& host = GetAudioHostRecord();
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    host.sampleRate = uint32_t(rate);
    // Clears both host bits and keeps any others before setting them anew; the paused bit would
    // otherwise stay on after the player resumes.
    uint32_t flags = host.flags & ~(AudioHostRecord::kFrameUpdated | AudioHostRecord::kPlayerPaused);
    flags |= AudioHostRecord::kFrameUpdated;
    if (GetPlayerPause() != kPlayerRunning)
        flags |= AudioHostRecord::kPlayerPaused;
    host.flags = flags;
    AUDIO_CHECK(m_FMODSystem->update());
    if (m_ResetNeeded)
    {
        // Cleared before the rebuild, so a reset requested while rebuilding is kept for the next
        // frame.
        m_ResetNeeded = false;
        ResetSoundSystem();
    }
    // Serves changes that needed no rebuild. After a rebuild the pending flag is already cleared,
    // and this does nothing unless another change came in.
    RunConfigurationChangedCallback();
}

// Mixes the given span of time when the output is driven by hand and does nothing for other
// outputs. Fractions of a frame are carried over: 0.01 s at 22050 Hz is 220.5 frames, so one call
// mixes 220 and the next 221.
void AudioManager::MixManualOutput(double seconds)
{
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    if (m_FMODSystem == nullptr || m_FMODSystem->getOutput(&output) != FMOD_OK ||
        output != FMOD_OUTPUTTYPE_MANUAL)
        return;
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A frame of 1/30 s at 44100 Hz is 1470 samples; the epsilon keeps its binary fraction from losing one.
    m_ManualCarry += std::max(seconds, 0.0) * rate;
    double frames = std::floor(m_ManualCarry + 1e-6);
    // The epsilon can leave the carry slightly below zero, which the next call evens out. A
    // negative time is counted as 0.
    m_ManualCarry -= frames;
    if (frames > 0)
        AUDIO_CHECK(m_FMODSystem->mixManual(static_cast<unsigned int>(frames)));
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

AudioManager* GetAudioManagerIfExists()
{
    return static_cast<AudioManager*>(GetManagerTable().GetManagerIfExists(kAudioManagerSlot));
}

// For callers that know the manager exists, as the pointer is dereferenced unchecked. Others use
// GetAudioManagerIfExists and test for null.
AudioManager& GetAudioManager()
{
    return *GetAudioManagerIfExists();
}

void RegisterClass_AudioManager()
{
    // The parent class must be known before this one is registered under it, and the check keeps
    // it from being registered twice.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(AudioManager::kClassID, GlobalGameManager::kClassID, "AudioManager",
                          sizeof(AudioManager), &ProduceObject<AudioManager>, false);
}
