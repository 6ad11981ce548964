/*
 * Connects the engine's audio interface to the global AudioManager, the SoundManager and the
 * script filters. RegisterAudioModule hooks creation and destruction into the module lifecycle,
 * and creation publishes the single module object through SetIAudio. Calls that need the manager
 * look it up each time and do nothing while there is none.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Platform/SoundKitLinux/DSP.h"
#include "Runtime/Audio/AudioCheck.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"

namespace
{
// Owned by the two lifecycle callbacks below; null before the first runs and after the second.
AudioModule* s_Module = nullptr;

void CreateAudioModule()
{
    s_Module = new AudioModule();
    SetIAudio(s_Module);
}

void DestroyAudioModule()
{
    // Unpublish first, so the interface never points at a deleted module.
    SetIAudio(nullptr);
    delete s_Module;
    s_Module = nullptr;
}
} // namespace

void AudioModule::SetPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->SetPause(paused);
}

void AudioModule::SetPlayerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->SetPlayerPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr)
        return;
    // The manager goes first because its Update can rebuild the kit; the sound manager is looked
    // up only afterwards, and mixing comes last so the output includes this frame's changes.
    manager->Update();
    if (SoundManager* sounds = GetSoundManager())
        sounds->Update();
    // A frame lasts what the shell's display link gives it (1/30 s by default), whatever the
    // game's time scale: offline output then repeats bit for bit from run to run.
    manager->MixManualOutput(1.0 / IPhoneGetTargetFrameRate());
}

AudioCustomFilter* AudioModule::CreateAudioCustomFilter(MonoBehaviour* owner)
{
    // The caller owns the filter and gives it back through DestroyAudioCustomFilter.
    return owner != nullptr ? new AudioCustomFilter(owner) : nullptr;
}

void AudioModule::DestroyAudioCustomFilter(AudioCustomFilter* filter)
{
    delete filter;
}

skit::DSP* AudioModule::GetOrCreateFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
}

skit::DSP* AudioModule::GetFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

void AudioModule::SetBypass(skit::DSP* dsp, bool bypass)
{
    // A script filter's DSP is switched through its filter, any other directly on the kit. FromDSP
    // runs before the null test, so it has to accept null.
    if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp))
        filter->SetBypass(bypass);
    else if (dsp != nullptr)
        AUDIO_CHECK_IN("Runtime/Audio/AudioModule", dsp->setBypass(bypass));
}

void AudioModule::ApplyAudioSettings(int mode)
{
    // Takes the same path as loaded settings, so clamping and a needed kit rebuild happen here
    // too.
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->AfterLoad(mode);
}

void RegisterAudioModule()
{
    GetModuleLifecycleCallbacks().create.Register(&CreateAudioModule);
    GetModuleLifecycleCallbacks().destroy.Register(&DestroyAudioModule);
}

AudioClip* AudioModule::CreateAudioClipFromWWW(AudioDownload* download, bool stream, bool compressed,
                                               int audioType)
{
    if (download == nullptr)
        return nullptr;
    auto* clip =
        static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    if (clip == nullptr)
        return nullptr;
    clip->InitLegacyData();
    clip->Reset();
    if (!clip->InitStream(download, nullptr, stream, compressed, audioType))
    {
        // A clip whose stream fails to start is destroyed here, leaving the caller only a null to
        // handle.
        DestroyObjectInstance(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsFormatSupportedByPlatform(const char* extension)
{
    return extension != nullptr && AudioClip::IsFormatSupportedByPlatform(extension);
}
