#pragma once

#include "Platform/SoundKitLinux/Types.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptingHandles.h"
#include "Runtime/Serialize/StreamedResource.h"

#include <cstdint>
#include <string_view>
#include <vector>

class AudioDownload;
class AudioManager;

// What every clip has (class 271): the description of its audio data, where
// the encoded data lies in the shipped files ("m_Resource") and the handle of
// the kit sound made from it. A clip loads its sound with the asset when
// preloaded, else on demand (LoadAudioData, or the first play) and can then
// unload it again. Load states follow the handle: 0 none, 1 and 2 loading,
// 3 loaded, 4 failed; 0 while audio is disabled. Data the kit refuses leaves
// the clip without a sound (state 0), logged once. Alone it stores only its
// name. Main thread only, but for the preloaded sound's creation in
// AfterLoadThreaded.
class SampleClip : public NamedObject
{
public:
    static constexpr int32_t kClassID = 271;

    SampleClip(int32_t label, CreationMode mode) : NamedObject(label, mode) {}
    ~SampleClip() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    virtual int32_t GetLoadState() const;
    // False for a preloaded clip or one already loaded on demand; true while audio is disabled.
    bool LoadAudioData();
    // Only clips loaded on demand unload; a preloaded one logs an error.
    bool UnloadAudioData();
    void LoadSound();
    virtual skit::FMOD_MODE GetFMODMode() const { return 0; }
    virtual uint32_t GetHandleFlags() const { return 0; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    bool IsLoadedOnDemand() const { return m_LoadedOnDemand; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0.0f;
    // 0 decoded into memory, 1 kept compressed in memory, 2 streamed.
    int32_t m_LoadType = 0;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    // 0 PCM, 1 Vorbis, 2 IMA ADPCM, 3 MP3, 7 AAC.
    int32_t m_CompressionFormat = 0;

protected:
    bool m_LoadedOnDemand = false;
    // The sound manager refused the data (logged once): the clip goes on without a sound until it is read
    // again.
    bool m_DataRefused = false;
};

// The data of a clip fed at run time (a download, a movie or script
// callbacks) rather than from the shipped files.
struct LegacyClipData
{
    int32_t audioType = 0;
    int32_t sampleFormat = 0;
    std::vector<uint8_t> queuedData; // decoded movie samples, under the legacy-data lock
    bool scriptGenerated = false;
    int32_t lengthInSamples = 0;
    bool stream = true;
    AudioDownload* download = nullptr;
    bool hasExternalSource = false;
    void* movie = nullptr;
    bool downloadStream = false;
    bool downloadCompressed = false;
    // A script-generated clip's managed invokers on its scripting object: the reader takes a float array
    // to fill, the set-position one the new position in samples. Null ones are not called.
    ScriptingMethodPtr readCallback;
    ScriptingMethodPtr setPositionCallback;
};

// The audio asset (class 83). Besides the shipped data it can play a
// download while it arrives (or once complete), a movie's queued samples, or
// samples a script generates; such clips carry a LegacyClipData record. The
// kit callbacks below run on the kit's threads.
class AudioClip : public SampleClip
{
public:
    static constexpr int32_t kClassID = 83;

    AudioClip(int32_t label, CreationMode mode) : SampleClip(label, mode) {}
    ~AudioClip() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoadThreaded() override;
    void AfterLoad(int32_t mode) override;

    // The kit's creation mode for this clip's load type, channels, length and compression.
    skit::FMOD_MODE GetFMODMode() const override;
    // 2 (one sound per playing channel) for streams and compressed tracker modules, else 0.
    uint32_t GetHandleFlags() const override;
    // A channel of the clip's sound (loaded first when missing), its start delayed to `startTime` on
    // the DSP clock when not 0; empty while audio is disabled.
    SoundChannel CreateChannel(bool paused, uint64_t startTime);
    // Seconds: m_Length, or for a fed clip the kit's length (0 for a movie).
    float GetLength() const;
    bool ReloadSound();
    SoundHandle CreateSound();
    // Attaches a download or a movie; false with an error logged when the type cannot play.
    bool InitStream(AudioDownload* download, void* movie, bool stream, bool compressed, int32_t audioType);
    void InitLegacyData();
    LegacyClipData* GetLegacyData() const { return m_Legacy; }
    // Takes `bytes` queued movie bytes into `destination`; false, taking nothing, when fewer are queued.
    bool GetQueuedAudioData(void* destination, unsigned int bytes);
    // Appends decoded movie samples (the movie decoder's side).
    void QueueAudioData(const void* data, size_t bytes);

    // The audio type of a file extension (any case): 14 Ogg, 13 MPEG, 20 WAV, 10, 21, 17, 12 trackers, else
    // 0.
    static int32_t GetAudioTypeFromExtension(std::string_view extension);
    static bool IsFormatSupportedByPlatform(std::string_view extension);
    // The kit's sound type for an audio type: the clip's codes follow the stored files, where 14 is
    // Ogg and 16 raw data; the kit numbers raw data 14.
    static skit::FMOD_SOUND_TYPE KitSoundType(int32_t audioType);

    // The download's user-file callbacks: `name` is the download.
    static skit::FMOD_RESULT WWWFileOpen(const char* name, int unicode, unsigned int* filesize, void** handle,
                                         void** userdata);
    static skit::FMOD_RESULT WWWFileClose(void* handle, void* userdata);
    static skit::FMOD_RESULT WWWFileRead(void* handle, void* buffer, unsigned int sizebytes,
                                         unsigned int* bytesread, void* userdata);
    static skit::FMOD_RESULT WWWFileSeek(void* handle, unsigned int pos, void* userdata);
    static skit::FMOD_RESULT moviepcmread(skit::Sound* sound, void* data, unsigned int datalen);
    // A script-generated clip's samples: the script fills a float array of datalen / 4 samples (the
    // shared one of 4096 when that is the count) under the sample-callback lock. Its 4 x n bytes are
    // copied and any bytes past them zeroed; after an exception `data` is left as it was.
    static skit::FMOD_RESULT ScriptPCMReadCallback(skit::Sound* sound, void* data, unsigned int datalen);
    static skit::FMOD_RESULT ScriptPCMSetPositionCallback(skit::Sound* sound, int subsound,
                                                          unsigned int position, skit::FMOD_TIMEUNIT unit);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    SoundHandle CreateScriptGeneratedSound(AudioManager& manager);

    LegacyClipData* m_Legacy = nullptr;
    SoundHandle::Instance* m_PendingInstance = nullptr;
};

template <typename TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
}

ORVEL_PPTR_TYPE_NAME(AudioClip, "AudioClip")

void RegisterClass_SampleClip();
void RegisterClass_AudioClip();
