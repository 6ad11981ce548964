/*
 * Implements one voice of the mixer: its settings, its 3D gain, pan and Doppler, and its mixing
 * into an output block. Control calls take the system's lock and mostly just store values, which
 * Mix reads at the next block. Start enters the voice in its group's and the system's lists and
 * Finish takes it out again, so the two must stay paired. For each block Mix trims the range to
 * the scheduled delays, derives a step from frequency, pitch and Doppler, then pulls the DSP,
 * renders the sound, or merely moves the position on when the voice is not heard.
 */
#include "Platform/SoundKitLinux/Channel.h"

#include "Platform/SoundKitLinux/CallObserver.h"
#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/Sound.h"
#include "Platform/SoundKitLinux/System.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace skit
{
namespace
{
// In metres per second; Doppler scales it by the system's distance factor into world units.
constexpr float kSpeedOfSound = 340.0f;

float Dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

FMOD_VECTOR Sub(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

FMOD_VECTOR Cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool Finite(float v)
{
    return std::isfinite(v);
}
} // namespace

// Every call below: the lock, then FMOD_ERR_INVALID_HANDLE for a channel without a voice, then the observer.
#define SKIT_CHANNEL_CALL                                                                                    \
    std::lock_guard lock(m_System->Lock());                                                                  \
    if (!m_Active)                                                                                           \
        return FMOD_ERR_INVALID_HANDLE;                                                                      \
    if (FMOD_RESULT observed = ObserveCall("Channel", __func__); observed != FMOD_OK)                        \
    return observed

// Assigning a fresh Channel first clears the delays, callback and 3D settings of the previous
// voice. A voice still playing must be finished before this, since the reset forgets its group and
// its old list entries would stay behind. The group must not be null; sound and dsp may each be
// null.
void Channel::Start(Sound* sound, DSP* dsp, ChannelGroup* group, bool paused)
{
    *this = Channel(m_System);
    m_Active = true;
    m_Playing = true;
    m_Sound = sound;
    m_DSP = dsp;
    m_Paused = paused;
    if (sound != nullptr)
    {
        m_Frequency = sound->m_Frequency;
        m_Volume = sound->m_Volume;
        m_Pan = sound->m_Pan;
        m_Priority = sound->m_Priority;
        m_Mode = sound->m_Mode;
        // Begins at the first heard frame, past any priming.
        m_Position = sound->m_Start;
        ++sound->m_Playing;
    }
    else
    {
        int rate = 0;
        // A voice without a sound reports the output rate as its frequency; Mix does not apply a
        // step to a DSP, so this does not change how it is heard.
        m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        m_Frequency = float(rate);
    }
    m_Group = group;
    group->m_Channels.push_back(this);
    m_System->m_PlayingVoices.push_back(this);
}

// Ends playback but leaves m_Active and m_Sound set, so the handle still answers, with isPlaying
// false, until stop clears m_Active. It must run once per Start, because it lowers the sound's
// count of playing voices.
void Channel::Finish()
{
    m_Playing = false;
    std::erase(m_System->m_PlayingVoices, this);
    if (m_Sound != nullptr)
        --m_Sound->m_Playing;
    if (m_Group != nullptr)
        std::erase(m_Group->m_Channels, this);
    m_Group = nullptr;
}

// Works on a channel without a voice too: it takes no lock and does not tell the observer.
FMOD_RESULT Channel::getSystemObject(System** system)
{
    *system = m_System;
    return FMOD_OK;
}

FMOD_RESULT Channel::stop()
{
    {
        // The inner scope exists to release this lock before the callback. On a channel already
        // stopped the macro returns from here, so the callback does not run a second time.
        SKIT_CHANNEL_CALL;
        // A voice that has already finished skips Finish, or the sound's count would drop twice.
        if (m_Playing)
            Finish();
        std::erase(m_System->m_Ended, this);
    }
    // The end callback runs without the lock: it may call into the kit.
    if (m_Callback != nullptr)
        m_Callback(this, FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    // Cleared only after the callback, so the callback can still query this channel.
    std::lock_guard lock(m_System->Lock());
    m_Active = false;
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    SKIT_CHANNEL_CALL;
    *isplaying = m_Playing;
    return FMOD_OK;
}

// A virtual voice is one that plays without being real: Mix moves its position on but adds nothing
// to the output.
FMOD_RESULT Channel::isVirtual(bool* isvirtual)
{
    SKIT_CHANNEL_CALL;
    *isvirtual = m_Playing && !m_Real;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    SKIT_CHANNEL_CALL;
    m_Paused = paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    SKIT_CHANNEL_CALL;
    *paused = m_Paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    SKIT_CHANNEL_CALL;
    // Infinities and NaN are refused rather than clamped, as a NaN would pass through std::clamp
    // unchanged; finite values are limited, so 1.5 becomes 1.
    if (!Finite(volume))
        return FMOD_ERR_INVALID_PARAM;
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    SKIT_CHANNEL_CALL;
    *volume = m_Volume;
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    SKIT_CHANNEL_CALL;
    if (!Finite(frequency))
        return FMOD_ERR_INVALID_PARAM;
    // Playing backwards is not offered; 0 holds the voice where it is.
    m_Frequency = std::clamp(frequency, 0.0f, 1000000.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    SKIT_CHANNEL_CALL;
    *frequency = m_Frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPan(float pan)
{
    SKIT_CHANNEL_CALL;
    if (!Finite(pan))
        return FMOD_ERR_INVALID_PARAM;
    m_Pan = std::clamp(pan, -1.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPan(float* pan)
{
    SKIT_CHANNEL_CALL;
    *pan = m_Pan;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute)
{
    SKIT_CHANNEL_CALL;
    m_Mute = mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* mute)
{
    SKIT_CHANNEL_CALL;
    *mute = m_Mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int priority)
{
    SKIT_CHANNEL_CALL;
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    m_Priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* priority)
{
    SKIT_CHANNEL_CALL;
    *priority = m_Priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    SKIT_CHANNEL_CALL;
    // The type indexes m_Delay, so the range test has to come before any use.
    if (delaytype < 0 || delaytype >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    // Joins the halves into one 64-bit number: high 1 and low 5 give 4294967301. Mix reads
    // FMOD_DELAYTYPE_END_MS the same way, so a plain millisecond count goes in the low half with a
    // high half of 0. A stored 0 switches a delay off.
    m_Delay[delaytype] = (static_cast<unsigned long long>(delayhi) << 32) | delaylo;
    return FMOD_OK;
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    SKIT_CHANNEL_CALL;
    if (delaytype < 0 || delaytype >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    if (delayhi != nullptr)
        *delayhi = static_cast<unsigned int>(m_Delay[delaytype] >> 32);
    if (delaylo != nullptr)
        *delaylo = static_cast<unsigned int>(m_Delay[delaytype]);
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT postype)
{
    SKIT_CHANNEL_CALL;
    // A DSP voice has no position to move, so the call succeeds without effect.
    if (m_Sound == nullptr)
        return m_DSP != nullptr ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
    if (postype != FMOD_TIMEUNIT_PCM && postype != FMOD_TIMEUNIT_MS && postype != FMOD_TIMEUNIT_PCMBYTES)
        return FMOD_ERR_INVALID_PARAM;
    unsigned int frame = m_Sound->ToPCM(position, postype);
    // Tested in frames after the conversion; the last accepted frame is m_Length - 1.
    if (frame >= m_Sound->m_Length)
        return FMOD_ERR_INVALID_POSITION;
    // A position inside an AAC sound's priming is its first heard frame: the priming is never played.
    m_Position = std::max(frame, m_Sound->m_Start);
    return FMOD_OK;
}

// The fraction that rendering keeps for interpolation is cut off. A voice without a sound reads 0
// in any unit, including units refused for a sound.
FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype)
{
    SKIT_CHANNEL_CALL;
    if (m_Sound == nullptr)
    {
        *position = 0;
        return FMOD_OK;
    }
    if (postype != FMOD_TIMEUNIT_PCM && postype != FMOD_TIMEUNIT_MS && postype != FMOD_TIMEUNIT_PCMBYTES)
        return FMOD_ERR_INVALID_PARAM;
    *position = m_Sound->FromPCM(static_cast<unsigned int>(m_Position), postype);
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    SKIT_CHANNEL_CALL;
    m_Mode = MergeMode(m_Mode, mode);
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    SKIT_CHANNEL_CALL;
    *mode = m_Mode;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    SKIT_CHANNEL_CALL;
    if (group == nullptr)
        group = m_System->m_Master;
    // A finished voice has no group and is in no list; adding it here would leave an entry that
    // Finish has already passed by.
    if (m_Playing)
    {
        std::erase(m_Group->m_Channels, this);
        group->m_Channels.push_back(this);
        m_Group = group;
    }
    return FMOD_OK;
}

// Gives null once the voice has finished, since Finish clears the group.
FMOD_RESULT Channel::getChannelGroup(ChannelGroup** group)
{
    SKIT_CHANNEL_CALL;
    *group = m_Group;
    return FMOD_OK;
}

FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    SKIT_CHANNEL_CALL;
    m_Callback = callback;
    return FMOD_OK;
}

FMOD_RESULT Channel::setUserData(void* userdata)
{
    SKIT_CHANNEL_CALL;
    m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userdata)
{
    SKIT_CHANNEL_CALL;
    *userdata = m_UserData;
    return FMOD_OK;
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    SKIT_CHANNEL_CALL;
    *sound = m_Sound;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    SKIT_CHANNEL_CALL;
    // The getter has no such test and also answers for a 2D voice. A null pos or vel leaves that
    // attribute as it was.
    if ((m_Mode & FMOD_3D) == 0)
        return FMOD_ERR_NEEDS3D;
    if (pos != nullptr)
        m_Pos = *pos;
    if (vel != nullptr)
        m_Vel = *vel;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel)
{
    SKIT_CHANNEL_CALL;
    if (pos != nullptr)
        *pos = m_Pos;
    if (vel != nullptr)
        *vel = m_Vel;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    SKIT_CHANNEL_CALL;
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    m_ConeOrientation = *orientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    SKIT_CHANNEL_CALL;
    // The inside angle is set first because it is the lower bound of the outside one: 90 and 60
    // are stored as 90 and 90.
    m_ConeInside = std::clamp(insideconeangle, 0.0f, 360.0f);
    m_ConeOutside = std::clamp(outsideconeangle, m_ConeInside, 360.0f);
    m_ConeOutsideVolume = std::clamp(outsidevolume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    SKIT_CHANNEL_CALL;
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DDopplerLevel(float* level)
{
    SKIT_CHANNEL_CALL;
    *level = m_DopplerLevel;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    SKIT_CHANNEL_CALL;
    // Keeps 0 <= minimum <= maximum, which DistanceAttenuation relies on: 5 and 2 are stored as 5
    // and 5. Written as comparisons, this also turns a NaN minimum into 0.
    m_MinDistance = mindistance > 0.0f ? mindistance : 0.0f;
    m_MaxDistance = maxdistance > m_MinDistance ? maxdistance : m_MinDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    SKIT_CHANNEL_CALL;
    *mindistance = m_MinDistance;
    *maxdistance = m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    SKIT_CHANNEL_CALL;
    m_PanLevel = std::clamp(level, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DPanLevel(float* level)
{
    SKIT_CHANNEL_CALL;
    *level = m_PanLevel;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    SKIT_CHANNEL_CALL;
    m_Spread = std::clamp(angle, 0.0f, 360.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DSpread(float* angle)
{
    SKIT_CHANNEL_CALL;
    *angle = m_Spread;
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    SKIT_CHANNEL_CALL;
    if (prop == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    m_Reverb = *prop;
    return FMOD_OK;
}

FMOD_RESULT Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    SKIT_CHANNEL_CALL;
    if (prop == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *prop = m_Reverb;
    return FMOD_OK;
}

#undef SKIT_CHANNEL_CALL

float Channel::ListenerDistance() const
{
    FMOD_VECTOR d = Sub(m_Pos, m_System->m_ListenerPos);
    return std::sqrt(Dot(d, d));
}

// Inverse-distance rolloff, unless a rolloff value has been set for the voice, which then replaces
// it. With minimum 1, maximum 10 and scale 1, distance 4 gives 1 / (1 + 3) = 0.25, and distance 50
// is held at 10 and gives 0.1.
float Channel::DistanceAttenuation() const
{
    if (m_HasRolloff)
        return m_Rolloff;
    float distance = std::min(ListenerDistance(), m_MaxDistance);
    // Within the minimum distance the voice is at full level. A minimum of 0 has no usable ratio:
    // a distance above 0 is silent, and 0 itself is full level.
    if (distance <= m_MinDistance || m_MinDistance <= 0.0f)
        return m_MinDistance <= 0.0f && distance > 0.0f ? 0.0f : 1.0f;
    return m_MinDistance / (m_MinDistance + m_System->m_RolloffScale * (distance - m_MinDistance));
}

// An attenuation of 0.25 at pan level 0.5 gives (0.25 - 1) * 0.5 + 1 = 0.625.
float Channel::SpatialGain() const
{
    if ((m_Mode & FMOD_3D) == 0)
        return 1.0f;
    // The pan level blends the voice from 2D to 3D: attenuation too, so a 3D sound at level 0 is heard as
    // a 2D one wherever it is.
    return (DistanceAttenuation() - 1.0f) * m_PanLevel + 1.0f;
}

float Channel::SpatialPan() const
{
    float distance = ListenerDistance();
    // No direction exists at the listener's own place, and the division below would be by 0; the
    // voice is centred instead.
    if (distance <= 0.0f)
        return 0.0f;
    // With up (0,1,0) and forward (0,0,1) this gives (1,0,0). Parallel vectors give length 0,
    // which is centred as well.
    FMOD_VECTOR right = Cross(m_System->m_ListenerUp, m_System->m_ListenerForward);
    float length = std::sqrt(Dot(right, right));
    if (length <= 0.0f)
        return 0.0f;
    // The cosine of the angle between the voice's direction and the listener's right: 1 fully
    // right, 0 ahead or behind, -1 fully left. A cosine of 0.5 with a spread of 90 degrees becomes
    // a pan of 0.25.
    float side = Dot(Sub(m_Pos, m_System->m_ListenerPos), right) / (distance * length);
    // A wider spread pulls the voice towards both sides; 180 degrees centres it, 360 mirrors it.
    return std::clamp(side * (1.0f - m_Spread / 180.0f), -1.0f, 1.0f);
}

float Channel::Doppler() const
{
    if ((m_Mode & FMOD_3D) == 0 || m_DopplerLevel <= 0.0f || m_System->m_DopplerScale <= 0.0f)
        return 1.0f;
    float distance = ListenerDistance();
    if (distance <= 0.0f)
        return 1.0f;
    // Points from the listener to the voice, so a positive source speed means moving away (lower
    // pitch) and a positive listener speed means moving closer (higher pitch).
    FMOD_VECTOR dir = Sub(m_Pos, m_System->m_ListenerPos);
    float c = kSpeedOfSound * m_System->m_DistanceFactor;
    float source = Dot(m_Vel, dir) / distance;
    float listener = Dot(m_System->m_ListenerVel, dir) / distance;
    // A source nearing at 34 with c = 340 gives 340 / 306, about 1.11. The floor keeps the divisor
    // positive when the source nears at the speed of sound or faster.
    float shift = (c + listener) / std::max(c + source, 0.01f * c);
    // Scales only the departure from 1: a level of 2 turns 1.11 into 1.22.
    float scaled = 1.0f + (shift - 1.0f) * m_DopplerLevel * m_System->m_DopplerScale;
    // The lower limit keeps the factor positive whatever the scaling made of it, so Doppler cannot
    // turn the step backwards.
    return std::clamp(scaled, 0.01f, 10.0f);
}

// Unlike Gains, this counts the group's gain and the mute.
float Channel::Audibility() const
{
    float groupGain = m_Group != nullptr ? m_Group->EffectiveAudibilityGain() : 1.0f;
    return m_Mute ? 0.0f : m_Volume * SpatialGain() * groupGain;
}

// Fills one row of the mix matrix: how strongly one source channel goes to each output. Mute and
// group gain are not part of it.
void Channel::Gains(int channels, int sourceChannel, int sourceChannels, float* gains) const
{
    std::fill(gains, gains + channels, 0.0f);
    float volume = m_Volume * SpatialGain();
    if (channels == 1)
    {
        // Dividing by the channel count makes the mono output an average, so a stereo sound does
        // not come out twice as loud.
        gains[0] = volume / float(sourceChannels);
        return;
    }
    float pan = m_Pan;
    // The pan level mixes the set pan with the position's: level 0.5, pan 0 and a spatial pan of 1
    // give 0.5.
    if ((m_Mode & FMOD_3D) != 0)
        pan = (1.0f - m_PanLevel) * m_Pan + m_PanLevel * SpatialPan();
    // Balance law: the side panned towards stays at full level, the other falls to 0.
    float left = pan <= 0.0f ? 1.0f : 1.0f - pan;
    // A pan of 0.5 gives left 0.5 and right 1. In a sound of several channels only the first two
    // are balanced, each into its own output; later ones go straight to the output of the same
    // number, or nowhere if there is none.
    float right = pan >= 0.0f ? 1.0f : 1.0f + pan;
    if (sourceChannels == 1)
    {
        gains[0] = volume * left;
        gains[1] = volume * right;
    }
    else if (sourceChannel < 2)
        gains[sourceChannel] = volume * (sourceChannel == 0 ? left : right);
    else if (sourceChannel < channels)
        gains[sourceChannel] = volume;
}

// True when m_Position is a frame that can be read, after wrapping it if the voice loops. False
// means the sound has run out.
bool Channel::WrapOrEnd()
{
    const Sound& sound = *m_Sound;
    bool loops = (m_Mode & FMOD_LOOP_NORMAL) != 0;
    // The loop end is the last frame played, hence the + 1, held to the sound's length.
    unsigned int end = loops ? std::min(sound.m_LoopEnd + 1, sound.m_Length) : sound.m_Length;
    if (m_Position < end)
        return true;
    // An empty loop range ends the voice; fmod below would otherwise divide by 0.
    if (!loops || end <= sound.m_LoopStart)
        return false;
    // The remainder keeps the overshoot and its fraction, even across several rounds: with a loop
    // from 100 to 199, position 350.5 becomes 100 + 50.5 = 150.5.
    m_Position =
        sound.m_LoopStart + std::fmod(m_Position - sound.m_LoopStart, double(end - sound.m_LoopStart));
    return true;
}

// Adds output frames from up to to onto what out already holds and returns the frame it stopped
// at; less than to means the sound ended. Gains are worked out once, so they stay constant through
// the block.
unsigned int Channel::Render(float* out, unsigned int from, unsigned int to, int channels, double step)
{
    const Sound& sound = *m_Sound;
    int sourceChannels = sound.m_Channels;
    float gains[8][8];
    // The matrix holds 8 by 8 gains: source channels after the eighth are skipped, and channels
    // must not exceed 8.
    for (int c = 0; c < sourceChannels && c < 8; ++c)
        Gains(channels, c, sourceChannels, gains[c]);
    bool loops = (m_Mode & FMOD_LOOP_NORMAL) != 0;
    if (sourceChannels == 1 && channels == 2)
        return RenderMonoToStereo(out, from, to, step, gains[0][0], gains[0][1]);
    unsigned int i = from;
    for (; i < to; ++i)
    {
        if (!WrapOrEnd())
            break;
        auto frame = static_cast<unsigned int>(m_Position);
        float frac = float(m_Position - frame);
        // The neighbour for interpolation: position 10.25 mixes 0.75 of frame 10 with 0.25 of
        // frame 11. At the loop end it is the loop's first frame, so the seam is smooth; at the
        // end of a sound that does not loop, silence stands in.
        unsigned int next = frame + 1;
        if (loops && next > sound.m_LoopEnd)
            next = sound.m_LoopStart;
        float* target = out + size_t(i) * channels;
        for (int c = 0; c < sourceChannels && c < 8; ++c)
        {
            float a = sound.Sample(frame, c);
            float b = next < sound.m_Length ? sound.Sample(next, c) : 0.0f;
            float value = frac == 0.0f ? a : a + (b - a) * frac;
            for (int o = 0; o < channels; ++o)
                target[o] += gains[c][o] * value;
        }
        m_Position += step;
    }
    return i;
}

// The common case (a mono sound into stereo) in one tight loop: the same arithmetic as the general one.
unsigned int Channel::RenderMonoToStereo(float* out, unsigned int from, unsigned int to, double step,
                                         float left, float right)
{
    const Sound& sound = *m_Sound;
    const float* data = sound.m_Data;
    const unsigned int length = sound.m_Length;
    const bool loops = (m_Mode & FMOD_LOOP_NORMAL) != 0;
    const unsigned int end = loops ? std::min(sound.m_LoopEnd + 1, length) : length;
    const unsigned int loopStart = sound.m_LoopStart;
    // A local copy, which must be written back after the loop or the next block would repeat this
    // one.
    double position = m_Position;
    unsigned int i = from;
    for (; i < to; ++i)
    {
        if (position >= end)
        {
            if (!loops || end <= loopStart)
                break;
            // The same wrap as WrapOrEnd; a change to the loop rules has to be made in both.
            position = loopStart + std::fmod(position - loopStart, double(end - loopStart));
        }
        auto frame = static_cast<unsigned int>(position);
        float frac = float(position - frame);
        unsigned int next = loops && frame + 1 >= end ? loopStart : frame + 1;
        float a = data[frame];
        float b = next < length ? data[next] : 0.0f;
        float value = a + (b - a) * frac;
        out[2 * i] += left * value;
        out[2 * i + 1] += right * value;
        position += step;
    }
    m_Position = position;
    return i;
}

// The frame count of the sound this block's rendering may read (the interpolated frame after the last one
// included); the whole sound when the block reaches its loop end.
unsigned int Channel::FramesReached(unsigned int frames, double step) const
{
    const Sound& sound = *m_Sound;
    // The 2 covers the interpolated neighbour and the rounding down: from 100.5, 512 frames at
    // step 1 reach 614, while the last frame read is 612.
    double reach = m_Position + double(frames) * step + 2.0;
    bool loops = (m_Mode & FMOD_LOOP_NORMAL) != 0;
    if (reach >= double(sound.m_Length) || (loops && reach > double(sound.m_LoopEnd)))
        return sound.m_Length;
    return static_cast<unsigned int>(reach);
}

// Moves on without wrapping, so the caller must follow with WrapOrEnd.
void Channel::Advance(unsigned int frames, double step)
{
    m_Position += step * frames;
}

// Mixes one block that begins at clock. The delays cut it to the output frames from up to to,
// where only that part is heard and counted.
void Channel::Mix(float* out, unsigned int frames, int channels, unsigned long long clock, float groupPitch)
{
    if (!m_Playing || m_Paused)
        return;
    unsigned long long blockEnd = clock + frames;
    unsigned int from = 0;
    unsigned int to = frames;
    unsigned long long start = m_Delay[FMOD_DELAYTYPE_DSPCLOCK_START];
    if (start > clock)
    {
        if (start >= blockEnd)
            return;
        // With clock 1000, 512 frames and a start at 1200, the voice enters at frame 200; a start
        // at 1512 or later leaves the block untouched.
        from = static_cast<unsigned int>(start - clock);
    }
    unsigned long long end = m_Delay[FMOD_DELAYTYPE_DSPCLOCK_END];
    bool ending = end != 0 && end < blockEnd;
    // An end that falls before the voice's entry gives an empty range, and the voice still ends
    // below.
    if (ending)
        to = end > clock + from ? static_cast<unsigned int>(end - clock) : from;
    unsigned long long pause = m_Delay[FMOD_DELAYTYPE_DSPCLOCK_PAUSE];
    // Compared with the range already cut by the end, so a pause counts only if it comes first. It
    // then cancels the ending for this block; the end delay stays stored and applies once the
    // voice resumes.
    bool pausing = pause != 0 && pause < clock + to;
    if (pausing)
    {
        to = pause > clock + from ? static_cast<unsigned int>(pause - clock) : from;
        ending = false;
    }
    int rate = m_System->m_Rate;
    // Source frames per output frame: a 22050 Hz sound at an output rate of 44100 advances by 0.5.
    double step = double(m_Frequency) * groupPitch * Doppler() / double(rate > 0 ? rate : 1);
    bool finished = false;
    if (m_DSP != nullptr)
    {
        if (m_Real && !m_Mute)
        {
            // The DSP is asked for the whole block even when only part is used, so source and out
            // share their indices. Only the volume is applied to it: no pan and no 3D gain.
            const float* source = m_DSP->Pull(m_System->m_Tick, frames, channels);
            for (size_t i = size_t(from) * channels; i < size_t(to) * channels; ++i)
                out[i] += source[i] * m_Volume;
        }
    }
    else if (m_Real && !m_Mute)
    {
        // A sound fed by a user callback is filled just far enough before Render reads it.
        if (m_Sound->m_UserRead != nullptr && m_Sound->m_UserFilled < m_Sound->m_Length)
            m_Sound->FillUserUpTo(FramesReached(to - from, step));
        finished = Render(out, from, to, channels, step) < to;
    }
    else
    {
        // An unheard voice keeps its time, so it comes back at the right place and still ends when
        // its sound does.
        Advance(to - from, step);
        finished = !WrapOrEnd();
    }
    // Counts output frames actually covered, so waiting for the start and time spent paused do not
    // use up the END_MS limit.
    m_PlayedFrames += to - from;
    unsigned long long endMs = m_Delay[FMOD_DELAYTYPE_END_MS];
    // Multiplied out to stay in whole numbers: 500 ms at 48000 Hz is reached at 24000 frames. The
    // test follows the mixing, so the voice ends at a block's edge.
    if (endMs != 0 && m_PlayedFrames * 1000ull >= endMs * static_cast<unsigned long long>(rate))
        finished = true;
    if (pausing)
    {
        m_Paused = true;
        // Cleared so that the voice does not pause again in the first block after it resumes.
        m_Delay[FMOD_DELAYTYPE_DSPCLOCK_PAUSE] = 0;
    }
    if (finished || ending)
        m_System->EndChannel(this);
}
} // namespace skit
