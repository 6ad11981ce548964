/*
 * Turns file regions, creation info and ready-made kit sounds into counted instances, and plays
 * channels on them. A new instance is filed by IntegrateFMODSound as loading or loaded, and Update
 * moves it on from there. When the count falls to the instance's own reference, or a load fails,
 * or an unload is forced, DisposeSound moves it to the disposed list, and a later step of Update
 * frees it. Freeing is kept apart from disposing because handles and channels often drop a sound
 * while one of its own methods is still running. Channels asked for before a sound is ready wait
 * on the instance until Update can start them.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include "Platform/SoundKitLinux/Channel.h"
#include "Platform/SoundKitLinux/Sound.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioCheck.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/sound/SoundGuards.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Core/Utilities/Format.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

using namespace skit;

#define SOUND_CHECK(call) AUDIO_CHECK_IN("Runtime/Audio/sound/SoundManager", call)

namespace
{
// A plain pointer, not owned here. The manager's destructor does not clear it, so whoever destroys
// the manager also has to set it to null. While it is null, dropping a last handle leaves the
// sound undisposed.
SoundManager* s_SoundManager = nullptr;

// The tag is the CRC-32 of these exact characters without the terminator, so any edit to the text
// changes the tag. The array is static because every instance's user data points at it.
const char kInstanceTypeText[] =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";

uint32_t InstanceTag()
{
    // Computed once, on first use. The language makes this initialisation thread-safe, which
    // matters because GetOwningClip also asks for the tag on the kit's threads.
    static const uint32_t tag =
        CRC32Finish(CRC32Update(CRC32Begin(), kInstanceTypeText, std::strlen(kInstanceTypeText)));
    return tag;
}

// What a failed start of a channel tells: deferred, no voice left, or another failure.
void LogStartFailure(FMOD_RESULT result)
{
    if (result == FMOD_ERR_NOTREADY)
        ORVEL_LOG_WARNING(Format("Streaming system overload -- deferring playback. FMOD Error: %s",
                                 FMOD_ErrorString(result))
                              .c_str());
    else if (result == FMOD_ERR_CHANNEL_ALLOC)
        ORVEL_LOG_WARNING("Ran out of virtual channels. Sound will not be played.");
    else
        ORVEL_LOG_ERROR(
            Format("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)).c_str());
}

template <typename T> bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

SoundManager* GetSoundManager()
{
    return s_SoundManager;
}

void SetSoundManager(SoundManager* manager)
{
    s_SoundManager = manager;
}

// Handles.

SoundHandle::SoundHandle(Instance* instance) : m_Data(instance != nullptr ? instance->m_Data : nullptr)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

// Copying only raises an atomic count and cannot dispose of anything, so it has no main-thread
// check. The check comes when a handle to a living sound is dropped.
SoundHandle::SoundHandle(const SoundHandle& other) : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    CheckIsMainThread("void SoundHandle::operator=(const SoundHandle &)");
    if (other.m_Data != nullptr)
        other.m_Data->Retain();
    // Letting go of the old sound may dispose of it right here, when this was its last handle.
    Drop();
    m_Data = other.m_Data;
    return *this;
}

SoundHandle::~SoundHandle()
{
    Drop();
}

// Gives up this handle's reference and lets the instance see whether it was the last. With one
// handle the count is 2, the instance's own plus this one; Release makes it 1, Referenced() turns
// false and the sound is disposed.
void SoundHandle::Drop()
{
    if (m_Data == nullptr)
        return;
    // Read before Release: if the instance is already gone, this handle may hold the last
    // reference, and Release then frees the block the pointer lives in.
    Instance* instance = m_Data->pointer.load(std::memory_order_acquire);
    m_Data->Release();
    m_Data = nullptr;
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::operator->() const
{
    return m_Data != nullptr ? m_Data->pointer.load(std::memory_order_acquire) : nullptr;
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    CheckIsMainThread("SoundChannel SoundHandle::CreateChannel(bool)");
    Instance* instance = Get();
    if (instance == nullptr || instance->m_LoadState == kFailed)
        return SoundChannel();
    // Passes the handle itself, since the instance may point it at a fresh copy of the sound when
    // each channel needs its own.
    return instance->CreateChannel(*this, paused);
}

// Instances.

SoundHandle::Instance::Instance()
    : m_UserData{InstanceTag(), this, kInstanceTypeText}, m_Data(new SoundWeakData<Instance>())
{
    // The block starts with a count of 1, which is the instance's own reference. That is why
    // Referenced() tests for more than 1, and why the block outlives every handle drop until the
    // instance lets go of it.
    m_Data->pointer = this;
}

SoundHandle::Instance::~Instance()
{
    // One the kit refused never held a sound or a channel: the loading thread that made it frees it too.
    if (m_FSB != nullptr || m_Sound != nullptr || !m_Channels.empty())
        CheckIsMainThread("SoundHandle::Instance::~Instance()");
    LoopWatchdog watchdog;
    // Channels go first, while the kit sound they play still exists. Stop or the delete has to
    // take the channel out of m_Channels; if neither did, the loop would pick the same one again
    // until the watchdog ends the program.
    while (!m_Channels.empty())
    {
        watchdog.Check(__LINE__);
        SoundChannelInstance* channel = m_Channels.back();
        // A real channel ends through the kit's end callback; a waiting one is dropped here.
        if (channel->Real())
            channel->Stop();
        if (Contains(m_Channels, channel))
            delete channel;
    }
    // Handles that outlive the sound read null from here on, and the last of them frees the block.
    m_Data->pointer = nullptr;
    m_Data->Release();
    LeaveRing();
    // A sub-sound belongs to its bank and goes with it, so m_Sound is released only when there is
    // no bank. Releasing both would free the sub-sound twice.
    if (m_FSB != nullptr)
        SOUND_CHECK(m_FSB->release());
    else if (m_Sound != nullptr)
        SOUND_CHECK(m_Sound->release());
}

float SoundHandle::Instance::GetLengthMS() const
{
    CheckIsMainThread("float SoundHandleAPI::GetLengthMS() const");
    if (m_LoadState != kLoaded || m_Sound == nullptr)
        return 0.0f;
    unsigned int length = 0;
    SOUND_CHECK(m_Sound->getLength(&length, FMOD_TIMEUNIT_MS));
    return float(length);
}

// Links the two neighbours to each other: in a ring A, B, C, taking out B leaves A and C joined.
// An instance alone points at itself, so a second call, as when Dispose is followed by the
// destructor, changes nothing.
void SoundHandle::Instance::LeaveRing()
{
    m_RingPrevious->m_RingNext = m_RingNext;
    m_RingNext->m_RingPrevious = m_RingPrevious;
    m_RingPrevious = m_RingNext = this;
}

// Picks what will be played from an opened container. With a sub-sound, m_FSB stays set, and
// UpdateLoadState and the destructor read that as "part of a bank". Otherwise the container itself
// becomes m_Sound and m_FSB is cleared, so that it has one owner. An index of -1, meaning none was
// chosen, takes sub-sound 0.
void SoundHandle::Instance::TakeSubSound()
{
    int count = 0;
    Sound* sub = nullptr;
    SOUND_CHECK(m_FSB->getNumSubSounds(&count));
    if (count > 0 && m_FSB->getSubSound(std::max(m_SubSoundIndex, 0), &sub) == FMOD_OK)
    {
        m_Sound = sub;
        return;
    }
    m_Sound = m_FSB;
    m_FSB = nullptr;
}

// Moves a non-blocking load forward: first the container opens, then the sub-sound inside it.
// Loaded, failed and never-started instances return at once, so Update can call this on any
// instance in its lists.
void SoundHandle::Instance::UpdateLoadState()
{
    CheckIsMainThread("void SoundHandle::Instance::UpdateLoadState()");
    // The container is what loads first; m_Sound is not set until TakeSubSound has run.
    Sound* polled = m_LoadState == kLoadingContainer ? m_FSB : m_Sound;
    if (polled == nullptr || (m_LoadState != kLoadingContainer && m_LoadState != kLoadingSound))
        return;
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    if (polled->getOpenState(&state, nullptr, nullptr, nullptr) != FMOD_OK)
        return;
    if (state == FMOD_OPENSTATE_ERROR)
    {
        m_LoadState = kFailed;
        return;
    }
    if (state != FMOD_OPENSTATE_READY)
        return;
    if (m_LoadState == kLoadingContainer)
    {
        TakeSubSound();
        m_LoadState = m_FSB != nullptr ? kLoadingSound : kLoaded;
        // The sub-sound of an opened bank is usually ready at once: waiting for the next update would start
        // the clip's waiting channels a frame late.
        if (m_LoadState == kLoadingSound)
        {
            // Recurses at most once, because the state is now kLoadingSound and this branch is
            // entered only from kLoadingContainer.
            UpdateLoadState();
            return;
        }
    }
    // The creation info put the tag on the container. The sound that plays may be a sub-sound, so
    // it is tagged as well, and GetOwningClip can then find the clip from it.
    SOUND_CHECK(m_Sound->setUserData(&m_UserData));
    m_LoadState = kLoaded;
    SetClipLoopPoints();
}

void SoundHandle::Instance::SetClipLoopPoints()
{
    // AAC data starts with the codec's 2112 priming samples: loops go from the clip's first sample. They
    // go on the sound that plays, once it is open: a bank, or a sound still loading, has no length.
    if (m_Clip == nullptr || m_Clip->m_CompressionFormat != 7 || m_Sound == nullptr)
        return;
    // Stored length and rate may be anything: the product is held inside what the kit counts.
    double frames = double(m_Clip->m_Length) * double(m_Clip->m_Frequency);
    // The upper bound leaves room for the 2112 added below, so the sum cannot wrap around 32 bits.
    // A length of 10 at a rate of 44100 gives 441000 frames and a loop from 2112 to 443112.
    // Infinite or NaN products count as 0.
    frames = std::isfinite(frames) ? std::clamp(frames, 0.0, double(UINT32_MAX - 2112)) : 0.0;
    SOUND_CHECK(m_Sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, static_cast<unsigned int>(frames) + 2112,
                                       FMOD_TIMEUNIT_PCM));
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    CheckIsMainThread("void SoundHandle::Instance::ReleaseIfNotReferenced()");
    // A sound still loading is disposed too; it waits in the disposed list until it has loaded or failed.
    if (!Referenced() && GetSoundManager() != nullptr)
        GetSoundManager()->DisposeSound(this);
}

// Forces the sound out even though handles still point at it. The channels are stopped, those
// handles are cut off, and the instance is queued for destruction.
void SoundHandle::Instance::Dispose()
{
    CheckIsMainThread("void SoundHandle::Instance::Dispose()");
    LoopWatchdog watchdog;
    // Stopping a channel can change m_Channels, so the walk uses a copy. The copy may then hold
    // channels that are already gone, which is why each is looked up in the live list before it is
    // touched.
    std::vector<SoundChannelInstance*> channels = m_Channels;
    for (SoundChannelInstance* channel : channels)
    {
        watchdog.Check(__LINE__);
        if (Contains(m_Channels, channel))
            channel->Stop();
    }
    // The instance moves to a fresh block with a count of 1 and the old one is emptied. Old
    // handles read null at once, and dropping them later no longer reaches this instance, which
    // may still wait in the disposed list for its load to end.
    SoundWeakData<Instance>* data = m_Data;
    m_Data = new SoundWeakData<Instance>();
    m_Data->pointer = this;
    data->pointer = nullptr;
    data->Release();
    LeaveRing();
    if (GetSoundManager() != nullptr)
        GetSoundManager()->DisposeSound(this);
}

// Starts a wrapper on a loaded sound. The kit channel is created paused, so nothing is heard
// before the wrapper has taken it over in SetFMODChannel.
SoundChannel SoundHandle::Instance::Play(SoundChannelInstance* wrapper)
{
    SoundManager& manager = *GetSoundManager();
    Channel* channel = nullptr;
    FMOD_RESULT result = manager.m_System->playSound(FMOD_CHANNEL_FREE, m_Sound, true, &channel);
    if (result == FMOD_OK && channel != nullptr)
    {
        m_Channels.push_back(wrapper);
        wrapper->SetFMODChannel(channel);
        return SoundChannel(wrapper);
    }
    LogStartFailure(result);
    if (result == FMOD_ERR_NOTREADY)
    {
        // Listed twice on purpose: m_Waiting makes Update try the start again, and m_Channels lets
        // Dispose and the destructor find the wrapper.
        m_Waiting.push_back(wrapper);
        m_Channels.push_back(wrapper);
        return SoundChannel(wrapper);
    }
    // The wrapper holds the sound: freeing it lets the sound go when nothing else holds it.
    delete wrapper;
    return SoundChannel();
}

// Takes one of three ways: a second channel on a kInstancePerChannel sound goes to a fresh
// instance, a loaded sound plays at once, and a sound still loading gets a waiting wrapper that
// Update starts later.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    CheckIsMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    // Handles can still reach a disposed instance, because DisposeSound leaves the weak pointer
    // set until the instance is destroyed.
    if (m_Disposed)
    {
        ORVEL_LOG_ERROR("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if ((m_Flags & kInstancePerChannel) != 0 && !m_Channels.empty() && manager != nullptr)
    {
        // forceNew skips the search for a shared instance, which could otherwise hand back this
        // same busy one.
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_Clip, true);
        Instance* other = fresh.Get();
        if (other == nullptr)
            return SoundChannel();
        // Inserts the copy right after this instance, so A, C becomes A, B, C. The copy's links
        // are filled in before m_RingNext is overwritten, since both it and the old neighbour are
        // reached through that field. DynamicUnload later follows the ring to unload every copy.
        other->m_RingNext = m_RingNext;
        other->m_RingPrevious = this;
        m_RingNext->m_RingPrevious = other;
        m_RingNext = other;
        if (other->m_LoadState == kFailed)
        {
            manager->DisposeSound(other);
            return SoundChannel();
        }
        // The caller's handle now names the copy. This instance stays alive through the channels
        // already playing on it. The call below cannot branch here again, since the copy has no
        // channels yet.
        handle = fresh;
        return other->CreateChannel(handle, paused);
    }
    auto* wrapper = new SoundChannelInstance(handle, paused);
    if (m_LoadState == kLoaded)
        return Play(wrapper);
    m_Waiting.push_back(wrapper);
    m_Channels.push_back(wrapper);
    return SoundChannel(wrapper);
}

// The manager.

SoundManager::SoundManager(System* system) : m_System(system)
{
    CheckIsMainThread("SoundManager::SoundManager()");
}

// Lets every pending load finish or fail, then disposes of what is loaded, then waits until the
// disposed list is empty. The kit is updated as well while waiting.
SoundManager::~SoundManager()
{
    CheckIsMainThread("SoundManager::~SoundManager()");
    LoopWatchdog loading;
    while (!m_Loading.empty())
    {
        loading.Check(__LINE__);
        Update();
        SOUND_CHECK(m_System->update());
    }
    // Each loop has its own watchdog, so its 15 seconds count from its own start and not from that
    // of the loop before.
    LoopWatchdog loaded;
    while (!m_Loaded.empty())
    {
        loaded.Check(__LINE__);
        // DisposeSound takes the sound out of m_Loaded, which is what makes this loop advance.
        DisposeSound(m_Loaded.back());
    }
    FlushDisposedSounds();
}

// Creates the instance and its kit sound but files it in no list; the caller does that through
// IntegrateFMODSound. `length` and `offset` count only when `info` is null.
FMOD_RESULT SoundManager::CreateFMODSound(SoundHandle::Instance** out, const char* name, FMOD_MODE mode,
                                          SampleClip* clip, unsigned int length, unsigned int offset,
                                          FMOD_CREATESOUNDEXINFO* info)
{
    if (out == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_CREATESOUNDEXINFO defaults;
    defaults.length = length;
    defaults.fileoffset = offset;
    // A blocking open first tries the bank format alone and falls back to detection below if the
    // kit reports a format error. A non-blocking open returns before the format is known, so there
    // would be no error to retry on.
    if ((mode & FMOD_NONBLOCKING) == 0)
        defaults.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
    FMOD_CREATESOUNDEXINFO* used = info != nullptr ? info : &defaults;
    auto* instance = new SoundHandle::Instance();
    instance->m_LoadState =
        (mode & FMOD_NONBLOCKING) != 0 ? SoundHandle::kLoadingContainer : SoundHandle::kLoadingSound;
    instance->m_Mode = mode;
    instance->m_Clip = clip;
    // The instance is made before the kit sound because its address goes into the creation info.
    // With a caller's own `info`, this replaces the user data set there.
    used->userdata = &instance->m_UserData;
    Sound* sound = nullptr;
    FMOD_RESULT result = m_System->createSound(name, mode, used, &sound);
    if (result == FMOD_ERR_FORMAT && info == nullptr)
    {
        defaults.suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = m_System->createSound(name, mode, used, &sound);
    }
    if (result != FMOD_OK)
    {
        // With the caller's own file callbacks the name is their handle, not text.
        const char* text =
            name != nullptr && used->useropen == nullptr && (mode & FMOD_OPENMEMORY) == 0 ? name : "";
        ORVEL_LOG_ERROR(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", text,
                               FMOD_ErrorString(result))
                            .c_str());
        delete instance;
        *out = nullptr;
        return result;
    }
    // Every new sound is parked in m_FSB, bank or not. TakeSubSound, CreateSoundInternal or
    // GetHandleFromFMODSound later settles what becomes m_Sound.
    instance->m_FSB = sound;
    *out = instance;
    return FMOD_OK;
}

FMOD_RESULT SoundManager::CreateResourceSound(SoundHandle::Instance** out, const StreamedResource& resource,
                                              FMOD_MODE mode, SampleClip* clip)
{
    // The kit counts file bytes in 32 bits: a larger region would be read from a wrapped offset.
    if (resource.m_Offset > UINT32_MAX || resource.m_Size > UINT32_MAX)
    {
        ORVEL_LOG_ERROR(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)",
                               resource.m_Source.c_str(), FMOD_ErrorString(FMOD_ERR_FILE_COULDNOTSEEK))
                            .c_str());
        *out = nullptr;
        return FMOD_ERR_FILE_COULDNOTSEEK;
    }
    // Both values fit in 32 bits after the check above, so the casts lose nothing.
    return CreateFMODSound(out, resource.m_Source.c_str(), mode, clip, unsigned(resource.m_Size),
                           unsigned(resource.m_Offset), nullptr);
}

// Finds a sound to share or creates one. Only loaded instances are searched, so two equal requests
// made while the first still loads give two instances. A match needs the same region, sub-sound
// and mode, and kMayShare on the existing instance; the `flags` passed in play no part in it.
SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, FMOD_MODE mode,
                                    uint32_t flags, SampleClip* clip, bool forceNew)
{
    CheckIsMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, "
                      "SampleClip *, bool)");
    if (!forceNew)
    {
        LoopWatchdog watchdog;
        for (SoundHandle::Instance* instance : m_Loaded)
        {
            watchdog.Check(__LINE__);
            if (instance->m_Resource == resource && instance->m_SubSoundIndex == subSoundIndex &&
                instance->m_Mode == mode && (instance->m_Flags & SoundHandle::kMayShare) != 0)
                return SoundHandle(instance);
        }
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateResourceSound(&instance, resource, mode, clip) != FMOD_OK)
        return SoundHandle();
    SoundHandle::LoadState state = SoundHandle::kLoadingContainer;
    if ((mode & FMOD_NONBLOCKING) == 0)
    {
        // Set ahead of IntegrateFMODSound, which sets it too, because TakeSubSound reads the index
        // right away.
        instance->m_SubSoundIndex = subSoundIndex;
        instance->TakeSubSound();
        state = SoundHandle::kLoaded;
    }
    return IntegrateFMODSound(instance, resource, flags, subSoundIndex, state);
}

FMOD_RESULT SoundManager::CreateSoundInternal(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info,
                                              SoundHandle& out, uint32_t flags, SampleClip* clip)
{
    CheckIsMainThread("FMOD_RESULT SoundManager::CreateSoundInternal(const char *, FMOD_MODE, "
                      "FMOD_CREATESOUNDEXINFO *, SoundHandle &, UInt32, SampleClip *)");
    SoundHandle::Instance* instance = nullptr;
    FMOD_RESULT result = CreateFMODSound(&instance, name, mode, clip, 0, 0, info);
    if (result != FMOD_OK)
    {
        out = SoundHandle();
        return result;
    }
    SoundHandle::LoadState state = SoundHandle::kLoaded;
    if ((mode & FMOD_NONBLOCKING) != 0)
        state = SoundHandle::kLoadingContainer;
    else
    {
        // A blocking sound is played as it was created, with no search for sub-sounds. Moving the
        // pointer rather than copying it keeps the destructor's choice of what to release clear.
        instance->m_Sound = instance->m_FSB;
        instance->m_FSB = nullptr;
    }
    out = IntegrateFMODSound(instance, StreamedResource(), flags, -1, state);
    return FMOD_OK;
}

// Completes a new instance and files it in exactly one list. The returned handle is the first
// reference besides the instance's own, so a caller that drops it disposes of the sound.
SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance,
                                             const StreamedResource& resource, uint32_t flags,
                                             int subSoundIndex, SoundHandle::LoadState state)
{
    CheckIsMainThread("SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance *, const "
                      "StreamedResource &, UInt32, int, SoundHandle::LoadState)");
    instance->m_Resource = resource;
    instance->m_Flags = flags;
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_LoadState = state;
    (state == SoundHandle::kLoaded ? m_Loaded : m_Loading).push_back(instance);
    // A sound still loading has no length yet; UpdateLoadState sets its loop points once it is
    // open.
    if (state == SoundHandle::kLoaded)
        instance->SetClipLoopPoints();
    return SoundHandle(instance);
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags,
                                                 SampleClip* clip)
{
    CheckIsMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance *, UInt32, "
                      "SampleClip *)");
    if (instance == nullptr || (instance->m_FSB == nullptr && instance->m_Sound == nullptr))
        return SoundHandle();
    Sound* sound = instance->m_Sound != nullptr ? instance->m_Sound : instance->m_FSB;
    LoopWatchdog watchdog;
    for (SoundHandle::Instance* loaded : m_Loaded)
    {
        watchdog.Check(__LINE__);
        if (loaded != instance && loaded->m_Sound == sound)
        {
            // The kit sound is the loaded instance's: the extra record goes without releasing it.
            instance->m_Sound = nullptr;
            instance->m_FSB = nullptr;
            delete instance;
            return SoundHandle(loaded);
        }
    }
    // Brings the record into the form of a whole sound: it sits in m_Sound with no bank beside it,
    // and the destructor releases it directly.
    instance->m_Sound = sound;
    instance->m_FSB = nullptr;
    instance->m_Clip = clip;
    SOUND_CHECK(sound->setUserData(&instance->m_UserData));
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoaded);
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    CheckIsMainThread("void SoundManager::RegisterModifiedClip(SampleClip *)");
    // The list holds plain pointers, so a clip has to be unregistered before it is freed.
    if (std::find(m_ModifiedClips.begin(), m_ModifiedClips.end(), clip) == m_ModifiedClips.end())
        m_ModifiedClips.push_back(clip);
}

void SoundManager::UnregisterModifiedClip(SampleClip* clip)
{
    std::erase(m_ModifiedClips, clip);
}

void SoundManager::UnloadDynamicClip(SampleClip* clip)
{
    CheckIsMainThread("void SoundManager::UnloadDynamicClip(SampleClip *)");
    // The clip's handle may be empty, for a clip never loaded or already unloaded; then it only
    // leaves the list.
    if (SoundHandle::Instance* instance = clip->m_Sound.Get())
        DynamicUnload(instance);
    UnregisterModifiedClip(clip);
}

SampleClip* GetOwningClip(Sound* sound)
{
    void* user = nullptr;
    if (sound == nullptr || sound->getUserData(&user) != FMOD_OK || user == nullptr)
        return nullptr;
    // The tag is read before the owner's type is known, so any user data set on a kit sound has to
    // begin as a SoundUserDataGeneric.
    auto* data = static_cast<SoundUserDataGeneric*>(user);
    if (data->tag != InstanceTag())
        return nullptr;
    return static_cast<SoundHandle::Instance*>(data->owner)->GetClip();
}

void SoundManager::StartWaitingChannels(SoundHandle::Instance* instance)
{
    LoopWatchdog watchdog;
    // Started wrappers are erased from m_Waiting during the walk, so the walk goes over a copy.
    std::vector<SoundChannelInstance*> waiting = instance->m_Waiting;
    for (SoundChannelInstance* wrapper : waiting)
    {
        watchdog.Check(__LINE__);
        if (wrapper->m_StoppedBeforeStart)
        {
            // A channel stopped while waiting is never started. It leaves m_Waiting only and stays
            // in m_Channels until its wrapper goes.
            std::erase(instance->m_Waiting, wrapper);
            continue;
        }
        Channel* channel = nullptr;
        FMOD_RESULT result = m_System->playSound(FMOD_CHANNEL_FREE, instance->m_Sound, true, &channel);
        if (result != FMOD_OK)
        {
            // The wrapper stays in m_Waiting, so the next Update tries it again.
            LogStartFailure(result);
            continue;
        }
        wrapper->SetFMODChannel(channel);
        std::erase(instance->m_Waiting, wrapper);
    }
}

// The order matters: finished loads are filed first, deferred channels are then retried on loaded
// sounds, and disposed sounds come last. A sound that fails or is disposed of in an earlier step
// is thus destroyed in the same call.
void SoundManager::Update()
{
    CheckIsMainThread("void SoundManager::Update()");
    UpdateChannels();
    LoopWatchdog loading;
    // Instances leave m_Loading inside the loop, so a copy is walked. DisposeSound only moves an
    // instance between lists, so the copied pointers stay valid.
    std::vector<SoundHandle::Instance*> walked = m_Loading;
    for (SoundHandle::Instance* instance : walked)
    {
        loading.Check(__LINE__);
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoaded)
        {
            // Worked out before StartWaitingChannels, which empties the list it is based on.
            // std::all_of is true for an empty list, so without hadWaiting a sound loaded with no
            // channel yet would be disposed. With two waiting channels, one of them stopped, the
            // sound is kept.
            bool hadWaiting = !instance->m_Waiting.empty();
            bool allStopped =
                hadWaiting && std::all_of(instance->m_Waiting.begin(), instance->m_Waiting.end(),
                                          [](auto* c) { return c->m_StoppedBeforeStart; });
            StartWaitingChannels(instance);
            std::erase(m_Loading, instance);
            m_Loaded.push_back(instance);
            if (allStopped)
                DisposeSound(instance);
        }
        else if (instance->m_LoadState == SoundHandle::kFailed)
        {
            std::erase(m_Loading, instance);
            DisposeSound(instance);
        }
    }
    // Channels the kit deferred wait on loaded sounds too: each update tries them again.
    LoopWatchdog deferred;
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Loaded))
    {
        deferred.Check(__LINE__);
        if (!instance->m_Waiting.empty())
            StartWaitingChannels(instance);
    }
    // A disposed sound still loading is polled here and destroyed once it has loaded or failed.
    LoopWatchdog disposed;
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Disposed))
    {
        disposed.Check(__LINE__);
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoaded || instance->m_LoadState == SoundHandle::kFailed)
        {
            // Destroy clears only the other two lists, so the instance has to leave this one first
            // or a dangling pointer would remain.
            std::erase(m_Disposed, instance);
            Destroy(instance);
        }
    }
}

void SoundManager::UpdateChannels()
{
    CheckIsMainThread("void SoundManager::UpdateChannels()");
    // Walks a copy, so a channel may leave m_Channels during its own update.
    for (SoundChannelInstance* channel : std::vector<SoundChannelInstance*>(m_Channels))
        channel->Update();
}

void SoundManager::Destroy(SoundHandle::Instance* instance)
{
    std::erase(m_Loading, instance);
    std::erase(m_Loaded, instance);
    delete instance;
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    CheckIsMainThread("void SoundManager::DisposeSound(SoundHandle::Instance *)");
    // Makes repeated calls harmless. They do happen: when the destructor ends the last channels,
    // their handles drop and come back here, and the instance must not be queued a second time.
    if (instance->m_Disposed)
        return;
    instance->m_Disposed = true;
    std::erase(m_Loading, instance);
    std::erase(m_Loaded, instance);
    m_Disposed.push_back(instance);
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    CheckIsMainThread("void SoundManager::DynamicUnload(SoundHandle::Instance *)");
    // The ring is collected before anything is disposed, because Dispose unlinks the instance and
    // makes it point at itself. Unloading A in a ring A, B, C gathers B and C; an instance on its
    // own gathers nothing.
    std::vector<SoundHandle::Instance*> ring;
    for (SoundHandle::Instance* at = instance->m_RingNext; at != instance; at = at->m_RingNext)
        ring.push_back(at);
    instance->Dispose();
    LoopWatchdog watchdog;
    for (SoundHandle::Instance* other : ring)
    {
        watchdog.Check(__LINE__);
        other->Dispose();
    }
}

// Blocks until every disposed sound is destroyed. Finished ones go in the first pass; one still
// loading is polled about every 10 ms, and the watchdog ends the program if that lasts longer than
// 15 seconds.
void SoundManager::FlushDisposedSounds()
{
    CheckIsMainThread("void SoundManager::FlushDisposedSounds()");
    LoopWatchdog watchdog;
    while (!m_Disposed.empty())
    {
        watchdog.Check(__LINE__);
        Update();
        SOUND_CHECK(m_System->update());
        if (!m_Disposed.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
