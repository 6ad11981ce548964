/*
 * Turns creation data into one float buffer per sound, or into a container of sub-sounds, and
 * answers the calls that query and adjust it. Fill picks the path: raw PCM is converted, encoded
 * data is decoded and copied in by TakePCM, and a user sound starts as silence that FillUserUpTo
 * replaces piece by piece. The fill functions take no lock themselves, while calls that change
 * loop points, defaults or mode hold the system's lock. A parent owns its sub-sounds, and release
 * destroys the whole family.
 */
#include "Platform/SoundKitLinux/Sound.h"

#include "Platform/SoundKitLinux/CodecDecoder.h"
#include "Platform/SoundKitLinux/Memory.h"
#include "Platform/SoundKitLinux/SoundBank.h"
#include "Platform/SoundKitLinux/System.h"
#include "Platform/SoundKitLinux/WavReader.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace skit
{
namespace
{
constexpr int kMaxSourceChannels = 8;
constexpr unsigned int kUserReadFrames = 4096;

} // namespace

// A container has no samples of its own; each sub-sound frees its buffer in its own destructor.
Sound::~Sound()
{
    for (Sound* sub : m_SubSounds)
        delete sub;
    FreeSampleMemory(m_Data);
}

// A failure partway leaves the sub-sounds made so far in m_SubSounds, where the destructor frees
// them.
FMOD_RESULT Sound::Fill(const FMOD_CREATESOUNDEXINFO& info, const void* memory)
{
    if ((m_Mode & (FMOD_OPENUSER | FMOD_OPENRAW)) == 0)
        return FillFromEncoded(static_cast<const unsigned char*>(memory), info.length, IsTracker(info));
    // These checks also protect the divisions further on: a channel count or sample size of zero
    // would make the frame size zero.
    if (info.numchannels < 1 || info.numchannels > kMaxSourceChannels || info.defaultfrequency <= 0 ||
        BytesPerSample(info.format) == 0)
        return FMOD_ERR_FORMAT;
    m_Channels = info.numchannels;
    m_Frequency = float(info.defaultfrequency);
    if (info.numsubsounds > 0)
    {
        // Only user sounds can be split this way, since each sub-sound is filled without a memory
        // block.
        if ((m_Mode & FMOD_OPENUSER) == 0 || info.numsubsounds > 1024)
            return FMOD_ERR_INVALID_PARAM;
        FMOD_CREATESOUNDEXINFO single = info;
        // Clearing the count makes each sub-sound a plain user sound and stops the recursion after
        // one level.
        single.numsubsounds = 0;
        for (int i = 0; i < info.numsubsounds; ++i)
        {
            auto* sub = new Sound(m_System, m_Mode);
            sub->m_Parent = this;
            m_SubSounds.push_back(sub);
            if (FMOD_RESULT result = sub->Fill(single, nullptr); result != FMOD_OK)
                return result;
        }
        return FMOD_OK;
    }
    if ((m_Mode & FMOD_OPENUSER) != 0)
        return FillFromUser(info);
    return FillFromPCM(memory, info.length, info.format);
}

FMOD_RESULT Sound::FillFromPCM(const void* data, unsigned int bytes, FMOD_SOUND_FORMAT format)
{
    size_t frameBytes = size_t(BytesPerSample(format)) * m_Channels;
    // Whole frames only: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames, and the
    // last 2 bytes are dropped.
    size_t frames = bytes / frameBytes;
    if (frames == 0)
        return FMOD_ERR_FORMAT;
    m_Data = static_cast<float*>(AllocSampleMemory(frames * m_Channels * sizeof(float)));
    if (m_Data == nullptr)
        return FMOD_ERR_MEMORY;
    ConvertPCM(static_cast<const unsigned char*>(data), frames * m_Channels, format, m_Data);
    m_Length = static_cast<unsigned int>(frames);
    m_LoopStart = 0;
    // The loop end is inclusive; the check for zero frames above keeps this subtraction from
    // wrapping.
    m_LoopEnd = m_Length - 1;
    return FMOD_OK;
}

// Data said to be a tracker module: by its suggested type, or by the accurate-time mode modules are opened
// with.
bool Sound::IsTracker(const FMOD_CREATESOUNDEXINFO& info) const
{
    switch (info.suggestedsoundtype)
    {
    case FMOD_SOUND_TYPE_IT:
    case FMOD_SOUND_TYPE_MOD:
    case FMOD_SOUND_TYPE_S3M:
    case FMOD_SOUND_TYPE_XM:
        return true;
    default:
        return (m_Mode & FMOD_ACCURATETIME) != 0;
    }
}

FMOD_RESULT Sound::FillFromEncoded(const unsigned char* data, unsigned int bytes, bool tracker)
{
    if (data == nullptr || bytes == 0)
        return FMOD_ERR_FORMAT;
    // Tested first, so a bank never reaches the WAV reader or the codec decoder.
    if (LooksLikeSoundBank(data, bytes))
        return FillFromBank(data, bytes);
    DecodedPCM pcm;
    // Only FMOD_ERR_UNSUPPORTED leads on to the decoder; any other error from ReadWav is final.
    FMOD_RESULT result = LooksLikeWav(data, bytes) ? ReadWav(data, bytes, pcm) : FMOD_ERR_UNSUPPORTED;
    // A WAVE of a compressed format tag, and every other container, goes to the codec decoder.
    if (result == FMOD_ERR_UNSUPPORTED)
        result = DecodeCompressed(data, bytes, tracker ? Codec::kAnyOrTracker : Codec::kAny, pcm);
    if (result != FMOD_OK)
        return result;
    return TakePCM(pcm, 0, 0, unsigned(pcm.Frames() - 1));
}

FMOD_RESULT Sound::FillFromBank(const unsigned char* data, unsigned int bytes)
{
    std::vector<DecodedSubSound> subs;
    if (FMOD_RESULT result = ReadSoundBank(data, bytes, subs); result != FMOD_OK)
        return result;
    // The front entry exists because ReadSoundBank refuses a count of zero. The container takes
    // its channels and rate from that entry, but its own m_Length stays 0, so it has no loop to
    // set.
    m_Channels = subs.front().pcm.channels;
    m_Frequency = float(subs.front().pcm.rate);
    for (const DecodedSubSound& decoded : subs)
    {
        auto* sub = new Sound(m_System, m_Mode);
        sub->m_Parent = this;
        m_SubSounds.push_back(sub);
        if (FMOD_RESULT result = sub->TakePCM(decoded.pcm, decoded.start, decoded.loopStart, decoded.loopEnd);
            result != FMOD_OK)
            return result;
    }
    return FMOD_OK;
}

// Copies the decoded samples into sample memory, so the caller's PCM can go afterwards. The fields
// are set only after the allocation succeeds; a failure leaves the length at 0.
FMOD_RESULT Sound::TakePCM(const DecodedPCM& pcm, unsigned int start, unsigned int loopStart,
                           unsigned int loopEnd)
{
    m_Data = static_cast<float*>(AllocSampleMemory(pcm.samples.size() * sizeof(float)));
    if (m_Data == nullptr)
        return FMOD_ERR_MEMORY;
    std::copy(pcm.samples.begin(), pcm.samples.end(), m_Data);
    m_Channels = pcm.channels;
    m_Frequency = float(pcm.rate);
    m_Length = static_cast<unsigned int>(pcm.Frames());
    m_Start = start;
    m_LoopStart = loopStart;
    m_LoopEnd = loopEnd;
    return FMOD_OK;
}

FMOD_RESULT Sound::FillFromUser(const FMOD_CREATESOUNDEXINFO& info)
{
    size_t frameBytes = size_t(BytesPerSample(info.format)) * m_Channels;
    // A trailing partial frame is dropped, as for raw PCM, and a length shorter than one frame is
    // refused.
    size_t frames = info.length / frameBytes;
    if (frames == 0)
        return FMOD_ERR_INVALID_PARAM;
    // User sounds are filled whole at creation: an endless stream (a length of 0xFFFFFFFF) would need
    // gigabytes, so a length past what any decode may give is refused before allocating.
    if (frames * size_t(m_Channels) > kMaxDecodedSamples)
        return FMOD_ERR_MEMORY;
    // Silence until the callback fills it, piece by piece as voices reach it (FillUserUpTo).
    m_Data = static_cast<float*>(AllocSampleMemory(frames * m_Channels * sizeof(float)));
    if (m_Data == nullptr)
        return FMOD_ERR_MEMORY;
    std::fill(m_Data, m_Data + frames * m_Channels, 0.0f);
    m_Length = static_cast<unsigned int>(frames);
    m_LoopStart = 0;
    m_LoopEnd = m_Length - 1;
    m_UserRead = info.pcmreadcallback;
    m_UserFormat = info.format;
    // Without a callback the sound counts as filled already, so FillUserUpTo returns before it
    // could call a null pointer.
    m_UserFilled = m_UserRead != nullptr ? 0 : m_Length;
    return FMOD_OK;
}

// For user sounds only: in other sounds m_UserFilled is 0 and m_UserRead is null. It works in
// whole pieces, so it may fill beyond the request. In a sound of 10000 frames, a first request for
// 5000 makes two calls of 4096 and leaves 8192 filled; a later request for 10000 asks for the
// remaining 1808.
void Sound::FillUserUpTo(unsigned int frames)
{
    frames = std::min(frames, m_Length);
    if (m_UserFilled >= frames)
        return;
    size_t frameBytes = size_t(BytesPerSample(m_UserFormat)) * m_Channels;
    m_UserPiece.resize(size_t(kUserReadFrames) * frameBytes);
    while (m_UserFilled < frames)
    {
        size_t count = std::min<size_t>(kUserReadFrames, m_Length - m_UserFilled);
        size_t bytes = count * frameBytes;
        // Cleared for each call, so bytes the callback leaves unwritten do not repeat the previous
        // piece.
        std::fill(m_UserPiece.begin(), m_UserPiece.begin() + std::ptrdiff_t(bytes), 0);
        // A refused piece stays silent rather than asked for again every block.
        if (m_UserRead(this, m_UserPiece.data(), static_cast<unsigned int>(bytes)) == FMOD_OK)
            ConvertPCM(m_UserPiece.data(), count * m_Channels, m_UserFormat,
                       m_Data + size_t(m_UserFilled) * m_Channels);
        // Advancing after a refusal too is what lets the loop end.
        m_UserFilled += static_cast<unsigned int>(count);
    }
}

// Deletes the sound, so neither it nor its sub-sounds may be used after FMOD_OK.
FMOD_RESULT Sound::release()
{
    // A sub-sound belongs to its parent; deleting it alone would leave a dangling pointer in the
    // parent's list.
    if (m_Parent != nullptr)
        return FMOD_ERR_INVALID_PARAM;
    m_System->m_Loader.Forget(this);
    std::lock_guard lock(m_System->Lock());
    m_System->ReleaseChannelsOf(this);
    // Channels may be playing a sub-sound rather than the container, and the sub-sounds are
    // deleted along with it.
    for (Sound* sub : m_SubSounds)
        m_System->ReleaseChannelsOf(sub);
    std::erase(m_System->m_Sounds, this);
    // The lock belongs to the system, not to this object, so the guard can still unlock it after
    // the deletion.
    delete this;
    return FMOD_OK;
}

FMOD_RESULT Sound::getSystemObject(System** system)
{
    *system = m_System;
    return FMOD_OK;
}

FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving,
                                bool* diskbusy)
{
    std::lock_guard lock(m_System->Lock());
    if (openstate != nullptr)
        *openstate = m_OpenState;
    // There is no partial progress to report: the value is 100 when ready and 0 in any other
    // state.
    if (percentbuffered != nullptr)
        *percentbuffered = m_OpenState == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving != nullptr)
        *starving = false;
    if (diskbusy != nullptr)
        *diskbusy = false;
    return FMOD_OK;
}

// Converts to frames, rounding down: 500 ms at 44100 Hz is 22050 frames. Bytes are those of the
// stored 32-bit floats, not of the source format, so 64 bytes of stereo are 8 frames. Any other
// unit is taken as frames already.
unsigned int Sound::ToPCM(unsigned int value, FMOD_TIMEUNIT unit) const
{
    if (unit == FMOD_TIMEUNIT_MS)
        return static_cast<unsigned int>(double(value) * m_Frequency / 1000.0);
    if (unit == FMOD_TIMEUNIT_PCMBYTES)
        return value / (4u * unsigned(m_Channels));
    return value;
}

// The reverse of ToPCM, also rounding down, so a round trip can lose time: 1 ms at 44100 Hz
// becomes 44 frames, which convert back to 0 ms.
unsigned int Sound::FromPCM(unsigned int frames, FMOD_TIMEUNIT unit) const
{
    if (unit == FMOD_TIMEUNIT_MS)
        return static_cast<unsigned int>(double(frames) * 1000.0 / m_Frequency);
    if (unit == FMOD_TIMEUNIT_PCMBYTES)
        return frames * 4u * unsigned(m_Channels);
    return frames;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype)
{
    // Other units must be refused here because FromPCM would return them as a frame count.
    if (length == nullptr || (lengthtype != FMOD_TIMEUNIT_MS && lengthtype != FMOD_TIMEUNIT_PCM &&
                              lengthtype != FMOD_TIMEUNIT_PCMBYTES))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    if (m_OpenState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    *length = FromPCM(m_Length, lengthtype);
    return FMOD_OK;
}

// Describes the samples as stored, not as supplied: 16-bit input reads as 32-bit float, and
// decoded files read as FMOD_SOUND_TYPE_RAW.
FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    if (type != nullptr)
        *type = (m_Mode & FMOD_OPENUSER) != 0 ? FMOD_SOUND_TYPE_USER : FMOD_SOUND_TYPE_RAW;
    if (format != nullptr)
        *format = FMOD_SOUND_FORMAT_PCMFLOAT;
    if (channels != nullptr)
        *channels = m_Channels;
    if (bits != nullptr)
        *bits = 32;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    if (frequency != nullptr)
        *frequency = m_Frequency;
    if (volume != nullptr)
        *volume = m_Volume;
    if (pan != nullptr)
        *pan = m_Pan;
    if (priority != nullptr)
        *priority = m_Priority;
    return FMOD_OK;
}

FMOD_RESULT Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    // Written as a negated comparison so that NaN is refused too. FromPCM divides by the
    // frequency, so zero must not get in.
    if (!(frequency > 0.0f) || priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    // This also changes later conversions between milliseconds and frames, since ToPCM and FromPCM
    // use the same field.
    m_Frequency = frequency;
    // Volume and pan out of range are clamped, unlike frequency and priority, which are refused.
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    m_Pan = std::clamp(pan, -1.0f, 1.0f);
    m_Priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* numsubsounds)
{
    if (numsubsounds == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numsubsounds = static_cast<int>(m_SubSounds.size());
    return FMOD_OK;
}

// The pointer handed out stays owned by this sound and dies with it.
FMOD_RESULT Sound::getSubSound(int index, Sound** subsound)
{
    if (subsound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (index < 0 || size_t(index) >= m_SubSounds.size())
        return FMOD_ERR_SUBSOUNDS;
    *subsound = m_SubSounds[size_t(index)];
    return FMOD_OK;
}

// Both points are converted to frames before they are compared. In a sound of 1000 frames, points
// 200 and 5000 give a loop of 200 to 999, while a start of 999 is refused because it is not below
// the clamped end. On an error the old loop stays.
FMOD_RESULT Sound::setLoopPoints(unsigned int loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int loopend,
                                 FMOD_TIMEUNIT loopendtype)
{
    std::lock_guard lock(m_System->Lock());
    if (m_OpenState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    unsigned int start = ToPCM(loopstart, loopstarttype);
    // A loop end past the sound's end is clamped to its last frame.
    unsigned int end = m_Length == 0 ? 0 : std::min(ToPCM(loopend, loopendtype), m_Length - 1);
    if (m_Length == 0 || start >= end)
        return FMOD_ERR_INVALID_PARAM;
    m_LoopStart = start;
    m_LoopEnd = end;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLoopPoints(unsigned int* loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int* loopend,
                                 FMOD_TIMEUNIT loopendtype)
{
    // Holding the lock makes the two points come from the same setLoopPoints call.
    std::lock_guard lock(m_System->Lock());
    if (loopstart != nullptr)
        *loopstart = FromPCM(m_LoopStart, loopstarttype);
    if (loopend != nullptr)
        *loopend = FromPCM(m_LoopEnd, loopendtype);
    return FMOD_OK;
}

FMOD_RESULT Sound::setMode(FMOD_MODE mode)
{
    std::lock_guard lock(m_System->Lock());
    m_Mode = MergeMode(m_Mode, mode);
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    *mode = m_Mode;
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userdata)
{
    m_UserData = userdata;
    return FMOD_OK;
}

// Takes no lock, so a read callback can call it while the mixer's lock is held.
FMOD_RESULT Sound::getUserData(void** userdata)
{
    *userdata = m_UserData;
    return FMOD_OK;
}
} // namespace skit
