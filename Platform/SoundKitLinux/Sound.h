#pragma once

#include "Platform/SoundKitLinux/DecodedPCM.h"
#include "Platform/SoundKitLinux/Types.h"

#include <cstddef>
#include <vector>

// A sound: float PCM frames at a base frequency, from raw PCM
// (FMOD_OPENRAW), a user PCM callback (FMOD_OPENUSER), or an encoded file
// (WAV, the engine's sound bank, or what the codec decoder takes; tracker
// modules only with a tracker suggested type or FMOD_ACCURATETIME), or a
// container of sub-sounds (numsubsounds in the creation info, or a bank's
// entries). Encoded data is decoded whole when the sound is filled, whatever
// the sample, compressed-sample or stream mode; FMOD_HARDWARE plays as
// software. A user sound is filled as voices play it, in pieces of 4096
// frames, by its read callback on the thread that mixes (under the mixer's
// lock, so the callback may only read the sound's user data); the frames it has filled
// stay, so a loop or a later voice replays them; a refused piece is silence.
// A sound opened with FMOD_NONBLOCKING reads LOADING until the
// system's loader thread fills it, or, on the manual output, until the next
// System::update (so that runs repeat). Loop points are inclusive PCM frames; a loop
// end past the last frame is clamped to it. Voices start at frame 0, but an AAC
// sub-sound of a bank counts its priming in its frames (its length, loop points
// and positions) and never plays it: voices start past it, and a position set
// inside it is the first frame after it.
namespace skit
{
class Sound
{
public:
    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT getOpenState(FMOD_OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving,
                             bool* diskbusy);
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype);
    FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits);
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
    FMOD_RESULT setDefaults(float frequency, float volume, float pan, int priority);
    FMOD_RESULT getNumSubSounds(int* numsubsounds);
    FMOD_RESULT getSubSound(int index, Sound** subsound);
    FMOD_RESULT setLoopPoints(unsigned int loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int loopend,
                              FMOD_TIMEUNIT loopendtype);
    FMOD_RESULT getLoopPoints(unsigned int* loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int* loopend,
                              FMOD_TIMEUNIT loopendtype);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

private:
    friend class System;
    friend class Channel;
    Sound(System* system, FMOD_MODE mode) : m_System(system), m_Mode(mode) {}
    ~Sound();

    FMOD_RESULT Fill(const FMOD_CREATESOUNDEXINFO& info, const void* memory);
    FMOD_RESULT FillFromUser(const FMOD_CREATESOUNDEXINFO& info);
    // Asks the user callback for the frames before `frames` not filled yet (mixer's lock held).
    void FillUserUpTo(unsigned int frames);
    bool IsTracker(const FMOD_CREATESOUNDEXINFO& info) const;
    FMOD_RESULT FillFromEncoded(const unsigned char* data, unsigned int bytes, bool tracker);
    FMOD_RESULT FillFromBank(const unsigned char* data, unsigned int bytes);
    FMOD_RESULT TakePCM(const DecodedPCM& pcm, unsigned int start, unsigned int loopStart,
                        unsigned int loopEnd);
    FMOD_RESULT FillFromPCM(const void* data, unsigned int bytes, FMOD_SOUND_FORMAT format);
    unsigned int ToPCM(unsigned int value, FMOD_TIMEUNIT unit) const;
    unsigned int FromPCM(unsigned int frames, FMOD_TIMEUNIT unit) const;
    float Sample(unsigned int frame, int channel) const
    {
        return m_Data[std::size_t(frame) * m_Channels + channel];
    }

    System* m_System;
    FMOD_MODE m_Mode;
    FMOD_OPENSTATE m_OpenState = FMOD_OPENSTATE_READY;
    float* m_Data = nullptr; // m_Length × m_Channels floats, sample memory
    unsigned int m_Length = 0;
    int m_Channels = 1;
    float m_Frequency = 44100.0f;
    float m_Volume = 1.0f;
    float m_Pan = 0.0f;
    int m_Priority = 128;
    unsigned int m_Start = 0; // the frame voices start at: past an AAC sub-sound's priming
    unsigned int m_LoopStart = 0;
    unsigned int m_LoopEnd = 0;
    std::vector<Sound*> m_SubSounds; // owned
    Sound* m_Parent = nullptr;
    FMOD_CREATESOUNDEXINFO m_PendingInfo; // what a non-blocking open fills from in update
    std::vector<unsigned char> m_PendingMemory;
    bool m_Pending = false;
    void* m_UserData = nullptr;
    // A user sound's callback, its sample format and how many frames it has filled.
    FMOD_SOUND_PCMREADCALLBACK m_UserRead = nullptr;
    FMOD_SOUND_FORMAT m_UserFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
    unsigned int m_UserFilled = 0;
    std::vector<unsigned char> m_UserPiece;
    int m_Playing = 0; // channels playing it; release stops them first
};
} // namespace skit
