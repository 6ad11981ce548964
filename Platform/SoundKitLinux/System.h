#pragma once

#include "Platform/SoundKitLinux/Output.h"
#include "Platform/SoundKitLinux/SoundLoader.h"
#include "Platform/SoundKitLinux/Types.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The sound system: one per program. Set up (output, speaker mode, DSP
// buffer, software format, voice counts) before init; init starts the
// output, which mixes the master group's graph block by block and advances
// the DSP clock by the frames it mixed. Of the playing channels the real
// voice count are mixed, chosen by priority (lower first) and then
// audibility; the rest advance silently; playing beyond the virtual count
// answers FMOD_ERR_CHANNEL_ALLOC. Callbacks (channel end, device list
// change, 3D rolloff) and non-blocking opens run in update, on its caller's
// thread. getDSPBufferSize, getSoftwareFormat and getDSPClock do not take
// the mixer's lock; every other call does and may come from any thread.
namespace skit
{
FMOD_RESULT System_Create(System** system);
// Accepted and ignored: this kit has no debug output.
FMOD_RESULT Debug_SetLevel(unsigned int level);

class System
{
public:
    FMOD_RESULT release();
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    // The manual output's WAV file (32-bit float); empty: mix without writing.
    FMOD_RESULT setManualOutputFile(const char* path);
    FMOD_RESULT getNumDrivers(int* numdrivers);
    FMOD_RESULT getDriver(int* driver);
    FMOD_RESULT setDriver(int driver);
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate,
                              FMOD_SPEAKERMODE* controlpanelspeakermode);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakermode);
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* speakermode);
    FMOD_RESULT setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    FMOD_RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    FMOD_RESULT setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels,
                                  int maxinputchannels, FMOD_DSP_RESAMPLER resamplemethod);
    FMOD_RESULT getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                  int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits);
    FMOD_RESULT setSoftwareChannels(int numsoftwarechannels);
    FMOD_RESULT getSoftwareChannels(int* numsoftwarechannels);
    FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose,
                              FMOD_FILE_READCALLBACK userread, FMOD_FILE_SEEKCALLBACK userseek,
                              int blockalign);
    FMOD_RESULT setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype);
    FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK callback);
    FMOD_RESULT set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback);
    FMOD_RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    FMOD_RESULT get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale);
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel,
                                        FMOD_VECTOR* forward, FMOD_VECTOR* up);
    FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
    FMOD_RESULT close();
    FMOD_RESULT update();
    // Manual output: mixes exactly `frames` output frames now, on the caller's thread.
    FMOD_RESULT mixManual(unsigned int frames);
    FMOD_RESULT getDSPClock(unsigned int* hi, unsigned int* lo);
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** channelgroup);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** channelgroup);
    FMOD_RESULT createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp);
    FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP** dsp);
    // name_or_data: a file name, or the data with FMOD_OPENMEMORY; unused with FMOD_OPENUSER.
    FMOD_RESULT createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                            Sound** sound);
    FMOD_RESULT createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                             Sound** sound);
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel);
    FMOD_RESULT playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel);
    FMOD_RESULT getChannelsPlaying(int* channels);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

    // For outputs: mixes `frames` frames of the output's channel count into `out`.
    void readOutput(float* out, unsigned int frames);

private:
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    friend class DSPConnection;
    friend FMOD_RESULT System_Create(System** system);
    System();
    ~System();

    Output* CurrentOutput();
    // Asks the 3D rolloff callback for every playing 3D voice (only those without an answer yet).
    void AskRolloff(bool unansweredOnly);
    FMOD_RESULT Play(Sound* sound, DSP* dsp, bool paused, Channel** channel);
    FMOD_RESULT OpenFile(const char* name, FMOD_CREATESOUNDEXINFO& info, std::vector<unsigned char>& data);
    void ChooseRealVoices();
    void TakeEnded(std::vector<Channel*>& ended);
    void EndChannel(Channel* channel);
    void ReleaseChannelsOf(Sound* sound);
    void FillPending(Sound* sound);
    std::mutex& Lock() { return m_Lock; }

    std::mutex m_Lock;
    std::unique_ptr<Output> m_Output;
    FMOD_OUTPUTTYPE m_OutputType = FMOD_OUTPUTTYPE_AUTODETECT;
    std::string m_WavPath;
    bool m_Initialized = false;
    int m_Driver = 0;
    FMOD_SPEAKERMODE m_SpeakerMode = FMOD_SPEAKERMODE_STEREO;
    std::atomic<unsigned int> m_BufferLength{1024};
    std::atomic<int> m_NumBuffers{4};
    std::atomic<int> m_Rate{0}; // 0: the output's own rate
    std::atomic<int> m_OutputChannels{2};
    int m_RealVoices = 32;
    std::vector<std::unique_ptr<Channel>> m_Channels; // the virtual voice pool
    // The pool's playing voices, in the order they started: what the per-frame passes walk.
    std::vector<Channel*> m_PlayingVoices;
    std::atomic<unsigned long long> m_Clock{0};
    unsigned long long m_Tick = 0;
    ChannelGroup* m_Master = nullptr;
    std::vector<ChannelGroup*> m_Groups;
    std::vector<DSP*> m_DSPs;
    std::vector<Sound*> m_Sounds;
    SoundLoader m_Loader{[this](Sound* sound) { FillPending(sound); }};
    std::vector<Channel*> m_Ended; // ended while mixing; their callbacks run in update
    FMOD_SYSTEM_CALLBACK m_Callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK m_Rolloff = nullptr;
    FMOD_FILE_OPENCALLBACK m_FileOpen = nullptr;
    FMOD_FILE_CLOSECALLBACK m_FileClose = nullptr;
    FMOD_FILE_READCALLBACK m_FileRead = nullptr;
    FMOD_FILE_SEEKCALLBACK m_FileSeek = nullptr;
    float m_DopplerScale = 1.0f, m_DistanceFactor = 1.0f, m_RolloffScale = 1.0f;
    FMOD_VECTOR m_ListenerPos{0, 0, 0}, m_ListenerVel{0, 0, 0}, m_ListenerForward{0, 0, 1},
        m_ListenerUp{0, 1, 0};
    std::vector<Channel*> m_Playing; // scratch of ChooseRealVoices, kept to mix without allocating
    void* m_UserData = nullptr;
};
} // namespace skit
