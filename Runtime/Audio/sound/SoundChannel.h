#pragma once

#include "Platform/SoundKitLinux/Types.h"
#include "Runtime/Audio/sound/SoundHandle.h"

#include <cstdint>

class SoundChannelInstance;

// Who hears that a channel wrapper goes (its voice ended, or the wrapper was
// destroyed): the audio source that started it.
class SoundChannelOwner
{
public:
    virtual void OnSoundChannelEnded(SoundChannelInstance* channel) = 0;

protected:
    ~SoundChannelOwner() = default;
};

// The engine's wrapper of one voice. While its sound loads it has no kit
// channel (virtual) and keeps every value set on it; when the sound manager
// hands it the kit channel the values reach the kit in a fixed order
// (mute, callback, loop, positions, group, priority, reverb, delays, pan,
// 3D attributes, cone, doppler, distances, pan level, spread), then volume,
// frequency and pause state. On a real wrapper setters go straight to the
// kit, except that the values a 3D update sets every frame (3D attributes,
// pan level, spread, pan, reverb properties, volume) are not sent again while
// the kit already holds them, so a still source costs one kit call a frame.
// The kit's end callback destroys the wrapper; SoundChannel handles
// then read null. Failed kit calls are logged and the wrapper goes on.
// Main thread only.
class SoundChannelInstance
{
public:
    struct ParameterBuffer
    {
        // 3D bits.
        static constexpr uint16_t kPos = 1 << 0, kVel = 1 << 1, kOrientation = 1 << 2, kCone = 0x38,
                                  kDoppler = 1 << 6, kMinMax = 0x180, kPanLevel = 1 << 9, kSpread = 1 << 10,
                                  kCallback = 1 << 11, kGroup = 1 << 12;
        // General bits (delays: bit type and bit 4 + type).
        static constexpr uint16_t kPan = 1 << 8, kPositionPCM = 1 << 9, kPositionMS = 1 << 10,
                                  kPriority = 1 << 11, kReverb = 1 << 12, kMute = 1 << 13, kLoop = 1 << 14,
                                  kAnything = 1 << 15;

        skit::FMOD_VECTOR pos{}, vel{}, orientation{};
        float insideconeangle = 0, outsideconeangle = 0, outsidevolume = 0;
        float dopplerlevel = 0, minDist = 0, maxDist = 0, panlevel = 0, spread = 0;
        skit::FMOD_CHANNEL_CALLBACK callback = nullptr;
        skit::ChannelGroup* group = nullptr;
        unsigned int delayhi[skit::FMOD_DELAYTYPE_MAX] = {}, delaylo[skit::FMOD_DELAYTYPE_MAX] = {};
        float pan = 0;
        unsigned int position_pcm = 0, position_ms = 0;
        int priority = 0;
        skit::FMOD_REVERB_CHANNELPROPERTIES reverbproperties;
        bool mute = false, loop = false;
        uint16_t bits3D = 0, bits = 0;

        void Apply(skit::Channel* channel);
    };

    SoundChannelInstance(SoundHandle sound, bool paused);
    virtual ~SoundChannelInstance();

    void SetFMODChannel(skit::Channel* channel);
    void ApplyBufferedParameters();
    skit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    const ParameterBuffer& GetBuffer() const { return m_Buffer; }

    skit::FMOD_RESULT getDelay(skit::FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo);
    skit::FMOD_RESULT isPlaying(bool* playing);
    skit::FMOD_RESULT set3DAttributes(const skit::FMOD_VECTOR* pos, const skit::FMOD_VECTOR* vel);
    skit::FMOD_RESULT set3DDopplerLevel(float level);
    skit::FMOD_RESULT set3DMinMaxDistance(float min, float max);
    skit::FMOD_RESULT set3DPanLevel(float level);
    skit::FMOD_RESULT set3DSpread(float degrees);
    skit::FMOD_RESULT setChannelGroup(skit::ChannelGroup* group);
    skit::FMOD_RESULT setDelay(skit::FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo);
    skit::FMOD_RESULT setMute(bool mute);
    skit::FMOD_RESULT setPan(float pan);
    skit::FMOD_RESULT setPriority(int priority);
    skit::FMOD_RESULT setReverbProperties(const skit::FMOD_REVERB_CHANNELPROPERTIES* properties);
    skit::FMOD_RESULT getReverbProperties(skit::FMOD_REVERB_CHANNELPROPERTIES* properties);
    // Always FMOD_OK; a kit answering FMOD_ERR_NOTREADY keeps the position for Update to retry.
    skit::FMOD_RESULT SetPositionPCM(unsigned int samples);
    skit::FMOD_RESULT SetLoop(bool loop);
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    // A waiting wrapper is marked stopped before start (never played); a real one stops its channel.
    void Stop();
    // Retries positions the kit was not ready for.
    void Update();
    bool IsStoppedBeforeStart() const { return m_StoppedBeforeStart; }

    static skit::FMOD_RESULT FMODChannelCallback(skit::FMOD_CHANNEL* channel,
                                                 skit::FMOD_CHANNEL_CALLBACKTYPE type, void* data1,
                                                 void* data2);
    static uint32_t UserDataTag();

    // Set by the owner, then applied with UpdateVolume, UpdatePitch or UpdatePauseState.
    float m_Volume = 1.0f;
    float m_OneShotScale = 1.0f;
    bool m_OneShot = false;
    float m_Pitch = 1.0f;
    bool m_Paused;
    // Told from the destructor; the owner clears it when it goes first.
    SoundChannelOwner* m_Owner = nullptr;

private:
    friend class SoundChannel;
    friend class SoundHandle::Instance;
    friend class SoundManager;

    void Buffer(uint16_t bit3D, uint16_t bit);
    bool Real() const { return m_FMODChannel != nullptr; }
    // Whether the kit channel already holds `value` for `kit` (one of the kSent bits); else marks it sent
    // when `result` (the kit call's) is FMOD_OK.
    bool KitHolds(uint8_t kit) const { return (m_Sent & kit) != 0; }
    skit::FMOD_RESULT Sent(uint8_t kit, skit::FMOD_RESULT result)
    {
        if (result == skit::FMOD_OK)
            m_Sent |= kit;
        else
            m_Sent &= uint8_t(~kit);
        return result;
    }
    static constexpr uint8_t kSentAttributes = 1 << 0, kSentPanLevel = 1 << 1, kSentSpread = 1 << 2,
                             kSentPan = 1 << 3, kSentReverb = 1 << 4, kSentVolume = 1 << 5;

    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    skit::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Sound;
    float m_BaseFrequency = 1.0f;
    // What the kit channel holds of the values skipped when unchanged: set by a direct call that succeeded,
    // cleared for a new kit channel (the buffered values are applied to it without these marks).
    uint8_t m_Sent = 0;
    float m_SentVolume = 0.0f;
    bool m_StoppedBeforeStart = false;
    SoundWeakData<SoundChannelInstance>* m_Data;
};

// A counted weak reference to a channel wrapper; null once the voice ended.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    static SoundChannel Create(SoundHandle sound, bool paused);
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const { return operator->(); }
    bool IsNull() const { return Get() == nullptr; }

private:
    SoundWeakData<SoundChannelInstance>* m_Data = nullptr;
};
