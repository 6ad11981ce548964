#pragma once

#include "Runtime/Serialize/StreamedResource.h"

#include "Platform/SoundKitLinux/Types.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class SoundChannelInstance;
class SoundChannel;
class SampleClip;

// What kit sounds and channels carry as user data: a tag naming the owner's
// type (a CRC-32 of its type text), the owner, and the text. Callbacks accept
// user data only with their own type's tag.
struct SoundUserDataGeneric
{
    uint32_t tag;
    void* owner;
    const char* typeText;
};

// The counted weak reference behind SoundHandle and SoundChannel: copies count
// atomically; the owner clears the pointer when it goes, so handles then read null.
template <typename T> struct SoundWeakData
{
    std::atomic<int> references{1};
    std::atomic<T*> pointer{nullptr};

    void Retain() { references.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
};

// A counted weak reference to one loaded kit sound. Assigning or destroying
// the last handle other than the sound's own lets the sound manager dispose
// of it. Main thread only (the count itself is atomic).
class SoundHandle
{
public:
    enum LoadState
    {
        kLoadNone = 0,
        kLoadingContainer = 1,
        kLoadingSound = 2,
        kLoaded = 3,
        kFailed = 4,
    };
    static constexpr uint32_t kMayShare = 1;           // equal requests may share the instance
    static constexpr uint32_t kInstancePerChannel = 2; // each playing channel needs its own instance

    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    Instance* operator->() const;
    Instance* Get() const { return operator->(); }
    bool IsNull() const { return Get() == nullptr; }
    void Release() { *this = SoundHandle(); }
    // A channel for the sound (virtual while it loads); empty for no sound or a failed one.
    SoundChannel CreateChannel(bool paused);

private:
    void Drop();
    SoundWeakData<Instance>* m_Data = nullptr;
};

class SoundHandle::Instance
{
public:
    LoadState GetLoadState() const { return m_LoadState; }
    // 0 unless loaded.
    float GetLengthMS() const;
    skit::Sound* GetSound() const { return m_Sound; }
    bool IsDisposed() const { return m_Disposed; }
    SampleClip* GetClip() const { return m_Clip; }
    const std::vector<SoundChannelInstance*>& GetChannels() const { return m_Channels; }
    const std::vector<SoundChannelInstance*>& GetWaitingChannels() const { return m_Waiting; }

private:
    friend class SoundHandle;
    friend class SoundManager;
    friend class SoundChannelInstance;
    Instance();
    ~Instance();

    void UpdateLoadState();
    void TakeSubSound();
    // The loop points of a loaded AAC clip's sound, past the codec's priming.
    void SetClipLoopPoints();
    void ReleaseIfNotReferenced();
    void Dispose();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    SoundChannel Play(SoundChannelInstance* wrapper);
    bool Referenced() const { return m_Data->references.load() > 1; }
    void LeaveRing();

    SoundUserDataGeneric m_UserData;
    int m_SubSoundIndex = -1;
    std::vector<SoundChannelInstance*> m_Channels;
    std::vector<SoundChannelInstance*> m_Waiting;
    skit::Sound* m_FSB = nullptr;
    skit::Sound* m_Sound = nullptr;
    LoadState m_LoadState = kLoadNone;
    skit::FMOD_MODE m_Mode = 0;
    SampleClip* m_Clip = nullptr;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    Instance* m_RingPrevious = this;
    Instance* m_RingNext = this;
    bool m_Disposed = false;
    SoundWeakData<Instance>* m_Data;
};
