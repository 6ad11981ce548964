#pragma once

#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"

#include <vector>

// Owns every kit sound of the engine: hands out SoundHandles, polls sounds
// that load without blocking once per frame (Update) and starts the channels
// that waited for them with their buffered values, and destroys sounds nobody
// references once they are loaded or failed (a disposed sound still loading
// waits in the disposed list until then). Channels the kit deferred
// (FMOD_ERR_NOTREADY) are retried by every update. Created by the audio
// manager once the kit runs; main thread only.
class SoundManager
{
public:
    explicit SoundManager(skit::System* system);
    ~SoundManager();

    // A loaded (or loading, with FMOD_NONBLOCKING) sound read from a file region.
    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, skit::FMOD_MODE mode,
                          uint32_t flags, SampleClip* clip, bool forceNew);
    // A sound from the caller's creation info (user callbacks, memory PCM); `out` is null on failure.
    skit::FMOD_RESULT CreateSoundInternal(const char* name, skit::FMOD_MODE mode,
                                          skit::FMOD_CREATESOUNDEXINFO* info, SoundHandle& out,
                                          uint32_t flags, SampleClip* clip);
    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();
    void DisposeSound(SoundHandle::Instance* instance);
    void DynamicUnload(SoundHandle::Instance* instance);
    // A handle of a sound made by the audio manager's legacy creation: the loaded instance of the same kit
    // sound when there is one, else the instance itself, loaded, with no resource.
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip* clip);
    // Clips whose data was loaded on demand, listed once; an unload disposes the clip's sounds.
    void RegisterModifiedClip(SampleClip* clip);
    void UnregisterModifiedClip(SampleClip* clip);
    void UnloadDynamicClip(SampleClip* clip);
    const std::vector<SampleClip*>& GetModifiedClips() const { return m_ModifiedClips; }

    size_t GetLoadingCount() const { return m_Loading.size(); }
    size_t GetLoadedCount() const { return m_Loaded.size(); }
    size_t GetDisposedCount() const { return m_Disposed.size(); }
    skit::System* GetSystem() const { return m_System; }

private:
    friend class SoundHandle;
    friend class SoundHandle::Instance;
    friend class SoundChannelInstance;
    friend class AudioManager;
    friend class AudioClip;

    skit::FMOD_RESULT CreateFMODSound(SoundHandle::Instance** out, const char* name, skit::FMOD_MODE mode,
                                      SampleClip* clip, unsigned int length, unsigned int offset,
                                      skit::FMOD_CREATESOUNDEXINFO* info);
    // A sound of a file region, refused (logged) when the region lies past what the kit counts. Safe on the
    // loading thread: it touches none of the manager's lists.
    skit::FMOD_RESULT CreateResourceSound(SoundHandle::Instance** out, const StreamedResource& resource,
                                          skit::FMOD_MODE mode, SampleClip* clip);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                   uint32_t flags, int subSoundIndex, SoundHandle::LoadState state);
    void StartWaitingChannels(SoundHandle::Instance* instance);
    void Destroy(SoundHandle::Instance* instance);

    skit::System* m_System;
    std::vector<SoundChannelInstance*> m_Channels;
    std::vector<SoundHandle::Instance*> m_Loading;
    std::vector<SoundHandle::Instance*> m_Loaded;
    std::vector<SoundHandle::Instance*> m_Disposed;
    std::vector<SampleClip*> m_ModifiedClips;
};

// The clip owning a kit sound, through the sound's tagged user data; null for another owner or none.
// Safe on the kit's threads.
SampleClip* GetOwningClip(skit::Sound* sound);

// The running audio manager's sound manager, or null without a kit.
SoundManager* GetSoundManager();
void SetSoundManager(SoundManager* manager);
