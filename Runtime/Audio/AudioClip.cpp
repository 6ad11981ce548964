#include "Runtime/Audio/AudioClip.h"

#include "Platform/Calvex/Ref.h"
#include "Platform/SoundKitLinux/Sound.h"
#include "Runtime/Audio/AudioCheck.h"
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

using namespace skit;

#define CLIP_CHECK(call) AUDIO_CHECK_IN("Runtime/Audio/AudioClip", call)

namespace
{
constexpr FMOD_MODE kMpegSearch = 0x8000;
constexpr FMOD_MODE kIgnoreTags = 0x2000000;
constexpr int32_t kOggType = 14;
constexpr int32_t kRawType = 16;

// One lock for the queued movie data of every clip.
std::mutex& LegacyDataLock()
{
    static std::mutex lock;
    return lock;
}

bool AudioDisabled()
{
    AudioManager* manager = GetAudioManagerIfExists();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr;
}

void LogAgainst(const std::string& message, int32_t instanceID, uint32_t mode)
{
    LogString(message.c_str(), 0, "", 0, mode, instanceID, 0, nullptr);
}

void LogNonLegacy(const char* function, int32_t instanceID)
{
    LogAgainst(Format("Trying to call %s on non-legacy AudioClip!", function), instanceID, kLogModeError);
}

// What the kit's download callbacks keep per open file.
struct DownloadReadState
{
    AudioDownload* download;
    uint32_t position;
    uint32_t expectedSize;
};

bool IsTrackerType(int32_t type)
{
    return type == 10 || type == 12 || type == 17 || type == 21;
}
} // namespace

SampleClip::~SampleClip() = default;

void SampleClip::PrepareForDestroy()
{
    if (SoundManager* sounds = GetSoundManager())
        sounds->UnregisterModifiedClip(this);
    // Dropping the last handle disposes of the sound in the sound manager, on the main thread only.
    m_Sound.Release();
    NamedObject::PrepareForDestroy();
}

int32_t SampleClip::GetLoadState() const
{
    if (AudioDisabled() || m_Sound.IsNull())
        return SoundHandle::kLoadNone;
    return m_Sound->GetLoadState();
}

bool SampleClip::LoadAudioData()
{
    if (AudioDisabled())
        return true;
    if (m_PreloadAudioData || m_LoadedOnDemand)
        return false;
    m_LoadedOnDemand = true;
    LoadSound();
    if (SoundManager* sounds = GetSoundManager())
        sounds->RegisterModifiedClip(this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (AudioDisabled())
        return true;
    if (m_PreloadAudioData)
    {
        LogAgainst("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().",
                   GetInstanceID(), kLogModeError);
        return false;
    }
    if (!m_LoadedOnDemand)
        return false;
    if (!m_Sound.IsNull() && m_Sound->GetLoadState() != SoundHandle::kLoaded &&
        m_Sound->GetLoadState() != SoundHandle::kFailed)
        LogAgainst(
            "Dynamically unloading a sound that hasn't finished loading yet. If you see this message a "
            "lot, some scripts may be doing too many dynamic load/unload operations which will "
            "negatively affect performance.",
            GetInstanceID(), kLogModeWarning);
    m_LoadedOnDemand = false;
    if (SoundManager* sounds = GetSoundManager())
        sounds->UnloadDynamicClip(this);
    m_Sound.Release();
    return true;
}

void SampleClip::LoadSound()
{
    if (AudioDisabled() || (!m_PreloadAudioData && !m_LoadedOnDemand) || m_Resource.m_Source.empty() ||
        m_DataRefused)
        return;
    if (SoundManager* sounds = GetSoundManager())
    {
        m_Sound =
            sounds->GetHandle(m_Resource, m_SubsoundIndex, GetFMODMode(), GetHandleFlags(), this, false);
        // The manager logged why; the same data would be refused, and logged, at every later play.
        m_DataRefused = m_Sound.IsNull();
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(SampleClip)

AudioClip::~AudioClip()
{
    delete m_Legacy;
}

void AudioClip::PrepareForDestroy()
{
    m_Sound.Release();
    if (m_PendingInstance != nullptr)
    {
        if (SoundManager* sounds = GetSoundManager())
            sounds->IntegrateFMODSound(m_PendingInstance, m_Resource, GetHandleFlags(), m_SubsoundIndex,
                                       SoundHandle::kLoadingContainer);
        m_PendingInstance = nullptr;
    }
    if (m_Legacy != nullptr && m_Legacy->download != nullptr)
    {
        m_Legacy->download->SetAudioClip(nullptr);
        m_Legacy->download->Release();
        m_Legacy->download = nullptr;
    }
    SampleClip::PrepareForDestroy();
}

FMOD_MODE AudioClip::GetFMODMode() const
{
    FMOD_MODE mode = (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8)
                         ? FMOD_HARDWARE | FMOD_3D | FMOD_LOOP_NORMAL
                         : FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL;
    if (m_IsTrackerFormat)
    {
        mode |= FMOD_ACCURATETIME;
        if (m_LoadInBackground)
            LogAgainst(
                "At present background loading of tracked music files is not supported and will "
                "therefore block the system. Consider changing the load type of the AudioClip such that "
                "it is loaded when the scene is initialized.",
                GetInstanceID(), kLogModeError);
    }
    else if (m_LoadInBackground)
    {
        mode |= FMOD_NONBLOCKING;
    }
    int32_t loadType = m_LoadType;
    if (m_Channels < 3)
    {
        if (m_Length < 0.5f && loadType == 2)
            loadType = 1;
    }
    else if (loadType == 1 && m_CompressionFormat != 0)
    {
        loadType = 2;
    }
    if (loadType == 0)
        mode |= FMOD_CREATESAMPLE;
    else if (loadType == 1)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    else if (loadType == 2)
        mode |= FMOD_CREATESTREAM;
    return mode;
}

uint32_t AudioClip::GetHandleFlags() const
{
    if ((GetFMODMode() & FMOD_CREATESTREAM) != 0 || (m_IsTrackerFormat && m_LoadType == 1))
        return SoundHandle::kInstancePerChannel;
    return 0;
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (AudioDisabled())
        return SoundChannel();
    if (m_Sound.IsNull())
        LoadSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (!channel.IsNull() && startTime != 0)
        CLIP_CHECK(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START,
                                     static_cast<unsigned int>(startTime >> 32),
                                     static_cast<unsigned int>(startTime & 0xFFFFFFFFu)));
    return channel;
}

float AudioClip::GetLength() const
{
    if (m_Legacy == nullptr || AudioDisabled())
        return m_Length;
    if (m_Legacy->movie != nullptr)
        return 0.0f;
    return m_Sound.IsNull() ? 0.0f : m_Sound->GetLengthMS() * 0.001f;
}

bool AudioClip::ReloadSound()
{
    if (AudioDisabled())
        return false;
    m_Sound.Release();
    m_Sound = CreateSound();
    return !m_Sound.IsNull();
}

SoundHandle AudioClip::CreateSound()
{
    if (AudioDisabled())
        return SoundHandle();
    if (m_Legacy != nullptr && m_Legacy->scriptGenerated)
        return GetSoundManager() != nullptr ? CreateScriptGeneratedSound(GetAudioManager()) : SoundHandle();
    if (m_Legacy == nullptr || !m_Legacy->hasExternalSource)
    {
        LoadSound();
        return m_Sound;
    }
    SoundManager* sounds = GetSoundManager();
    AudioManager& manager = GetAudioManager();
    if (sounds == nullptr)
        return SoundHandle();
    if (m_Legacy->download != nullptr)
    {
        // A clip that does not stream plays only a complete download.
        if (!m_Legacy->downloadStream && m_Legacy->download->GetProgress() != 1.0)
            return SoundHandle();
        FMOD_CREATESOUNDEXINFO info;
        info.decodebuffersize = 16384;
        info.numchannels = m_Channels;
        info.defaultfrequency = m_Frequency;
        info.format = FMOD_SOUND_FORMAT(m_Legacy->sampleFormat);
        info.suggestedsoundtype = KitSoundType(m_Legacy->audioType);
        info.userdata = m_Legacy->download;
        info.useropen = WWWFileOpen;
        info.userclose = WWWFileClose;
        info.userread = WWWFileRead;
        info.userseek = WWWFileSeek;
        FMOD_MODE mode = m_Legacy->audioType == 13 ? kMpegSearch | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF
                                                   : kIgnoreTags | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;
        mode |= m_Legacy->downloadStream       ? FMOD_CREATESTREAM
                : m_Legacy->downloadCompressed ? FMOD_CREATECOMPRESSEDSAMPLE
                                               : FMOD_CREATESAMPLE;
        if (m_Legacy->audioType == kRawType)
            mode |= FMOD_OPENRAW;
        return manager.CreateFMODSoundFromStream(reinterpret_cast<const char*>(m_Legacy->download), mode,
                                                 info, this);
    }
    if (m_Legacy->movie != nullptr)
    {
        FMOD_CREATESOUNDEXINFO info;
        info.length = 0xFFFFFFFFu;
        info.decodebuffersize = 4096;
        info.format = FMOD_SOUND_FORMAT_PCM16;
        info.defaultfrequency = 22050;
        info.numchannels = 1;
        info.pcmreadcallback = moviepcmread;
        FMOD_MODE mode =
            kIgnoreTags | FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;
        return manager.CreateFMODSoundFromStream(nullptr, mode, info, this);
    }
    LoadSound();
    return m_Sound;
}

SoundHandle AudioClip::CreateScriptGeneratedSound(AudioManager& manager)
{
    // The arrays are made here, on the main thread, before the kit first asks for samples.
    manager.GetScriptBuffers();
    FMOD_CREATESOUNDEXINFO info;
    const uint64_t bytes =
        uint64_t(std::max(m_Channels, 0)) * uint64_t(std::max(m_Legacy->lengthInSamples, 0)) * 4u;
    info.length = static_cast<unsigned int>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
    info.numchannels = m_Channels;
    info.defaultfrequency = m_Frequency;
    info.format = FMOD_SOUND_FORMAT(m_Legacy->sampleFormat);
    info.suggestedsoundtype = KitSoundType(m_Legacy->audioType);
    info.pcmreadcallback = ScriptPCMReadCallback;
    info.pcmsetposcallback = ScriptPCMSetPositionCallback;
    const FMOD_MODE mode = FMOD_OPENUSER | (m_Legacy->stream ? FMOD_CREATESTREAM : FMOD_CREATESAMPLE) |
                           FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL;
    // A failure is logged by the sound manager; the clip goes on without a sound.
    return manager.CreateFMODSoundFromStream(GetName(), mode, info, this);
}

void AudioClip::InitLegacyData()
{
    if (m_Legacy == nullptr)
        m_Legacy = new LegacyClipData();
}

bool AudioClip::InitStream(AudioDownload* download, void* movie, bool stream, bool compressed,
                           int32_t audioType)
{
    InitLegacyData();
    if (download != nullptr)
    {
        const char* url = download->GetURL() != nullptr ? download->GetURL() : "";
        std::string extension = GetPathNameExtension(url);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        int32_t type = audioType != 0 ? audioType : GetAudioTypeFromExtension(extension);
        if (type == 0)
        {
            LogAgainst(
                Format("Unable to determine the audio type from the URL (%s) . Please specify the type.",
                       url),
                GetInstanceID(), kLogModeError);
            return false;
        }
        if (stream && IsTrackerType(type))
        {
            LogAgainst(
                "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                "before they can play.",
                GetInstanceID(), kLogModeError);
            return false;
        }
        if (type == kOggType)
        {
            LogAgainst(Format("Streaming of '%s' on this platform is not supported", extension.c_str()),
                       GetInstanceID(), kLogModeError);
            return false;
        }
        m_Legacy->audioType = type;
        m_Legacy->download = download;
        download->SetAudioClip(this);
        download->Retain();
        m_Legacy->hasExternalSource = true;
        m_Legacy->downloadStream = stream;
        m_Legacy->downloadCompressed = compressed;
        {
            std::lock_guard lock(LegacyDataLock());
            m_Legacy->queuedData.reserve(65536);
        }
        ReloadSound();
    }
    m_Legacy->movie = movie;
    if (movie != nullptr)
    {
        m_Legacy->hasExternalSource = true;
        ReloadSound();
    }
    return true;
}

bool AudioClip::GetQueuedAudioData(void* destination, unsigned int bytes)
{
    if (AudioDisabled())
        return false;
    if (m_Legacy == nullptr)
    {
        LogNonLegacy("bool AudioClip::GetQueuedAudioData(void **, unsigned int)", GetInstanceID());
        return false;
    }
    std::lock_guard lock(LegacyDataLock());
    std::vector<uint8_t>& queue = m_Legacy->queuedData;
    if (queue.size() < bytes)
        return false;
    std::memcpy(destination, queue.data(), bytes);
    queue.erase(queue.begin(), queue.begin() + bytes);
    return true;
}

void AudioClip::QueueAudioData(const void* data, size_t bytes)
{
    InitLegacyData();
    std::lock_guard lock(LegacyDataLock());
    const auto* begin = static_cast<const uint8_t*>(data);
    m_Legacy->queuedData.insert(m_Legacy->queuedData.end(), begin, begin + bytes);
}

int32_t AudioClip::GetAudioTypeFromExtension(std::string_view extension)
{
    std::string lower(extension);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    struct Entry
    {
        const char* extension;
        int32_t type;
    };
    static const Entry kTypes[] = {{"ogg", kOggType}, {"mp2", 13}, {"mp3", 13}, {"wav", 20},
                                   {"it", 10},        {"xm", 21},  {"s3m", 17}, {"mod", 12}};
    for (const Entry& entry : kTypes)
        if (lower == entry.extension)
            return entry.type;
    return 0;
}

bool AudioClip::IsFormatSupportedByPlatform(std::string_view extension)
{
    int32_t type = GetAudioTypeFromExtension(extension);
    return type != 0 && type != kOggType;
}

FMOD_SOUND_TYPE AudioClip::KitSoundType(int32_t audioType)
{
    if (audioType == kRawType)
        return FMOD_SOUND_TYPE_RAW;
    // The kit tells Ogg by its header; its own 14 means raw data.
    if (audioType == kOggType)
        return FMOD_SOUND_TYPE_UNKNOWN;
    return FMOD_SOUND_TYPE(audioType);
}

void AudioClip::AfterLoadThreaded()
{
    SampleClip::AfterLoadThreaded();
    // Freshly read data gets a fresh try.
    m_DataRefused = false;
    if (!m_PreloadAudioData || m_Resource.m_Source.empty() || m_PendingInstance != nullptr || AudioDisabled())
        return;
    if (SoundManager* sounds = GetSoundManager())
        m_DataRefused =
            sounds->CreateResourceSound(&m_PendingInstance, m_Resource, GetFMODMode(), this) != FMOD_OK;
}

void AudioClip::AfterLoad(int32_t mode)
{
    SampleClip::AfterLoad(mode);
    // A sound made on the loading thread is handed over whatever the mode: dropping it would leak it.
    if (m_PendingInstance != nullptr)
    {
        SoundManager* sounds = GetSoundManager();
        if (sounds != nullptr)
        {
            m_Sound.Release();
            m_Sound = sounds->IntegrateFMODSound(m_PendingInstance, m_Resource, GetHandleFlags(),
                                                 m_SubsoundIndex, SoundHandle::kLoadingContainer);
        }
        m_PendingInstance = nullptr;
        return;
    }
    ReloadSound();
}

FMOD_RESULT AudioClip::WWWFileOpen(const char* name, int, unsigned int* filesize, void** handle,
                                   void** userdata)
{
    if (name == nullptr || filesize == nullptr || handle == nullptr || userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto* download = reinterpret_cast<AudioDownload*>(const_cast<char*>(name));
    download->LockPartialData();
    size_t arrived = download->GetPartialSize();
    double progress = download->GetProgress();
    // The expected size is what arrived over the progress: no progress, or a size that is not finite or
    // does not fit the kit's 32 bits, is not known yet.
    double expected = progress > 0.0 ? double(arrived) * (1.0 / progress) : 0.0;
    if (arrived == 0 || !(progress > 0.0) || !std::isfinite(expected) || expected > double(UINT32_MAX) ||
        arrived > UINT32_MAX)
    {
        download->UnlockPartialData();
        return FMOD_ERR_NOTREADY;
    }
    auto* state = new DownloadReadState{download, 0, static_cast<uint32_t>(expected)};
    *filesize = state->expectedSize;
    *handle = download;
    *userdata = state;
    download->UnlockPartialData();
    return FMOD_OK;
}

FMOD_RESULT AudioClip::WWWFileClose(void* handle, void* userdata)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    delete static_cast<DownloadReadState*>(userdata);
    return FMOD_OK;
}

FMOD_RESULT AudioClip::WWWFileRead(void* handle, void* buffer, unsigned int sizebytes,
                                   unsigned int* bytesread, void* userdata)
{
    if (handle == nullptr || userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto* state = static_cast<DownloadReadState*>(userdata);
    AudioDownload* download = state->download;
    download->LockPartialData();
    size_t arrived = download->GetPartialSize();
    if (arrived < state->position)
    {
        download->UnlockPartialData();
        return FMOD_ERR_NOTREADY;
    }
    size_t count = std::min<size_t>(arrived - state->position, sizebytes);
    if (count > 0)
        std::memcpy(buffer, download->GetPartialData() + state->position, count);
    state->position += static_cast<uint32_t>(count);
    download->UnlockPartialData();
    if (bytesread != nullptr)
        *bytesread = static_cast<unsigned int>(count);
    return count < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT AudioClip::WWWFileSeek(void* handle, unsigned int pos, void* userdata)
{
    if (handle == nullptr || userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto* state = static_cast<DownloadReadState*>(userdata);
    state->download->LockPartialData();
    bool beyond = pos > state->download->GetPartialSize() || pos > state->expectedSize;
    if (!beyond)
        state->position = pos;
    state->download->UnlockPartialData();
    return beyond ? FMOD_ERR_FILE_COULDNOTSEEK : FMOD_OK;
}

FMOD_RESULT AudioClip::moviepcmread(Sound* sound, void* data, unsigned int datalen)
{
    auto* clip = static_cast<AudioClip*>(GetOwningClip(sound));
    if (clip == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    if (clip->m_Legacy == nullptr)
    {
        LogNonLegacy("static FMOD_RESULT AudioClip::moviepcmread(FMOD_SOUND *, void *, unsigned int)",
                     clip->GetInstanceID());
        return FMOD_ERR_NOTREADY;
    }
    return clip->GetQueuedAudioData(data, datalen) ? FMOD_OK : FMOD_ERR_NOTREADY;
}

FMOD_RESULT AudioClip::ScriptPCMReadCallback(Sound* sound, void* data, unsigned int datalen)
{
    auto* clip = static_cast<AudioClip*>(GetOwningClip(sound));
    if (clip == nullptr)
        return FMOD_ERR_FILE_EOF;
    if (clip->m_Legacy == nullptr)
    {
        LogNonLegacy(
            "static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, unsigned int)",
            clip->GetInstanceID());
        return FMOD_ERR_FILE_EOF;
    }
    auto* bytes = static_cast<uint8_t*>(data);
    const uint32_t count = datalen / 4;
    AudioManager* manager = GetAudioManagerIfExists();
    AudioScriptBuffers* buffers = manager != nullptr ? manager->GetScriptBuffersIfExists() : nullptr;
    ScriptingClassPtr single = GetCommonScriptingClasses().single;
    if (buffers == nullptr || buffers->GetDomain() == nullptr || single == nullptr ||
        clip->m_Legacy->readCallback.IsNull())
    {
        // No script can fill the block: it plays as silence.
        std::memset(bytes, 0, datalen);
        return FMOD_OK;
    }
    AudioScriptThreadScope attach(buffers->GetDomain());
    std::lock_guard lock(buffers->SampleCallbackLock());
    calvex::Ref<calvex::ArrayBase> array(buffers->GetSampleCallbackArray());
    if (array.IsNull() || GetScriptingArrayLength(array.Get()) != count)
        array = calvex::Ref<calvex::ArrayBase>(NewScriptingArray(single, sizeof(float), count));
    ScriptingInvocation invocation(clip->m_Legacy->readCallback);
    invocation.target = GetOrCreateScriptingObject(clip);
    invocation.objectInstanceIDContextForException = clip->GetInstanceID();
    invocation.resultUnused = true;
    invocation.arguments.AddArray(array.Get());
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
        return FMOD_OK;
    // Only whole samples come from the array: a byte count that is no multiple of 4 leaves a tail
    // that no element covers, and the tail is silence rather than whatever lies past the array.
    std::memcpy(bytes, GetScriptingArrayElementPtr(array.Get(), 0, sizeof(float)), size_t(count) * 4u);
    std::memset(bytes + size_t(count) * 4u, 0, datalen - count * 4u);
    return FMOD_OK;
}

FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(Sound* sound, int /*subsound*/, unsigned int position,
                                                    FMOD_TIMEUNIT /*unit*/)
{
    auto* clip = static_cast<AudioClip*>(GetOwningClip(sound));
    if (clip == nullptr)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    if (clip->m_Legacy == nullptr)
    {
        LogNonLegacy(
            "static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, unsigned int, "
            "FMOD_TIMEUNIT)",
            clip->GetInstanceID());
        return FMOD_ERR_FILE_COULDNOTSEEK;
    }
    AudioManager* manager = GetAudioManagerIfExists();
    AudioScriptBuffers* buffers = manager != nullptr ? manager->GetScriptBuffersIfExists() : nullptr;
    if (buffers == nullptr || buffers->GetDomain() == nullptr || clip->m_Legacy->setPositionCallback.IsNull())
        return FMOD_OK;
    AudioScriptThreadScope attach(buffers->GetDomain());
    ScriptingInvocation invocation(clip->m_Legacy->setPositionCallback);
    invocation.target = GetOrCreateScriptingObject(clip);
    invocation.objectInstanceIDContextForException = clip->GetInstanceID();
    invocation.resultUnused = true;
    invocation.arguments.AddInt(static_cast<int32_t>(position));
    invocation.InvokeLogged();
    return FMOD_OK;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void RegisterClass_SampleClip()
{
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(SampleClip::kClassID, NamedObject::kClassID, "SampleClip", sizeof(SampleClip),
                          &ProduceObject<SampleClip>, false);
}

void RegisterClass_AudioClip()
{
    if (Object::ClassIDToClassInfo(SampleClip::kClassID) == nullptr)
        RegisterClass_SampleClip();
    Object::RegisterClass(AudioClip::kClassID, SampleClip::kClassID, "AudioClip", sizeof(AudioClip),
                          &ProduceObject<AudioClip>, false);
}
