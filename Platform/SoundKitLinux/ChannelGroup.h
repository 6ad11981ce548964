#pragma once

#include "Platform/SoundKitLinux/Types.h"

#include <string>
#include <vector>

// A node of the kit's channel-group tree. A group mixes its channels and its
// sub-groups in its fader unit, scaled by its volume (0 when muted), and its
// pitch multiplies the frequency of every channel below it. addDSP puts a
// unit at the head of the group's chain: the parent mixes the head's output.
// The master group (System::getMasterChannelGroup) feeds the output.
namespace skit
{
class ChannelGroup
{
public:
    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPitch(float pitch);
    // A factor (clamped to 0..1000) multiplied down the group tree into the audibility by which the kit
    // ranks its voices (which are real, which virtual); it does not scale the mix.
    FMOD_RESULT setAudibilityGain(float gain);
    FMOD_RESULT getAudibilityGain(float* gain);
    FMOD_RESULT getPitch(float* pitch);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT stop();
    FMOD_RESULT addGroup(ChannelGroup* group);
    FMOD_RESULT getParentGroup(ChannelGroup** group);
    FMOD_RESULT getNumGroups(int* numgroups);
    FMOD_RESULT getGroup(int index, ChannelGroup** group);
    FMOD_RESULT getNumChannels(int* numchannels);
    FMOD_RESULT getChannel(int index, Channel** channel);
    FMOD_RESULT addDSP(DSP* dsp, DSPConnection** connection);
    FMOD_RESULT getDSPHead(DSP** dsp);
    FMOD_RESULT getName(char* name, int namelen);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

private:
    friend class System;
    friend class Channel;
    friend class DSP;
    ChannelGroup(System* system, const char* name);
    ~ChannelGroup();

    void Detach();
    void AttachTo(ChannelGroup* parent);
    // The group's channels mixed into `out` for the block at `clock`; then volume and mute.
    void MixChannels(float* out, unsigned int frames, int channels, unsigned long long clock);
    float EffectivePitch() const;
    float EffectiveAudibilityGain() const;
    bool EffectivePaused() const;

    System* m_System;
    std::string m_Name;
    DSP* m_Fader;
    DSP* m_Head;
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Groups;
    std::vector<Channel*> m_Channels;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_AudibilityGain = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    void* m_UserData = nullptr;
};
} // namespace skit
