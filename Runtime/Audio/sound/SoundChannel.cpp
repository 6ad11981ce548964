/*
 * Stands between the engine and a kit voice that may not exist yet. The setters store a value in
 * m_Buffer and call Buffer, which marks it for ParameterBuffer::Apply or, once SetFMODChannel has
 * supplied a kit channel, clears the mark because the setter sends the value itself. m_Sent
 * separately records which values the kit is known to hold, so repeats can be skipped. When the
 * voice ends, FMODChannelCallback deletes the wrapper, and the destructor tells the owner, leaves
 * the manager's and sound's lists and nulls the weak data through which SoundChannel handles find
 * it.
 */
#include "Runtime/Audio/sound/SoundChannel.h"

#include "Platform/SoundKitLinux/Channel.h"
#include "Runtime/Audio/AudioCheck.h"
#include "Runtime/Audio/sound/SoundGuards.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Services/CRC32.h"

#include <algorithm>
#include <cstring>

using namespace skit;

// Takes either a kit call or a result already in hand, as SetPositionPCM and UpdateVolume pass.
#define CHANNEL_CHECK(call) AUDIO_CHECK_IN("Runtime/Audio/sound/SoundChannel", call)

namespace
{
// Hashed into the user data tag as well as stored beside it, so editing this text changes the tag.
const char kChannelTypeText[] =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";

// Exact comparison on purpose: the smallest movement must reach the kit. A NaN component never
// equals itself, so such a vector is never skipped as unchanged.
bool Same(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(const FMOD_REVERB_CHANNELPROPERTIES& a, const FMOD_REVERB_CHANNELPROPERTIES& b)
{
    return a.Direct == b.Direct && a.Room == b.Room && a.Flags == b.Flags &&
           a.ConnectionPoint == b.ConnectionPoint;
}
} // namespace

// Identifies user data that belongs to a SoundChannelInstance. The constructor writes it and the
// end callback compares it before casting the owner pointer. The hash is computed on the first
// call and kept.
uint32_t SoundChannelInstance::UserDataTag()
{
    static const uint32_t tag =
        CRC32Finish(CRC32Update(CRC32Begin(), kChannelTypeText, std::strlen(kChannelTypeText)));
    return tag;
}

// Sends the marked values and clears their marks, so a second call without new buffering does
// nothing. The order of the blocks is part of the behaviour: where two kit calls affect the same
// state, the later one wins.
void SoundChannelInstance::ParameterBuffer::Apply(Channel* channel)
{
    CheckIsMainThread("void SoundChannelInstance::ParameterBuffer::Apply(FMOD::Channel *)");
    // kAnything is the summary bit that Buffer sets with every mark, so one test covers both bit
    // sets. A mark made without it would not be sent.
    if ((bits & kAnything) == 0)
        return;
    bits &= ~kAnything;
    // Reports whether the bit was marked and clears it in the same step, before the kit call is
    // made.
    auto take = [](uint16_t& set, uint16_t bit)
    {
        bool marked = (set & bit) != 0;
        set &= ~bit;
        return marked;
    };
    if (take(bits, kMute))
        CHANNEL_CHECK(channel->setMute(mute));
    if (take(bits3D, kCallback))
        CHANNEL_CHECK(channel->setCallback(callback));
    if (take(bits, kLoop))
        channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    if (take(bits, kPositionPCM))
        CHANNEL_CHECK(channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM));
    if (take(bits, kPositionMS))
        CHANNEL_CHECK(channel->setPosition(position_ms, FMOD_TIMEUNIT_MS));
    if (take(bits3D, kGroup))
        CHANNEL_CHECK(channel->setChannelGroup(group));
    if (take(bits, kPriority))
        CHANNEL_CHECK(channel->setPriority(priority));
    if (take(bits, kReverb))
        CHANNEL_CHECK(channel->setReverbProperties(&reverbproperties));
    // The end-in-milliseconds delay (type 0) is kept but never applied.
    for (int type = FMOD_DELAYTYPE_DSPCLOCK_START; type <= FMOD_DELAYTYPE_DSPCLOCK_PAUSE; ++type)
    {
        // Each delay type owns two bits, one for each half of its 64-bit clock value: type 1 gives
        // 0x02 | 0x20 = 0x22 and type 3 gives 0x08 | 0x80 = 0x88. The pairs fill bits 0 to 7, just
        // below kPan at bit 8.
        uint16_t both = uint16_t((1u << type) | (1u << (4 + type)));
        if ((bits & both) == 0)
            continue;
        bits &= ~both;
        CHANNEL_CHECK(channel->setDelay(FMOD_DELAYTYPE(type), delayhi[type], delaylo[type]));
    }
    if (take(bits, kPan))
        CHANNEL_CHECK(channel->setPan(pan));
    // The position mark alone decides this call, and both vectors go out together. A position set
    // without a velocity is sent with whatever velocity the buffer holds.
    if ((bits3D & kPos) != 0)
    {
        // A velocity without a position is dropped with it.
        bits3D &= ~(kPos | kVel);
        CHANNEL_CHECK(channel->set3DAttributes(&pos, &vel));
    }
    if (take(bits3D, kOrientation))
        CHANNEL_CHECK(channel->set3DConeOrientation(&orientation));
    // kCone spans three bits, one per cone value; any of them sends all three, since the kit takes
    // them in one call. kMinMax below works the same way with two bits.
    if ((bits3D & kCone) != 0)
    {
        bits3D &= ~kCone;
        CHANNEL_CHECK(channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume));
    }
    if (take(bits3D, kDoppler))
        CHANNEL_CHECK(channel->set3DDopplerLevel(dopplerlevel));
    if ((bits3D & kMinMax) != 0)
    {
        bits3D &= ~kMinMax;
        CHANNEL_CHECK(channel->set3DMinMaxDistance(minDist, maxDist));
    }
    if (take(bits3D, kPanLevel))
        CHANNEL_CHECK(channel->set3DPanLevel(panlevel));
    if (take(bits3D, kSpread))
        CHANNEL_CHECK(channel->set3DSpread(spread));
}

// m_UserData holds the wrapper's own address and the kit is later given a pointer to it, so a
// wrapper must stay where it was allocated. The new weak data carries the wrapper's own reference,
// which the destructor gives back.
SoundChannelInstance::SoundChannelInstance(SoundHandle sound, bool paused)
    : m_Paused(paused), m_UserData{UserDataTag(), this, kChannelTypeText}, m_Sound(std::move(sound)),
      m_Data(new SoundWeakData<SoundChannelInstance>())
{
    CheckIsMainThread("SoundChannelInstance::SoundChannelInstance(SoundHandle, bool)");
    m_Data->pointer = this;
    if (SoundManager* manager = GetSoundManager())
        manager->m_Channels.push_back(this);
}

SoundChannelInstance::~SoundChannelInstance()
{
    CheckIsMainThread("virtual SoundChannelInstance::~SoundChannelInstance()");
    if (SoundChannelOwner* owner = m_Owner)
    {
        // Cleared before the call so that the owner already sees the link as gone. The weak
        // pointer is still set at this point, so handles still reach the wrapper during the
        // notification.
        m_Owner = nullptr;
        owner->OnSoundChannelEnded(this);
    }
    if (SoundManager* manager = GetSoundManager())
        std::erase(manager->m_Channels, this);
    // The sound's instance is reached through m_Sound, so both of its lists must drop this wrapper
    // before the handle is released below.
    if (SoundHandle::Instance* instance = m_Sound.Get())
    {
        std::erase(instance->m_Channels, this);
        std::erase(instance->m_Waiting, this);
    }
    // Nulled before the reference is given back: handles that outlive the wrapper keep the data
    // block alive and must read null from it.
    m_Data->pointer = nullptr;
    m_Data->Release();
    m_Sound.Release();
}

// Records that the given values have just been stored in m_Buffer. Callers store first, then call
// this, then send the value themselves if the wrapper is real.
void SoundChannelInstance::Buffer(uint16_t bit3D, uint16_t bit)
{
    if (Real())
    {
        // The caller is about to send the newer value, so an older mark must not survive. For
        // example, a new seek cancels a position still waiting for its retry in Update.
        m_Buffer.bits3D &= ~bit3D;
        m_Buffer.bits &= ~bit;
        return;
    }
    m_Buffer.bits3D |= bit3D;
    m_Buffer.bits |= bit | ParameterBuffer::kAnything;
}

void SoundChannelInstance::SetFMODChannel(Channel* channel)
{
    CheckIsMainThread("void SoundChannelInstance::SetFMODChannel(FMOD::Channel *)");
    m_FMODChannel = channel;
    // Nothing is known about what a new channel holds, so the first direct call for each value
    // must go through even if the value is unchanged.
    m_Sent = 0;
    if (channel == nullptr)
        return;
    // User data goes in before the callback, so the callback can find the wrapper from its first
    // call. The base frequency must be read before the buffered parameters are applied, because
    // UpdatePitch multiplies by it.
    CHANNEL_CHECK(channel->setUserData(&m_UserData));
    CHANNEL_CHECK(channel->setCallback(FMODChannelCallback));
    CHANNEL_CHECK(channel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

// The pause state goes last, so a channel that was handed over paused starts only after its other
// values are in place.
void SoundChannelInstance::ApplyBufferedParameters()
{
    CheckIsMainThread("void SoundChannelInstance::ApplyBufferedParameters()");
    if (!Real())
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

// Answers from the buffer in both states and never asks the kit, so it returns what was last set
// through setDelay, or zeros. An invalid type leaves both outputs untouched.
FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo)
{
    CheckIsMainThread(
        "FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE, unsigned int *, unsigned int *)");
    if (type < 0 || type >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    *hi = m_Buffer.delayhi[type];
    *lo = m_Buffer.delaylo[type];
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::isPlaying(bool* playing)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::isPlaying(bool *)");
    // A wrapper still waiting for its kit channel reports not playing with FMOD_OK, so a caller
    // cannot tell loading from ended by this call alone.
    if (!Real())
    {
        *playing = false;
        return FMOD_OK;
    }
    return m_FMODChannel->isPlaying(playing);
}

FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    CheckIsMainThread(
        "FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR *, const FMOD_VECTOR *)");
    // A null vector counts as unchanged. The test has to come before the buffer is overwritten,
    // and it applies only to a real wrapper: a virtual one must mark even a value equal to the
    // buffer's default, or Apply would not send it.
    if (Real() && KitHolds(kSentAttributes) && (pos == nullptr || Same(*pos, m_Buffer.pos)) &&
        (vel == nullptr || Same(*vel, m_Buffer.vel)))
        return FMOD_OK;
    uint16_t bits = 0;
    if (pos != nullptr)
    {
        m_Buffer.pos = *pos;
        bits |= ParameterBuffer::kPos;
    }
    if (vel != nullptr)
    {
        m_Buffer.vel = *vel;
        bits |= ParameterBuffer::kVel;
    }
    Buffer(bits, 0);
    if (!Real())
        return FMOD_OK;
    FMOD_RESULT result = m_FMODChannel->set3DAttributes(pos, vel);
    // Only a call with both vectors leaves the kit holding exactly what the buffer has.
    return pos != nullptr && vel != nullptr ? Sent(kSentAttributes, result) : result;
}

FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float level)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float)");
    m_Buffer.dopplerlevel = level;
    Buffer(ParameterBuffer::kDoppler, 0);
    return Real() ? m_FMODChannel->set3DDopplerLevel(level) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float min, float max)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)");
    m_Buffer.minDist = min;
    m_Buffer.maxDist = max;
    Buffer(ParameterBuffer::kMinMax, 0);
    if (!Real())
        return FMOD_OK;
    // The buffer keeps the values as given; only the kit's copy is put in order. A minimum of -1
    // with a maximum of 0.5 is sent as 0 and 0.5, and 5 with 2 is sent as 5 and 5.
    float minDist = min > 0.0f ? min : 0.0f;
    float maxDist = max > minDist ? max : minDist;
    return m_FMODChannel->set3DMinMaxDistance(minDist, maxDist);
}

FMOD_RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::set3DPanLevel(float)");
    // Compares the values as requested, not as clamped. Asking for 1.5 twice sends 1.0 once, while
    // 1.5 followed by 1.0 sends 1.0 twice.
    if (Real() && KitHolds(kSentPanLevel) && level == m_Buffer.panlevel)
        return FMOD_OK;
    m_Buffer.panlevel = level;
    Buffer(ParameterBuffer::kPanLevel, 0);
    return Real() ? Sent(kSentPanLevel, m_FMODChannel->set3DPanLevel(std::clamp(level, 0.0f, 1.0f)))
                  : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::set3DSpread(float degrees)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::set3DSpread(float)");
    if (Real() && KitHolds(kSentSpread) && degrees == m_Buffer.spread)
        return FMOD_OK;
    m_Buffer.spread = degrees;
    Buffer(ParameterBuffer::kSpread, 0);
    return Real() ? Sent(kSentSpread, m_FMODChannel->set3DSpread(std::clamp(degrees, 0.0f, 360.0f)))
                  : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setChannelGroup(ChannelGroup* group)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup *)");
    // Only the pointer is kept, so on a virtual wrapper the group has to stay alive until the
    // buffer is applied.
    m_Buffer.group = group;
    Buffer(ParameterBuffer::kGroup, 0);
    return Real() ? m_FMODChannel->setChannelGroup(group) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo)
{
    CheckIsMainThread(
        "FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE, unsigned int, unsigned int)");
    // The type indexes the delay arrays and is used as a shift count, so it is checked before
    // either use.
    if (type < 0 || type >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    m_Buffer.delayhi[type] = hi;
    m_Buffer.delaylo[type] = lo;
    Buffer(0, uint16_t((1u << type) | (1u << (4 + type))));
    return Real() ? m_FMODChannel->setDelay(type, hi, lo) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setMute(bool mute)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setMute(bool)");
    m_Buffer.mute = mute;
    Buffer(0, ParameterBuffer::kMute);
    return Real() ? m_FMODChannel->setMute(mute) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setPan(float pan)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setPan(float)");
    if (Real() && KitHolds(kSentPan) && pan == m_Buffer.pan)
        return FMOD_OK;
    m_Buffer.pan = pan;
    Buffer(0, ParameterBuffer::kPan);
    return Real() ? Sent(kSentPan, m_FMODChannel->setPan(pan)) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setPriority(int priority)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setPriority(int)");
    m_Buffer.priority = priority;
    Buffer(0, ParameterBuffer::kPriority);
    return Real() ? m_FMODChannel->setPriority(priority) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CheckIsMainThread(
        "FMOD_RESULT SoundChannelInstance::setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)");
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (Real() && KitHolds(kSentReverb) && Same(*properties, m_Buffer.reverbproperties))
        return FMOD_OK;
    m_Buffer.reverbproperties = *properties;
    Buffer(0, ParameterBuffer::kReverb);
    return Real() ? Sent(kSentReverb, m_FMODChannel->setReverbProperties(properties)) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CheckIsMainThread(
        "FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)");
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = m_Buffer.reverbproperties;
    // The kit keeps the properties as given, so what this wrapper last sent is what it would answer.
    if (!Real() || KitHolds(kSentReverb))
        return FMOD_OK;
    // Reached when the properties arrived through Apply, which sets no sent mark, or when the last
    // direct call failed. The kit's answer then replaces the buffered copy.
    return m_FMODChannel->getReverbProperties(properties);
}

FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int samples)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)");
    m_Buffer.position_pcm = samples;
    // Apply and Update both handle milliseconds after samples, so a leftover millisecond mark
    // would override this newer position.
    m_Buffer.bits &= ~ParameterBuffer::kPositionMS;
    Buffer(0, ParameterBuffer::kPositionPCM);
    if (!Real())
        return FMOD_OK;
    FMOD_RESULT result = m_FMODChannel->setPosition(samples, FMOD_TIMEUNIT_PCM);
    // Buffer has just cleared the mark because the wrapper is real; it is set again here so that
    // Update finds the position and retries it.
    if (result == FMOD_ERR_NOTREADY)
        m_Buffer.bits |= ParameterBuffer::kPositionPCM | ParameterBuffer::kAnything;
    else if (result != FMOD_OK)
        CHANNEL_CHECK(result);
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    CheckIsMainThread("FMOD_RESULT SoundChannelInstance::SetLoop(bool)");
    m_Buffer.loop = loop;
    Buffer(0, ParameterBuffer::kLoop);
    return Real() ? m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF) : FMOD_OK;
}

void SoundChannelInstance::UpdateVolume()
{
    CheckIsMainThread("void SoundChannelInstance::UpdateVolume()");
    // The one-shot scale counts only for one-shot voices: volume 0.8 with scale 0.5 gives 0.4, or
    // 0.8 when m_OneShot is false. The product is what gets compared and remembered, so a change
    // to either factor is noticed.
    float mixVolume = m_Volume * (m_OneShot ? m_OneShotScale : 1.0f);
    if (!Real() || (KitHolds(kSentVolume) && mixVolume == m_SentVolume))
        return;
    FMOD_RESULT result = m_FMODChannel->setVolume(mixVolume);
    CHANNEL_CHECK(result);
    // Stored even if the call failed; Sent then clears the mark, so the next UpdateVolume tries
    // again instead of trusting this number.
    m_SentVolume = mixVolume;
    Sent(kSentVolume, result);
}

void SoundChannelInstance::UpdatePitch()
{
    CheckIsMainThread("void SoundChannelInstance::UpdatePitch()");
    // Pitch is a factor on the frequency read when the channel was attached, not on the current
    // one, so repeated calls do not build up: 44100 at pitch 1.5 gives 66150 each time.
    if (Real())
        CHANNEL_CHECK(m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    CheckIsMainThread("void SoundChannelInstance::UpdatePauseState()");
    if (Real())
        CHANNEL_CHECK(m_FMODChannel->setPaused(m_Paused));
}

void SoundChannelInstance::Stop()
{
    CheckIsMainThread("void SoundChannelInstance::Stop()");
    SoundHandle::Instance* instance = m_Sound.Get();
    if (instance != nullptr &&
        std::find(instance->m_Waiting.begin(), instance->m_Waiting.end(), this) != instance->m_Waiting.end())
        m_StoppedBeforeStart = true;
    // Stopping can bring on the end callback, which deletes this wrapper, so no member may be
    // touched after this call.
    if (Real())
        CHANNEL_CHECK(m_FMODChannel->stop());
}

void SoundChannelInstance::Update()
{
    CheckIsMainThread("void SoundChannelInstance::Update()");
    if (!Real())
        return;
    // The mark is cleared only on success, so any failure is retried at the next Update, without
    // being logged.
    if ((m_Buffer.bits & ParameterBuffer::kPositionPCM) != 0 &&
        m_FMODChannel->setPosition(m_Buffer.position_pcm, FMOD_TIMEUNIT_PCM) == FMOD_OK)
        m_Buffer.bits &= ~ParameterBuffer::kPositionPCM;
    if ((m_Buffer.bits & ParameterBuffer::kPositionMS) != 0 &&
        m_FMODChannel->setPosition(m_Buffer.position_ms, FMOD_TIMEUNIT_MS) == FMOD_OK)
        m_Buffer.bits &= ~ParameterBuffer::kPositionMS;
}

// Static because the kit knows only its channel; the wrapper is recovered from the user data set
// in SetFMODChannel.
FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type,
                                                      void*, void*)
{
    CheckIsMainThread("static FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL *, "
                      "FMOD_CHANNEL_CALLBACKTYPE, void *, void *)");
    void* user = nullptr;
    CHANNEL_CHECK(channel->getUserData(&user));
    auto* userData = static_cast<SoundUserDataGeneric*>(user);
    // The tag must match before the owner pointer may be cast. User data left null by a failed
    // query, and callback types other than the end, are ignored.
    if (userData == nullptr || userData->tag != UserDataTag() || type != FMOD_CHANNEL_CALLBACKTYPE_END ||
        userData->owner == nullptr)
        return FMOD_OK;
    // The user data lies inside the wrapper, so the channel must forget it before the delete. A
    // further callback on this channel then finds null and returns.
    CHANNEL_CHECK(channel->setUserData(nullptr));
    delete static_cast<SoundChannelInstance*>(userData->owner);
    return FMOD_OK;
}

// Shares the wrapper's weak data rather than holding the wrapper, so a handle never keeps a voice
// alive. A null instance gives an empty handle.
SoundChannel::SoundChannel(SoundChannelInstance* instance)
    : m_Data(instance != nullptr ? instance->m_Data : nullptr)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundChannel::SoundChannel(const SoundChannel& other) : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    // Retaining first makes self-assignment work: a count of 1 goes to 2 and back to 1, whereas
    // releasing first would drop the last reference before it is taken again.
    if (other.m_Data != nullptr)
        other.m_Data->Retain();
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = other.m_Data;
    return *this;
}

SoundChannel::~SoundChannel()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

// The returned handle does not own the new wrapper; letting it go leaves the voice running.
SoundChannel SoundChannel::Create(SoundHandle sound, bool paused)
{
    CheckIsMainThread("static SoundChannel SoundChannel::Create(SoundHandle, bool)");
    return SoundChannel(new SoundChannelInstance(std::move(sound), paused));
}

// Null for an empty handle and for one whose wrapper has gone. Callers must check before using the
// arrow, and again after a call that can end the voice, such as Stop.
SoundChannelInstance* SoundChannel::operator->() const
{
    return m_Data != nullptr ? m_Data->pointer.load(std::memory_order_acquire) : nullptr;
}
