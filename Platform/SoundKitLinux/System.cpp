/*
 * Carries audio from bytes to output blocks: createSound gathers a sound's bytes and has them
 * filled, Play puts the sound or a DSP unit on a free channel, and readOutput pulls the master
 * group's head unit for each block. The settings that shape the output are refused once init has
 * run, and close tears down what init and the create calls made. One non-recursive mutex, m_Lock,
 * guards the state shared with the mixing side, so fills and user callbacks run with it released.
 * A voice that ends waits in m_Ended until update reports it and frees its channel.
 */
#include "Platform/SoundKitLinux/System.h"

#include "Platform/SoundKitLinux/CallObserver.h"
#include "Platform/SoundKitLinux/Channel.h"
#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/Sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace skit
{
namespace
{
// Upper limits that init and setSoftwareChannels check their arguments against. With one listener,
// index 0 is the only one the listener calls accept.
constexpr int kMaxVirtualVoices = 4095;
constexpr int kMaxRealVoices = 255;
constexpr int kMaxListeners = 1;

// Describes a unit with no callbacks of its own: everything but the name and version keeps its
// zero value, so close finds no release function to call for it.
FMOD_DSP_DESCRIPTION MixerDescription()
{
    FMOD_DSP_DESCRIPTION d{};
    std::snprintf(d.name, sizeof(d.name), "%s", "Mixer");
    d.version = 1;
    return d;
}
} // namespace

// Looks the channel count up by the mode's number: mode 5 gives 6 channels and mode 6 gives 8. The
// answer 0 means the mode can't be mixed, and setSpeakerMode relies on that to refuse it.
int SpeakerModeChannels(int mode)
{
    static const int kChannels[] = {0, 1, 2, 4, 5, 6, 8};
    return mode >= FMOD_SPEAKERMODE_MONO && mode <= FMOD_SPEAKERMODE_7POINT1 ? kChannels[mode] : 0;
}

FMOD_RESULT System_Create(System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = new System();
    return FMOD_OK;
}

FMOD_RESULT Debug_SetLevel(unsigned int)
{
    return FMOD_OK;
}

System::System() = default;

System::~System()
{
    close();
}

// The object is created with new in System_Create and deletes itself here, the destructor running
// close first. The pointer must not be used after this call.
FMOD_RESULT System::release()
{
    delete this;
    return FMOD_OK;
}

// Creates the output on first use, so that drivers can be queried before init, and returns the
// same one until something resets m_Output. Callers hold m_Lock, since two threads could otherwise
// each create one.
Output* System::CurrentOutput()
{
    if (m_Output)
        return m_Output.get();
    switch (m_OutputType)
    {
    case FMOD_OUTPUTTYPE_NOSOUND:
        m_Output = CreateNullOutput();
        break;
    case FMOD_OUTPUTTYPE_MANUAL:
        m_Output = CreateManualOutput(m_WavPath);
        break;
    case FMOD_OUTPUTTYPE_SDL:
        m_Output = CreateSDLOutput();
        break;
    case FMOD_OUTPUTTYPE_AUTODETECT:
        m_Output = CreateSDLOutput();
        // Autodetection settles for the null output when SDL reports no driver, so a machine
        // without a sound device still gets a working system.
        if (m_Output->NumDrivers() == 0)
            m_Output = CreateNullOutput();
        break;
    }
    return m_Output.get();
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    // The observer is asked before any state is touched; a result other than FMOD_OK becomes the
    // result of the call, and the call has no other effect. The same opening is used in the other
    // observed methods.
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    std::lock_guard lock(m_Lock);
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (output != FMOD_OUTPUTTYPE_AUTODETECT && output != FMOD_OUTPUTTYPE_NOSOUND &&
        output != FMOD_OUTPUTTYPE_MANUAL && output != FMOD_OUTPUTTYPE_SDL)
        return FMOD_ERR_INVALID_PARAM;
    m_OutputType = output;
    // An earlier driver query may already have created an output of the former type. Dropping it
    // makes CurrentOutput build one of the new type.
    m_Output.reset();
    return FMOD_OK;
}

// Reports the type that was asked for: after autodetection it is still FMOD_OUTPUTTYPE_AUTODETECT,
// whichever output was picked.
FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = m_OutputType;
    return FMOD_OK;
}

FMOD_RESULT System::setManualOutputFile(const char* path)
{
    std::lock_guard lock(m_Lock);
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    m_WavPath = path != nullptr ? path : "";
    // The manual output gets its path when it is created, so one made with the former path has to
    // go. Other output types don't use the path and are kept.
    if (m_OutputType == FMOD_OUTPUTTYPE_MANUAL)
        m_Output.reset();
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* numdrivers)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    if (numdrivers == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_Lock);
    *numdrivers = CurrentOutput()->NumDrivers();
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver)
{
    if (driver == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *driver = m_Driver;
    return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver)
{
    std::lock_guard lock(m_Lock);
    // The valid range depends on the output, so this may create it. With two drivers, 0 and 1 are
    // accepted.
    if (driver < 0 || driver >= CurrentOutput()->NumDrivers())
        return FMOD_ERR_INVALID_PARAM;
    m_Driver = driver;
    return FMOD_OK;
}

// Each out pointer may be null and is then skipped; only the driver index has to be valid.
FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate,
                                  FMOD_SPEAKERMODE* controlpanelspeakermode)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    std::lock_guard lock(m_Lock);
    Output* output = CurrentOutput();
    if (id < 0 || id >= output->NumDrivers())
        return FMOD_ERR_INVALID_PARAM;
    if (caps != nullptr)
        *caps = FMOD_CAPS_NONE;
    if (controlpaneloutputrate != nullptr)
        *controlpaneloutputrate = output->NativeRate();
    if (controlpanelspeakermode != nullptr)
        *controlpanelspeakermode = output->DriverSpeakerMode();
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakermode)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    std::lock_guard lock(m_Lock);
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    // Raw and the matrix-encoded modes are not mixed by this kit.
    if (SpeakerModeChannels(speakermode) == 0)
        return FMOD_ERR_INVALID_PARAM;
    // The mode and its channel count change together under the lock, because readOutput sizes its
    // blocks by the count.
    m_SpeakerMode = speakermode;
    m_OutputChannels = SpeakerModeChannels(speakermode);
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* speakermode)
{
    if (speakermode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *speakermode = m_SpeakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    std::lock_guard lock(m_Lock);
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (bufferlength == 0 || bufferlength > 16384 || numbuffers < 2 || numbuffers > 16)
        return FMOD_ERR_INVALID_PARAM;
    // Both values are atomic, which lets getDSPBufferSize read them without the lock. init passes
    // only the block length on to the output.
    m_BufferLength = bufferlength;
    m_NumBuffers = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    if (bufferlength != nullptr)
        *bufferlength = m_BufferLength;
    if (numbuffers != nullptr)
        *numbuffers = m_NumBuffers;
    return FMOD_OK;
}

// Of these arguments only the sample rate is stored. The format must be float, and the channel
// counts are checked for range only; the output's channel count comes from setSpeakerMode.
FMOD_RESULT System::setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels,
                                      int maxinputchannels, FMOD_DSP_RESAMPLER)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    std::lock_guard lock(m_Lock);
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (samplerate < 8000 || samplerate > 192000 || format != FMOD_SOUND_FORMAT_PCMFLOAT ||
        numoutputchannels < 0 || numoutputchannels > 8 || maxinputchannels < 0 || maxinputchannels > 16)
        return FMOD_ERR_INVALID_PARAM;
    m_Rate = samplerate;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                      int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits)
{
    if (samplerate != nullptr)
    {
        int rate = m_Rate;
        // Rate 0 means that none was set and init hasn't run yet, so the output's native rate is
        // reported without being stored. The lock is needed just for this case, as CurrentOutput
        // may create the output.
        if (rate == 0)
        {
            std::lock_guard lock(m_Lock);
            rate = CurrentOutput()->NativeRate();
        }
        *samplerate = rate;
    }
    if (format != nullptr)
        *format = FMOD_SOUND_FORMAT_PCMFLOAT;
    if (numoutputchannels != nullptr)
        *numoutputchannels = m_OutputChannels;
    if (maxinputchannels != nullptr)
        *maxinputchannels = 8;
    if (resamplemethod != nullptr)
        *resamplemethod = FMOD_DSP_RESAMPLER_LINEAR;
    if (bits != nullptr)
        *bits = 32;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareChannels(int numsoftwarechannels)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    std::lock_guard lock(m_Lock);
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    // Zero is allowed: no voice is then chosen for mixing. A negative count must not get through,
    // as ChooseRealVoices converts it to size_t, where it would turn into a huge number.
    if (numsoftwarechannels < 0 || numsoftwarechannels > kMaxRealVoices)
        return FMOD_ERR_INVALID_PARAM;
    m_RealVoices = numsoftwarechannels;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareChannels(int* numsoftwarechannels)
{
    if (numsoftwarechannels == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numsoftwarechannels = m_RealVoices;
    return FMOD_OK;
}

FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose,
                                  FMOD_FILE_READCALLBACK userread, FMOD_FILE_SEEKCALLBACK userseek, int)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    std::lock_guard lock(m_Lock);
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    // A null open callback leaves OpenFile on the C library's file functions, unless a sound's own
    // info supplies one.
    m_FileOpen = useropen;
    m_FileClose = userclose;
    m_FileRead = userread;
    m_FileSeek = userseek;
    return FMOD_OK;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    // Streams are read whole here; the size is only checked.
    if (filebuffersize == 0 ||
        (filebuffersizetype != FMOD_TIMEUNIT_RAWBYTES && filebuffersizetype != FMOD_TIMEUNIT_MS &&
         filebuffersizetype != FMOD_TIMEUNIT_PCM))
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    std::lock_guard lock(m_Lock);
    m_Callback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    std::lock_guard lock(m_Lock);
    m_Rolloff = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    // The comparisons are written negated so that NaN is refused too: NaN >= 0 is false, and its
    // negation returns the error. The distance factor must also be above zero, while the two
    // scales may be zero.
    if (!(dopplerscale >= 0.0f) || !(distancefactor > 0.0f) || !(rolloffscale >= 0.0f))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_Lock);
    m_DopplerScale = dopplerscale;
    m_DistanceFactor = distancefactor;
    m_RolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    std::lock_guard lock(m_Lock);
    if (dopplerscale != nullptr)
        *dopplerscale = m_DopplerScale;
    if (distancefactor != nullptr)
        *distancefactor = m_DistanceFactor;
    if (rolloffscale != nullptr)
        *rolloffscale = m_RolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    if (listener < 0 || listener >= kMaxListeners)
        return FMOD_ERR_INVALID_PARAM;
    // All given vectors change under one lock, so a block is mixed with either the old listener or
    // the new one, never a mix of both. A null pointer keeps the former value.
    std::lock_guard lock(m_Lock);
    if (pos != nullptr)
        m_ListenerPos = *pos;
    if (vel != nullptr)
        m_ListenerVel = *vel;
    if (forward != nullptr)
        m_ListenerForward = *forward;
    if (up != nullptr)
        m_ListenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel,
                                            FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    if (listener < 0 || listener >= kMaxListeners)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_Lock);
    if (pos != nullptr)
        *pos = m_ListenerPos;
    if (vel != nullptr)
        *vel = m_ListenerVel;
    if (forward != nullptr)
        *forward = m_ListenerForward;
    if (up != nullptr)
        *up = m_ListenerUp;
    return FMOD_OK;
}

// Works in two steps: under the lock it settles the rate and builds the voice pool and master
// group, then it starts the output with the lock released. A call refused with an error from the
// first step leaves the pool as it was.
FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS, void*)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    Output* output = nullptr;
    {
        std::lock_guard lock(m_Lock);
        if (m_Initialized)
            return FMOD_ERR_INITIALIZED;
        if (maxchannels < 1 || maxchannels > kMaxVirtualVoices)
            return FMOD_ERR_INVALID_PARAM;
        output = CurrentOutput();
        // From here on the rate is a fixed number; the native rate stands in only if
        // setSoftwareFormat gave none.
        if (m_Rate == 0)
            m_Rate = output->NativeRate();
        m_Channels.clear();
        m_PlayingVoices.clear();
        for (int i = 0; i < maxchannels; ++i)
            m_Channels.emplace_back(new Channel(this));
        m_Master = new ChannelGroup(this, "FMOD master group");
        // Set before the output starts, because readOutput delivers silence as long as this is
        // false.
        m_Initialized = true;
    }
    // The output may start pulling at once: the lock is not held here.
    FMOD_RESULT result = output->Start(this, m_Rate, m_OutputChannels, m_BufferLength);
    // A failed start undoes the pool, the master group and the output, so the system can be set up
    // and initialised again.
    if (result != FMOD_OK)
        close();
    return result;
}

// Stops both sources of concurrent work, the output and the loader, before anything is deleted.
// The system owns its sounds, groups and units, so pointers to them that callers still hold are
// invalid afterwards.
FMOD_RESULT System::close()
{
    if (m_Output)
        m_Output->Stop();
    // Must run without m_Lock: Stop joins the loader thread, which may be in FillPending waiting
    // for that same lock.
    m_Loader.Stop();
    // Units never released hear their release as DSP::release gives it, so what their owners keep
    // behind them goes too; no mixing runs any more, and a callback may call the system.
    for (DSP* dsp : m_DSPs)
        if (dsp->m_Description.release != nullptr)
            dsp->m_Description.release(&dsp->m_State);
    std::lock_guard lock(m_Lock);
    // Makes a second close harmless, such as the one the destructor makes after an explicit close.
    if (!m_Initialized)
        return FMOD_OK;
    // Voices go first, since they refer to the sounds and units deleted below. The two lists after
    // the pool hold plain pointers into it and must be emptied along with it.
    m_Channels.clear();
    m_PlayingVoices.clear();
    m_Ended.clear();
    for (Sound* sound : m_Sounds)
        delete sound;
    m_Sounds.clear();
    for (ChannelGroup* group : m_Groups)
        delete group;
    m_Groups.clear();
    delete m_Master;
    m_Master = nullptr;
    for (DSP* dsp : m_DSPs)
        delete dsp;
    m_DSPs.clear();
    m_Initialized = false;
    // The next driver query or init creates a fresh output from the type and path still stored.
    m_Output.reset();
    return FMOD_OK;
}

// Runs on update's caller for the manual output and on the loader thread for the others. The fill
// itself is done unlocked, so mixing goes on meanwhile.
void System::FillPending(Sound* sound)
{
    FMOD_RESULT result = sound->Fill(sound->m_PendingInfo, sound->m_PendingMemory.data());
    std::lock_guard lock(m_Lock);
    sound->m_Pending = false;
    sound->m_PendingMemory.clear();
    // Set last, under the lock that Play holds when it reads the state: until then Play answers
    // FMOD_ERR_NOTREADY, so it never starts a half-filled sound. This is also how the caller
    // learns of a failed fill, as createSound has already returned FMOD_OK.
    sound->m_OpenState = result == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR;
}

// Collects its work under the lock and carries it out with the lock released, because the
// callbacks may call back into the system and m_Lock can't be taken twice by one thread.
FMOD_RESULT System::update()
{
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    std::vector<Sound*> pending;
    std::vector<Channel*> ended;
    {
        std::lock_guard lock(m_Lock);
        for (Sound* sound : m_Sounds)
            if (sound->m_Pending)
                pending.push_back(sound);
        TakeEnded(ended);
    }
    // Non-blocking opens on the manual output complete here so that runs repeat exactly.
    for (Sound* sound : pending)
        FillPending(sound);
    // Asks again for voices that already have an answer, since voice and listener may have moved
    // since the last update.
    AskRolloff(false);
    for (Channel* channel : ended)
    {
        if (channel->m_Callback != nullptr)
            channel->m_Callback(channel, FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
        std::lock_guard lock(m_Lock);
        // Cleared only after the end callback has returned. Play takes inactive channels, so the
        // callback still sees its own channel and not one restarted with another sound.
        channel->m_Active = false;
    }
    if (m_Output && m_Output->TakeDeviceListChanged() && m_Callback != nullptr)
        m_Callback(this, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    return FMOD_OK;
}

// The caller holds m_Lock. Swapping hands the list over without copying, and an ended voice is
// therefore reported by one update only.
void System::TakeEnded(std::vector<Channel*>& ended)
{
    ended.swap(m_Ended);
    m_Ended.clear();
}

// Refused for other outputs, which pull blocks by themselves through readOutput. The caller
// decides here exactly how far the clock moves.
FMOD_RESULT System::mixManual(unsigned int frames)
{
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (m_OutputType != FMOD_OUTPUTTYPE_MANUAL)
        return FMOD_ERR_UNSUPPORTED;
    // A voice started after the last update (a sound that became ready since) has no answer yet; on this
    // output the mix runs on the caller's thread, so it is asked before its first block.
    AskRolloff(true);
    return m_Output->Mix(frames);
}

// Works in three steps so that the callback runs unlocked: pick the voices, read each distance,
// store each answer. With two playing 3D voices of which one has its answer, true asks for one
// voice and false for both.
void System::AskRolloff(bool unansweredOnly)
{
    std::vector<Channel*> spatial;
    FMOD_3D_ROLLOFFCALLBACK rolloff;
    {
        std::lock_guard lock(m_Lock);
        rolloff = m_Rolloff;
        if (rolloff == nullptr)
            return;
        // Voices playing a DSP unit have no sound, and voices whose sound was released have lost
        // theirs; both are passed over.
        for (Channel* channel : m_PlayingVoices)
            if (channel->m_Sound != nullptr && (channel->m_Mode & FMOD_3D) != 0 &&
                !(unansweredOnly && channel->m_HasRolloff))
                spatial.push_back(channel);
    }
    for (Channel* channel : spatial)
    {
        float distance;
        {
            // Locked for each voice separately, so the distance is read from a consistent listener
            // position while the lock stays free for the callback that follows.
            std::lock_guard lock(m_Lock);
            distance = channel->ListenerDistance();
        }
        float gain = rolloff(channel, distance);
        std::lock_guard lock(m_Lock);
        channel->m_Rolloff = gain;
        channel->m_HasRolloff = true;
    }
}

// Splits the 64-bit frame count into two halves: 4294967396 frames give hi 1 and lo 100. A single
// atomic load serves both, so they belong to the same moment even while the mixer advances the
// clock.
FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    unsigned long long clock = m_Clock.load(std::memory_order_acquire);
    if (hi != nullptr)
        *hi = static_cast<unsigned int>(clock >> 32);
    if (lo != nullptr)
        *lo = static_cast<unsigned int>(clock);
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // The master group exists only between init and close. The system keeps ownership of it.
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    *channelgroup = m_Master;
    return FMOD_OK;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_Lock);
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    auto* group = new ChannelGroup(this, name != nullptr ? name : "");
    // A new group starts out under the master group, which is the one readOutput pulls from; a
    // group outside that graph would not be heard.
    group->AttachTo(m_Master);
    m_Groups.push_back(group);
    *channelgroup = group;
    return FMOD_OK;
}

FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    // A description without parameters may leave paramdesc null; one that claims some must supply
    // the array.
    if (description == nullptr || dsp == nullptr || description->numparameters < 0 ||
        (description->numparameters > 0 && description->paramdesc == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    DSP* unit;
    {
        std::lock_guard lock(m_Lock);
        if (!m_Initialized)
            return FMOD_ERR_UNINITIALIZED;
        unit = new DSP(this, *description, FMOD_DSP_TYPE_UNKNOWN);
    }
    // The create callback runs unlocked, as it may call the system. The unit isn't in m_DSPs yet,
    // so if the callback fails it can simply be deleted: close will not call its release, and the
    // caller's pointer stays unwritten.
    if (description->create != nullptr)
    {
        FMOD_RESULT result = description->create(&unit->m_State);
        if (result != FMOD_OK)
        {
            delete unit;
            return result;
        }
    }
    std::lock_guard lock(m_Lock);
    m_DSPs.push_back(unit);
    *dsp = unit;
    return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // The mixer is the only built-in type offered. Its description has no create callback, so the
    // whole method can run under one lock.
    if (type != FMOD_DSP_TYPE_MIXER)
        return FMOD_ERR_UNSUPPORTED;
    std::lock_guard lock(m_Lock);
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    *dsp = new DSP(this, MixerDescription(), FMOD_DSP_TYPE_MIXER);
    m_DSPs.push_back(*dsp);
    return FMOD_OK;
}

// A file the kit reads whole: a size claimed past this by a file callback is refused before any buffer is
// made.
constexpr unsigned int kMaxFileBytes = 1u << 30;

// Reads the whole file into data, then applies the offset and length from info. On success
// info.length is the number of bytes to use, counted from the offset. A sound's own callbacks take
// precedence over the system's, and the C library is used when neither has an open function.
FMOD_RESULT System::OpenFile(const char* name, FMOD_CREATESOUNDEXINFO& info, std::vector<unsigned char>& data)
{
    void* handle = nullptr;
    void* userdata = nullptr;
    unsigned int size = 0;
    if (m_FileOpen == nullptr && info.useropen == nullptr)
    {
        FILE* file = std::fopen(name, "rb");
        if (file == nullptr)
            return FMOD_ERR_FILE_NOTFOUND;
        std::fseek(file, 0, SEEK_END);
        long length = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        // ftell gives -1 on failure; that is treated like an empty file instead of being converted
        // to an enormous size.
        data.resize(length > 0 ? size_t(length) : 0);
        size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), file);
        std::fclose(file);
        // For a plain file a short read is an error, unlike in the callback branch, where a file
        // may hold less than it announced.
        if (got != data.size())
            return FMOD_ERR_FILE_BAD;
    }
    else
    {
        // The callbacks are taken as a set: with its own open function, a sound must also bring
        // its own read and close, and the system's are not mixed in.
        bool own = info.useropen != nullptr;
        FMOD_FILE_CLOSECALLBACK close = own ? info.userclose : m_FileClose;
        FMOD_FILE_READCALLBACK read = own ? info.userread : m_FileRead;
        if (read == nullptr || close == nullptr)
            return FMOD_ERR_INVALID_PARAM;
        FMOD_RESULT result = (own ? info.useropen : m_FileOpen)(name, 0, &size, &handle, &userdata);
        if (result != FMOD_OK)
            return result;
        if (size > kMaxFileBytes)
        {
            // Once open has succeeded, each way out goes through close, so the callback's handle
            // isn't leaked.
            close(handle, userdata);
            return FMOD_ERR_FILE_BAD;
        }
        data.resize(size);
        unsigned int got = 0;
        result = size == 0 ? FMOD_OK : read(handle, data.data(), size, &got, userdata);
        close(handle, userdata);
        // A file shorter than it said (a download still arriving) is what was read.
        if (result == FMOD_ERR_FILE_EOF && got > 0)
            result = FMOD_OK;
        if (result != FMOD_OK)
            return result;
        // If 1000 bytes were announced and 600 arrived, the buffer shrinks to 600. The min keeps a
        // callback that reports more than it was asked for from growing the buffer with bytes
        // nobody read.
        data.resize(std::min(got, size));
    }
    // An offset equal to the size passes and leaves no data; only one beyond the end is refused,
    // which also keeps the erase below within the buffer.
    if (info.fileoffset > data.size())
        return FMOD_ERR_FILE_COULDNOTSEEK;
    data.erase(data.begin(), data.begin() + info.fileoffset);
    // A length of 0 means all that is left, and one too large is cut down. With 1000 bytes and
    // offset 100, 900 remain: 0 and 2000 both become 900, while 500 stays 500.
    if (info.length == 0 || info.length > data.size())
        info.length = static_cast<unsigned int>(data.size());
    return FMOD_OK;
}

// Gathers the bytes first, then fills the sound here or leaves that for later. Even with
// FMOD_NONBLOCKING the file is read during this call, so a missing file is reported at once; only
// the fill is put off.
FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                Sound** sound)
{
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (FMOD_RESULT observed = ObserveCall("System", __func__); observed != FMOD_OK)
        return observed;
    // A copy, as the length and offset handling below changes it and the caller's structure has to
    // stay as it was.
    FMOD_CREATESOUNDEXINFO info = exinfo != nullptr ? *exinfo : FMOD_CREATESOUNDEXINFO{};
    // Raw data is no container; for other data the suggested type is only a hint and the header decides.
    if ((mode & FMOD_OPENRAW) != 0 && info.suggestedsoundtype != FMOD_SOUND_TYPE_UNKNOWN &&
        info.suggestedsoundtype != FMOD_SOUND_TYPE_RAW && info.suggestedsoundtype != FMOD_SOUND_TYPE_USER)
        return FMOD_ERR_FORMAT;
    std::vector<unsigned char> data;
    if ((mode & FMOD_OPENUSER) == 0)
    {
        if ((mode & FMOD_OPENMEMORY) != 0)
        {
            if (name_or_data == nullptr || info.length == 0)
                return FMOD_ERR_INVALID_PARAM;
            if (info.fileoffset > info.length)
                return FMOD_ERR_FILE_COULDNOTSEEK;
            const auto* bytes = reinterpret_cast<const unsigned char*>(name_or_data);
            // The bytes are copied, so the caller's block isn't needed for a later fill. Here the
            // length counts from the start of the block: length 1000 with offset 200 copies bytes
            // 200 to 999, and info.length becomes 800.
            data.assign(bytes + info.fileoffset, bytes + info.length);
            info.length -= std::min(info.length, info.fileoffset);
        }
        else
        {
            if (name_or_data == nullptr)
                return FMOD_ERR_INVALID_PARAM;
            FMOD_RESULT result = OpenFile(name_or_data, info, data);
            if (result != FMOD_OK)
                return result;
        }
    }
    auto* created = new Sound(this, mode);
    created->m_UserData = info.userdata;
    bool nonBlocking = (mode & FMOD_NONBLOCKING) != 0;
    // Only the manual output fills in update; a real-time one has the loader thread fill.
    bool onLoader = nonBlocking && m_OutputType != FMOD_OUTPUTTYPE_MANUAL;
    if (nonBlocking)
    {
        // These fields are set while no other thread knows the sound. m_Pending marks it for
        // update; a sound meant for the loader leaves it false, so the two never fill the same
        // one.
        created->m_OpenState = FMOD_OPENSTATE_LOADING;
        created->m_Pending = !onLoader;
        created->m_PendingInfo = info;
        created->m_PendingMemory = std::move(data);
    }
    else if (FMOD_RESULT result = created->Fill(info, data.data()); result != FMOD_OK)
    {
        // Not yet in m_Sounds, so it is deleted here and the caller's pointer keeps the null set
        // at the start.
        delete created;
        return result;
    }
    {
        std::lock_guard lock(m_Lock);
        m_Sounds.push_back(created);
        *sound = created;
    }
    // Queued last: by the time the loader can touch the sound, it is in m_Sounds and the caller's
    // pointer is set.
    if (onLoader)
        m_Loader.Enqueue(created);
    return FMOD_OK;
}

FMOD_RESULT System::createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                 Sound** sound)
{
    return createSound(name_or_data, mode | FMOD_CREATESTREAM, exinfo, sound);
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    // Channels can't be picked by number; the system chooses a free one.
    if (sound == nullptr || channel == nullptr || channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    return Play(sound, nullptr, paused, channel);
}

FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel)
{
    if (dsp == nullptr || channel == nullptr || channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    return Play(nullptr, dsp, paused, channel);
}

// Exactly one of sound and dsp is non-null, as playSound and playDSP see to. The check, the search
// and the start share one lock, so two threads can't get the same channel.
FMOD_RESULT System::Play(Sound* sound, DSP* dsp, bool paused, Channel** channel)
{
    std::lock_guard lock(m_Lock);
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (sound != nullptr)
    {
        // A sound still loading may be tried again later, while one whose fill failed or that has
        // no data will not become playable by waiting.
        if (sound->m_OpenState == FMOD_OPENSTATE_LOADING)
            return FMOD_ERR_NOTREADY;
        if (sound->m_OpenState == FMOD_OPENSTATE_ERROR || sound->m_Data == nullptr)
            return FMOD_ERR_FORMAT;
    }
    // The first inactive channel wins. m_Active is tested instead of m_Playing because a voice
    // that has stopped still needs its channel until update has delivered the end callback.
    auto free = std::find_if(m_Channels.begin(), m_Channels.end(), [](auto& c) { return !c->m_Active; });
    if (free == m_Channels.end())
        return FMOD_ERR_CHANNEL_ALLOC;
    (*free)->Start(sound, dsp, m_Master, paused);
    *channel = free->get();
    return FMOD_OK;
}

// Counts playing voices whether or not they were chosen to be mixed, so the result can exceed the
// number set with setSoftwareChannels.
FMOD_RESULT System::getChannelsPlaying(int* channels)
{
    if (channels == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_Lock);
    *channels = static_cast<int>(m_PlayingVoices.size());
    return FMOD_OK;
}

FMOD_RESULT System::setUserData(void* userdata)
{
    m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT System::getUserData(void** userdata)
{
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = m_UserData;
    return FMOD_OK;
}

// Decides anew for each block which voices are mixed; readOutput calls it with m_Lock held. Every
// channel's mark is cleared first, so a voice that lost its place doesn't keep it.
void System::ChooseRealVoices()
{
    std::vector<Channel*>& playing = m_Playing;
    playing.clear();
    for (auto& channel : m_Channels)
    {
        channel->m_Real = false;
        if (channel->m_Playing)
            playing.push_back(channel.get());
    }
    // Only the best voices need sorting. With 40 playing and 32 real voices, the front 32 are put
    // in order and marked, and the other 8 stay unmarked; with 10 playing, all 10 are marked.
    size_t real = std::min(playing.size(), size_t(m_RealVoices));
    std::partial_sort(playing.begin(), playing.begin() + real, playing.end(),
                      [](Channel* a, Channel* b)
                      {
                          if (a->m_Priority != b->m_Priority)
                              return a->m_Priority < b->m_Priority;
                          // At equal priority the louder voice comes first. Voices equal in both
                          // may fall in either order.
                          return a->Audibility() > b->Audibility();
                      });
    for (size_t i = 0; i < real; ++i)
        playing[i]->m_Real = true;
}

// Fills frames times channels floats: 1024 frames in stereo are 2048 values. The lock is held for
// the whole block, so calls that take it have their effect between blocks.
void System::readOutput(float* out, unsigned int frames)
{
    std::lock_guard lock(m_Lock);
    int channels = m_OutputChannels;
    // The output may still ask for a block when the system isn't initialised; it gets zeros, and
    // the clock stands still.
    if (!m_Initialized)
    {
        std::fill(out, out + size_t(frames) * channels, 0.0f);
        return;
    }
    ChooseRealVoices();
    // Each block is pulled under a new tick number, passed down with the frame and channel counts.
    ++m_Tick;
    const float* mixed = m_Master->m_Head->Pull(m_Tick, frames, channels);
    std::copy(mixed, mixed + size_t(frames) * channels, out);
    // Advanced after the block is mixed, by its frames: three blocks of 1024 bring it to 3072. The
    // release store pairs with the acquire load in getDSPClock, which takes no lock.
    m_Clock.fetch_add(frames, std::memory_order_release);
}

// Expects m_Lock to be held, as m_Ended is shared with update. The end callback isn't called here,
// since it must not run under the lock.
void System::EndChannel(Channel* channel)
{
    channel->Finish();
    m_Ended.push_back(channel);
}

// Detaches a sound from every channel before it goes away; m_Lock must be held.
void System::ReleaseChannelsOf(Sound* sound)
{
    for (auto& channel : m_Channels)
        if (channel->m_Active && channel->m_Sound == sound)
        {
            // A voice that already ended is still active while its callback is due. It only loses
            // its sound pointer, as ending it again would report it twice.
            if (channel->m_Playing)
                EndChannel(channel.get());
            channel->m_Sound = nullptr;
        }
}
} // namespace skit
