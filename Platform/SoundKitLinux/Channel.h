#pragma once

#include "Platform/SoundKitLinux/Types.h"

// One voice: a sound (or a DSP unit, System::playDSP) played in a channel
// group. Each value is checked as it arrives (distances not below 0 and the
// maximum not below the minimum, 3D pan level 0..1, spread 0..360). The 3D
// pan level blends both panning and distance attenuation a from 2D to 3D:
// the gain is (a - 1) x level + 1. Delays
// are on the DSP clock: a start delay begins the voice at that output sample,
// an end delay ends it there, a pause delay pauses it there. The end callback
// runs on the thread calling System::update, or inside stop; after it the
// channel is free again and its calls answer FMOD_ERR_INVALID_HANDLE.
namespace skit
{
class Channel
{
public:
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT stop();
    FMOD_RESULT isPlaying(bool* isplaying);
    FMOD_RESULT isVirtual(bool* isvirtual);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT getPan(float* pan);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT getPriority(int* priority);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo);
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT postype);
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT postype);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setChannelGroup(ChannelGroup* group);
    FMOD_RESULT getChannelGroup(ChannelGroup** group);
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT getCurrentSound(Sound** sound);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel);
    FMOD_RESULT set3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT get3DDopplerLevel(float* level);
    FMOD_RESULT set3DMinMaxDistance(float mindistance, float maxdistance);
    FMOD_RESULT get3DMinMaxDistance(float* mindistance, float* maxdistance);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT get3DPanLevel(float* level);
    FMOD_RESULT set3DSpread(float angle);
    FMOD_RESULT get3DSpread(float* angle);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* prop);

private:
    friend class System;
    friend class ChannelGroup;
    explicit Channel(System* system) : m_System(system) {}

    void Start(Sound* sound, DSP* dsp, ChannelGroup* group, bool paused);
    void Finish();
    float Audibility() const;
    // Mixes (real) or only advances (virtual) the voice over one block.
    void Mix(float* out, unsigned int frames, int channels, unsigned long long clock, float groupPitch);
    unsigned int Render(float* out, unsigned int from, unsigned int to, int channels, double step);
    unsigned int RenderMonoToStereo(float* out, unsigned int from, unsigned int to, double step, float left,
                                    float right);
    void Advance(unsigned int frames, double step);
    unsigned int FramesReached(unsigned int frames, double step) const;
    bool WrapOrEnd();
    void Gains(int channels, int sourceChannel, int sourceChannels, float* gains) const;
    // The rolloff callback's answer, else the kit's own logarithmic rolloff.
    float DistanceAttenuation() const;
    // The distance attenuation blended by the 3D pan level: 1 at level 0, in full at level 1.
    float SpatialGain() const;
    float SpatialPan() const;
    float Doppler() const;
    float ListenerDistance() const;

    System* m_System;
    bool m_Active = false;  // holds a voice (the slot is taken)
    bool m_Playing = false; // not yet ended
    bool m_Real = false;    // chosen for mixing this block
    Sound* m_Sound = nullptr;
    DSP* m_DSP = nullptr;
    ChannelGroup* m_Group = nullptr;
    double m_Position = 0.0;
    float m_Frequency = 44100.0f;
    float m_Volume = 1.0f;
    float m_Pan = 0.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    int m_Priority = 128;
    FMOD_MODE m_Mode = FMOD_LOOP_OFF;
    unsigned long long m_Delay[FMOD_DELAYTYPE_MAX] = {};
    FMOD_CHANNEL_CALLBACK m_Callback = nullptr;
    void* m_UserData = nullptr;
    FMOD_VECTOR m_Pos = {0, 0, 0};
    FMOD_VECTOR m_Vel = {0, 0, 0};
    FMOD_VECTOR m_ConeOrientation = {0, 0, 1};
    float m_ConeInside = 360.0f, m_ConeOutside = 360.0f, m_ConeOutsideVolume = 1.0f;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 10000.0f;
    float m_PanLevel = 1.0f;
    float m_Spread = 0.0f;
    float m_Rolloff = 1.0f; // the rolloff callback's last answer
    bool m_HasRolloff = false;
    FMOD_REVERB_CHANNELPROPERTIES m_Reverb;
    unsigned long long m_PlayedFrames = 0; // for the end-in-milliseconds delay
};
} // namespace skit
