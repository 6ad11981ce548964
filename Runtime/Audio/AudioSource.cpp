/*
 * Plays a component's sound through the sound kit: one main channel started by Play, plus a list
 * of one-shot channels. The channels feed a dry group, then a wet group carrying the script
 * filters, then one of the manager's groups; bypassing effects skips the wet group. Play prepares
 * the main channel and hands the source to the manager's schedule; StartScheduled later sets it
 * going. Setters such as SetVolume store a value and push it to live channels, while position and
 * distance-dependent values are refreshed from Update or FixedUpdate. Channels report their end
 * through m_Owner, so it is cleared before the source goes away.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Platform/SoundKitLinux/Channel.h"
#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioAttenuation.h"
#include "Runtime/Audio/AudioCheck.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectDefinition.h"
#include "Runtime/Audio/AudioEffectWrapper.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace skit;

#define SOURCE_CHECK(call) AUDIO_CHECK_IN("Runtime/Audio/AudioSource", call)

namespace
{
constexpr int32_t kRigidbodyClassID = 54;

// Null unless the manager exists, audio is enabled and the kit's system is there. Starting and
// routing code asks this one; teardown code asks GetAudioManagerIfExists, because a source must
// leave the manager's lists even when audio is disabled.
AudioManager* RunningManager()
{
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return nullptr;
    return manager;
}

void LogAgainst(const char* message, int32_t instanceID, uint32_t mode)
{
    LogString(message, 0, "", 0, mode, instanceID, 0, nullptr);
}

FMOD_VECTOR ToKit(const Vector3f& v)
{
    return FMOD_VECTOR{v.x, v.y, v.z};
}

// A single key at time 0 makes the curve constant, so the value holds at whatever distance it is
// evaluated.
void OneKey(AnimationCurve& curve, float value)
{
    curve.EraseKeys(0, curve.GetKeyCount());
    curve.AddKey(Keyframe(0.0f, value));
    curve.InvalidateCache();
}

// An empty curve takes its default keys; a single key is kept within [0, maximum].
void CheckCurve(AnimationCurve& curve, float first, const float* second, float maximum)
{
    // Curves with two or more keys pass through unchanged. With a maximum of 1, a lone key of
    // value 1.7 comes back as 1 at the same time.
    if (curve.GetKeyCount() == 0)
    {
        curve.AddKey(Keyframe(0.0f, first));
        if (second != nullptr)
            curve.AddKey(Keyframe(1.0f, *second));
        curve.InvalidateCache();
    }
    else if (curve.GetKeyCount() == 1)
    {
        Keyframe key = curve.GetKey(0);
        key.value = std::clamp(key.value, 0.0f, maximum);
        curve.EraseKeys(0, 1);
        curve.AddKey(key);
        curve.InvalidateCache();
    }
}

// Falls back to the origin when there is no game object or no transform, so callers need no check
// of their own.
Vector3f WorldPosition(Orvel::GameObject* owner)
{
    Transform* transform = owner != nullptr ? owner->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

// Matches the class ID exactly, so a derived class is not found. Compute3D relies on that when it
// treats the result as a rigidbody.
Orvel::Component* ExactComponent(Orvel::GameObject& owner, int32_t classID)
{
    for (const Orvel::ComponentEntry& entry : owner.GetLoadedComponents())
        if (entry.component->GetClassID() == classID)
            return entry.component;
    return nullptr;
}

// Runs for any added component without looking at the message data; AttachFilterDSPs finds the
// script filters itself and does nothing until the wet group exists.
void HandleDidAddComponent(Object* receiver, int32_t, const MessageData&)
{
    static_cast<AudioSource*>(receiver)->AttachFilterDSPs();
}
} // namespace

AudioSource::AudioSource(int32_t label, CreationMode mode) : AudioBehaviour(label, mode)
{
    // A new source is fully 3D; Reset makes it 2D.
    m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
    m_ReverbZoneMixCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
}

AudioSource::~AudioSource() = default;

void AudioSource::PrepareForDestroy()
{
    // The manager must drop its pointer to the source first, whether or not audio is running.
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->RemoveAudioSource(this);
    // Channels still waiting for their sound outlive the source: they must not call back into it.
    if (SoundChannelInstance* main = m_Channel.Get())
        main->m_Owner = nullptr;
    for (const SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* channel = oneShot.Get())
            channel->m_Owner = nullptr;
    m_Channel = SoundChannel();
    m_OneShots.clear();
    AudioBehaviour::PrepareForDestroy();
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_Priority = 128;
    m_Loop = false;
    m_Pan = 0.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_RolloffMode = AudioAttenuation::kRolloffLogarithmic;
    m_Mute = m_Spatialize = m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    m_PlayOnAwake = true;
    // The curves are only emptied here. CheckConsistency below fills them with their defaults, and
    // its pan level key of 0 is what makes a reset source 2D.
    for (AnimationCurve* curve :
         {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
    {
        curve->EraseKeys(0, curve->GetKeyCount());
        curve->InvalidateCache();
    }
    CheckConsistency();
}

// Brings loaded or edited fields back into range without touching the channels; ApplyParameters is
// what carries the values to them.
void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // With a minimum of 0 this keeps the maximum above zero, as distances are divided by it when
    // old curves are scaled.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 1e-6f);
    const float zero = 0.0f;
    // An empty rolloff curve becomes a fall from 1 at time 0 to 0 at time 1. The other three take
    // one constant key: 0 for pan level and spread, 1 for the reverb mix, which alone may reach
    // 1.1.
    CheckCurve(m_RolloffCustomCurve, 1.0f, &zero, 1.0f);
    CheckCurve(m_PanLevelCustomCurve, 0.0f, nullptr, 1.0f);
    CheckCurve(m_SpreadCustomCurve, 0.0f, nullptr, 1.0f);
    CheckCurve(m_ReverbZoneMixCustomCurve, 1.0f, nullptr, 1.1f);
    // Older data made every clip 3D; now a clip not marked legacy 3D plays 2D.
    AudioClip* clip = GetAudioClip();
    // Only a constant pan level is replaced; a curve with several keys was shaped by hand and
    // stays.
    if (m_Upgraded && clip != nullptr && m_PanLevelCustomCurve.GetKeyCount() == 1 && !clip->m_Legacy3D)
    {
        OneKey(m_PanLevelCustomCurve, 0.0f);
        Keyframe mix = m_ReverbZoneMixCustomCurve.GetKey(0);
        mix.value = 0.0f;
        m_ReverbZoneMixCustomCurve.EraseKeys(0, 1);
        m_ReverbZoneMixCustomCurve.AddKey(mix);
        m_ReverbZoneMixCustomCurve.InvalidateCache();
    }
}

// Reads the oldest layout, which described the rolloff by a factor and a volume range instead of a
// curve. The three locals keep their defaults when the data lacks those fields.
void AudioSource::TransferVersion1(TolerantBinaryReader& transfer)
{
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    transfer.Transfer(m_Loop, "Loop");
    // Has to follow the reads above, since the curve is built from the factor, the volume range
    // and m_Volume. The mode then switches to custom so that the built curve is the one evaluated.
    AudioAttenuation::BuildLegacyRolloffCurve(m_RolloffCustomCurve, rolloffFactor, minVolume, maxVolume,
                                              m_Volume, m_MaxDistance);
    m_RolloffMode = AudioAttenuation::kRolloffCustom;
}

// Turns key times stored as distances into fractions of the maximum distance: with a maximum of
// 500, a key at 250 moves to 0.5. The reverb mix curve is not scaled.
void AudioSource::ScaleVersion2Curves()
{
    // A maximum that is not a positive finite distance leaves the curves as stored.
    if (!(m_MaxDistance > 0.0f) || !std::isfinite(m_MaxDistance))
        return;
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        curve->ScaleKeyTimes(1.0f / m_MaxDistance);
}

AudioClip* AudioSource::GetAudioClip() const
{
    return static_cast<AudioClip*>(
        DereferenceInstanceIDOfClass(m_AudioClip.GetInstanceID(), AudioClip::kClassID));
}

void AudioSource::AfterLoad(int32_t mode)
{
    if (IsAddedToManager())
    {
        // A source that is not added has its values applied by the next Play instead.
        ApplyParameters();
        // Velocity is estimated from the change since m_LastPosition, so starting again from the
        // present position keeps a load from looking like a sudden jump.
        if ((mode & (2 | 4 | 8)) != 0)
            m_LastPosition = WorldPosition(GetGameObject());
    }
    AudioBehaviour::AfterLoad(mode);
}

void AudioSource::AddToManager()
{
    // Play refuses a source that is not added to the manager, so the added state must already read
    // true when this runs.
    if (m_PlayOnAwake && IsPlayModeActive())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    // Channels and script units have to be out of the groups before the groups are released.
    Stop(true);
    ReleaseGroups();
}

// Chooses once whether the channels follow the frame or the physics step, and keeps the answer
// until the mode is unknown again. A rigidbody on the object or on any parent means the object
// moves in fixed steps; sampling it per frame would give uneven velocities.
void AudioSource::DecideVelocityMode()
{
    if (m_VelocityMode != kVelocityUnknown)
        return;
    // Set before the walk, so finding no body leaves the per-frame mode.
    m_VelocityMode = kVelocityEveryFrame;
    for (Transform* t = GetGameObjectRef().GetTransform(); t != nullptr; t = t->GetParent())
        if (Orvel::GameObject* owner = t->GetGameObject();
            owner != nullptr && ExactComponent(*owner, kRigidbodyClassID) != nullptr)
        {
            m_VelocityMode = kVelocityFixedStep;
            return;
        }
}

void AudioSource::Update()
{
    DecideVelocityMode();
    // Update and FixedUpdate test for opposite modes, so only one of them moves the channels and
    // m_LastPosition.
    if (m_VelocityMode == kVelocityEveryFrame && IsAddedToManager())
        UpdateAllChannels3D();
}

void AudioSource::FixedUpdate()
{
    DecideVelocityMode();
    if (m_VelocityMode == kVelocityFixedStep && IsAddedToManager())
        UpdateAllChannels3D();
}

// Calls apply with each live channel and a flag that is true for one-shots, the main channel
// first. Records whose channel is gone answer null and are skipped.
template <typename Apply> void AudioSource::ApplyToChannels(Apply apply)
{
    if (SoundChannelInstance* main = m_Channel.Get())
        apply(*main, false);
    // An applied value may end a channel, which takes it out of the list.
    std::vector<SoundChannel> oneShots(m_OneShots);
    for (const SoundChannel& oneShot : oneShots)
        if (SoundChannelInstance* channel = oneShot.Get())
            apply(*channel, true);
}

bool AudioSource::LogIfDisabled()
{
    if (IsAddedToManager())
        return false;
    LogAgainst("Can not play a disabled audio source", GetInstanceID(), kLogModeWarning);
    return true;
}

// Starts loading only from load state 0, so a clip in another state is not asked again. The
// outcome is not looked at here; callers go by whether CreateChannel gives them a channel.
void AudioSource::PrepareClip(AudioClip* clip)
{
    // Mixer groups do not exist here: an output group never resolves, so no mixer is made ready.
    if (clip != nullptr && clip->GetLoadState() == 0)
        clip->LoadAudioData();
}

// Starts the main sound after the given delay. With a clip the channel comes from the clip;
// without one, the first script filter on the object is played as the sound. Both ways meet again
// below, where the channel is routed, given its parameters and handed to the manager's schedule.
void AudioSource::Play(double delay)
{
    AudioManager* manager = RunningManager();
    if (manager == nullptr || LogIfDisabled())
        return;
    // The groups must exist before a channel can be routed into them; groups already made are
    // kept.
    CreateGroups();
    AudioClip* clip = GetAudioClip();
    PrepareClip(clip);
    if (SoundChannelInstance* main = m_Channel.Get())
    {
        SOURCE_CHECK(main->setChannelGroup(m_DryGroup));
        // Play twice before the start: the waiting channel starts now rather than a second one.
        if (main->m_Paused)
        {
            // The existing channel takes the current parameters and is released from pause. Its
            // position and any schedule entry are left as they are, and the clip is not asked for
            // a new channel.
            ApplyParameters();
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        // A channel that is already sounding is replaced, while one-shots play on.
        Stop(false);
    }
    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true, 0);
        if (m_Channel.IsNull())
            return;
        // From here on the channel's end is reported to OnSoundChannelEnded of this source.
        m_Channel->m_Owner = this;
    }
    else
    {
        std::vector<DSP*> filters;
        // Passing true makes the missing units, so a script filter that has never run can be
        // played. A true answer also means the list is not empty, which front below depends on.
        if (!GetFilterDSPs(filters, true))
        {
            Orvel::GameObject* owner = GetGameObject();
            LogAgainst(Format("Only custom filters can be played. Please add a custom filter or an audioclip "
                              "to the audiosource (%s).",
                              owner != nullptr ? owner->GetName() : "")
                           .c_str(),
                       0, kLogModeWarning);
            return;
        }
        System* system = manager->GetFMODSystem();
        DSP* dsp = filters.front();
        AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp);
        // One unit cannot sit in the listener's chain and be a sound of its own, so the request is
        // dropped before any state changes.
        if (filter != nullptr && filter->m_UsedByListener != nullptr)
        {
            LogAgainst(AudioCustomFilter::kUsedByBothWarning, GetInstanceID(), kLogModeWarning);
            return;
        }
        if (filter != nullptr)
            filter->m_PlayedBy = this;
        // Recorded so that AttachFilterDSPs leaves this unit out of the wet group and Stop knows
        // to detach it.
        m_PlayingDSP = dsp;
        // The unit may still sit in the wet group from an earlier play; it has to leave that chain
        // before it can feed a channel.
        SOURCE_CHECK(dsp->remove());
        Channel* kitChannel = nullptr;
        // The true argument starts the channel paused, so nothing is heard before its group,
        // parameters and position are set.
        FMOD_RESULT result = system->playDSP(FMOD_CHANNEL_FREE, dsp, true, &kitChannel);
        if (result != FMOD_OK)
        {
            // Undoes the two marks made above; otherwise the filter would count as played by a
            // source that has no channel for it.
            m_PlayingDSP = nullptr;
            if (filter != nullptr)
                filter->m_PlayedBy = nullptr;
            if (result == FMOD_ERR_CHANNEL_ALLOC)
                LogAgainst("Ran out of virtual channels. Sound will not be played.", GetInstanceID(),
                           kLogModeWarning);
            else
                LogAgainst(
                    Format("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)).c_str(),
                    GetInstanceID(), kLogModeError);
            return;
        }
        SOURCE_CHECK(kitChannel->setMode(FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL));
        int rate = 0;
        SOURCE_CHECK(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
        // The filter produces samples at the mixer's rate, so the channel runs at that rate, for
        // example 48000 on a 48000 Hz output, and no resampling shifts the pitch.
        SOURCE_CHECK(kitChannel->setFrequency(float(rate)));
        // There is no sound behind this wrapper, hence the empty handle; it gives the filter's
        // channel the same interface as a clip's.
        auto* instance = new SoundChannelInstance(SoundHandle(), true);
        instance->SetFMODChannel(kitChannel);
        m_Channel = SoundChannel(instance);
        instance->m_Owner = this;
    }
    SoundChannelInstance* main = m_Channel.Get();
    SOURCE_CHECK(main->setChannelGroup(m_DryGroup));
    // Done after m_PlayingDSP is known, so the filter being played is skipped and only the others
    // process the sound.
    AttachFilterDSPs();
    ApplyParameters();
    m_Paused = false;
    // Applying the parameters can end the channel, which empties m_Channel through
    // OnSoundChannelEnded, so the pointer is fetched again.
    if ((main = m_Channel.Get()) == nullptr)
        return;
    main->SetPositionPCM(m_StartSample);
    // The channel is not released from pause here; that happens in StartScheduled, once any start
    // tick is in place.
    manager->ScheduleSource(this, delay);
}

// Second half of Play: sets the start tick if one was asked for, registers the source and lets the
// channel run. The clock argument is a position on the kit's DSP clock.
void AudioSource::StartScheduled(uint64_t clock)
{
    AudioManager* manager = RunningManager();
    if (manager == nullptr)
        return;
    SoundChannelInstance* main = m_Channel.Get();
    double time = m_ScheduledTime;
    // A scheduled time of 0 means start at once, so no delay is set.
    if (time != 0.0 && main != nullptr)
    {
        int rate = 0;
        SOURCE_CHECK(
            manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
        uint64_t start =
            ScheduledStartTick(time, uint32_t(std::max(rate, 0)), manager->GetPausedTicks(), clock);
        // The kit takes the 64-bit tick as two 32-bit halves: tick 0x100000005 goes in as 1 and 5.
        SOURCE_CHECK(main->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned int>(start >> 32),
                                    static_cast<unsigned int>(start & 0xFFFFFFFFu)));
        // Tells UpdatePauseState that there is a tick to move if the manager pauses before the
        // start.
        m_HasStartDelay = true;
    }
    manager->AddAudioSource(this);
    UpdateAllChannels3D();
    // Comes last: releasing the pause before the delay and 3D values are set could let the sound
    // begin early or in the wrong place.
    UpdatePauseState();
}

// Plays a clip beside the main sound on a channel of its own. It shares the source's groups and
// settings but has its own volume scale, does not loop and skips the schedule.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = RunningManager();
    if (manager == nullptr || LogIfDisabled())
        return;
    CreateGroups();
    PrepareClip(&clip);
    SoundChannel channel = clip.CreateChannel(true, 0);
    SoundChannelInstance* instance = channel.Get();
    if (instance == nullptr)
        return;
    instance->m_OneShot = true;
    instance->m_OneShotScale = volumeScale;
    instance->UpdateVolume();
    instance->SetLoop(false);
    instance->m_Owner = this;
    AttachFilterDSPs();
    if (m_DryGroup != nullptr)
        SOURCE_CHECK(instance->setChannelGroup(m_DryGroup));
    FMOD_VECTOR position = ToKit(WorldPosition(GetGameObject()));
    // Gives the channel a position before the full update below; the null velocity leaves that
    // value alone.
    SOURCE_CHECK(instance->set3DAttributes(&position, nullptr));
    // Listed before ApplyParameters so that the setters, which walk m_OneShots, reach the new
    // channel too.
    m_OneShots.push_back(channel);
    ApplyParameters();
    // The channel may have ended while the parameters were applied, so it is looked up again.
    if (SoundChannelInstance* live = channel.Get())
        UpdateChannel3D(*live);
    manager->AddAudioSource(this);
    // The pause flag belongs to the whole source, so clearing it also lets a paused main channel
    // continue.
    m_Paused = false;
    UpdatePauseState();
}

// Ends the main channel and, on request, the one-shots. Script units and the manager's entry are
// kept while one-shots still sound, since these run through the same wet group.
void AudioSource::Stop(bool stopOneShots)
{
    m_HasStartDelay = m_HasEndDelay = false;
    if (SoundChannelInstance* main = m_Channel.Get())
    {
        // The wrapper may end inside Stop: it must not report to a source that already let it go.
        main->m_Owner = nullptr;
        main->Stop();
    }
    m_Channel = SoundChannel();
    if (stopOneShots)
    {
        // Each stop ends a channel, whose report takes its record out of the list.
        std::vector<SoundChannel> channels(m_OneShots);
        // These channels keep their owner, unlike the main one, because OnSoundChannelEnded is
        // what empties m_OneShots.
        for (const SoundChannel& oneShot : channels)
            if (SoundChannelInstance* channel = oneShot.Get())
                channel->Stop();
    }
    if (m_PlayingDSP != nullptr)
    {
        // Detaches the filter that was itself the sound and clears its owner mark, leaving it free
        // to be attached as an ordinary filter.
        SOURCE_CHECK(m_PlayingDSP->remove());
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(m_PlayingDSP))
            filter->m_PlayedBy = nullptr;
        m_PlayingDSP = nullptr;
    }
    if (m_OneShots.empty())
    {
        std::vector<DSP*> filters;
        // Passing false only looks up existing units; stopping must not create new ones.
        GetFilterDSPs(filters, false);
        for (DSP* dsp : filters)
            SOURCE_CHECK(dsp->remove());
        if (AudioManager* manager = GetAudioManagerIfExists())
            manager->RemoveAudioSource(this);
    }
}

// Called by a channel that is ending. The main channel also loses its delay flags and schedule
// entry; any other is taken for a one-shot. The records must still answer the ending channel at
// this moment, or the comparisons would not find it.
void AudioSource::OnSoundChannelEnded(SoundChannelInstance* channel)
{
    if (m_Channel.Get() == channel)
    {
        m_Channel = SoundChannel();
        m_HasStartDelay = m_HasEndDelay = false;
        if (AudioManager* manager = GetAudioManagerIfExists())
            manager->UnScheduleSource(this);
        return;
    }
    // This erases from the list during the report, which is why callers that may end channels walk
    // a copy.
    std::erase_if(m_OneShots, [channel](const SoundChannel& oneShot) { return oneShot.Get() == channel; });
}

// Tells whether the source counts as playing, including a sound that is scheduled or still waiting
// to be heard. A pause of the manager alone does not turn the answer to false, because m_Paused
// covers only the source's own pause.
bool AudioSource::IsPlaying() const
{
    AudioManager* manager = GetAudioManagerIfExists();
    bool scheduled = manager != nullptr && manager->IsScheduled(this);
    // A source waiting in the schedule or with one-shots left counts at once, without asking the
    // kit.
    if ((scheduled || !m_OneShots.empty()) && !m_Paused)
        return true;
    SoundChannelInstance* main = m_Channel.Get();
    if (main == nullptr)
        return false;
    bool playing = false;
    if (main->isPlaying(&playing) != FMOD_OK)
        return false;
    // A main channel that answers the kit counts even if it reports no playback yet, as long as
    // the source is not paused.
    if (!m_Paused)
        return true;
    return playing && !main->m_Paused;
}

// Combines the manager's pause with the source's own and passes the result to the channels. It
// also measures how long the manager's pause lasted, because the DSP clock that delays are given
// in keeps its own count. m_PauseStart is 0 while no such pause is being measured.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = RunningManager();
    if (manager == nullptr)
        return;
    bool managerPaused = manager->IsAudioPaused(m_IgnoreListenerPause);
    uint64_t clock = manager->GetDSPClock();
    SoundChannelInstance* main = m_Channel.Get();
    if (managerPaused)
    {
        // Repeated calls during one pause keep the first tick, so the whole pause is measured.
        if (m_PauseStart == 0)
            m_PauseStart = clock;
    }
    else if (m_PauseStart != 0)
    {
        // A start or end still ahead moves by the time spent paused.
        if ((m_HasStartDelay || m_HasEndDelay) && main != nullptr)
            for (FMOD_DELAYTYPE type : {FMOD_DELAYTYPE_DSPCLOCK_START, FMOD_DELAYTYPE_DSPCLOCK_END})
            {
                unsigned int hi = 0, lo = 0;
                SOURCE_CHECK(main->getDelay(type, &hi, &lo));
                // Example: a pause from tick 1000 to tick 1500 moves a start at 1200 to 1700,
                // which leaves the same 200 ticks to wait.
                uint64_t delay = (uint64_t(hi) << 32 | lo) + (clock - m_PauseStart);
                SOURCE_CHECK(main->setDelay(type, static_cast<unsigned int>(delay >> 32),
                                            static_cast<unsigned int>(delay & 0xFFFFFFFFu)));
            }
        // Cleared so that the next call does not add the same pause again.
        m_PauseStart = 0;
    }
    bool paused = managerPaused || m_Paused;
    if (main != nullptr)
    {
        main->m_Paused = paused;
        main->UpdatePauseState();
    }
    for (const SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* channel = oneShot.Get())
        {
            channel->m_Paused = paused;
            channel->UpdatePauseState();
        }
}

// Stores the clamped volume and sends it to all channels; a one-shot's own scale stays in its
// channel.
void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    float channelVolume = m_Volume;
    // Blends between no attenuation and the full rolloff. With attenuation 0.25 and spatial blend
    // 0.5 the factor is (0.25 - 1) * 0.5 + 1 = 0.625, so a volume of 0.8 reaches the channels as
    // 0.5. At blend 0 the distance has no effect.
    if (m_SpatializerData != nullptr)
        channelVolume *= (GetAttenuation() - 1.0f) * m_SpatializerData->spatialBlend + 1.0f;
    ApplyToChannels(
        [channelVolume](SoundChannelInstance& channel, bool)
        {
            channel.m_Volume = channelVolume;
            channel.UpdateVolume();
        });
}

// A refused value returns before m_Pitch is written, so the source and its channels keep the
// earlier pitch. ApplyParameters passes the stored pitch through the same checks.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        LogAgainst("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                   GetInstanceID(), kLogModeWarning);
        return;
    }
    if (std::isnan(pitch))
    {
        LogAgainst("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID(),
                   kLogModeWarning);
        return;
    }
    AudioClip* clip = GetAudioClip();
    // Negative pitch plays backwards, which needs decoded samples to step through; both the format
    // and the load type must be non-zero for the refusal.
    if (pitch < 0.0f && clip != nullptr && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
    {
        LogAgainst("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
                   "supported for AudioClips which are stored in an uncompressed format or will be "
                   "decompressed at load time.",
                   GetInstanceID(), kLogModeWarning);
        return;
    }
    // A movie's sound cannot run backwards, so a negative pitch becomes 0 here instead of being
    // refused.
    if (clip != nullptr && clip->GetLegacyData() != nullptr && clip->GetLegacyData()->movie != nullptr)
        pitch = std::clamp(pitch, 0.0f, 3.0f);
    m_Pitch = pitch;
    ApplyToChannels(
        [this](SoundChannelInstance& channel, bool)
        {
            channel.m_Pitch = m_Pitch;
            channel.UpdatePitch();
        });
}

void AudioSource::SetPriority(int32_t priority)
{
    m_Priority = std::clamp(priority, 0, 256);
    ApplyToChannels([this](SoundChannelInstance& channel, bool)
                    { SOURCE_CHECK(channel.setPriority(m_Priority)); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // One-shots are told false whatever the source's setting, since a looping one would never
    // leave the list by itself.
    ApplyToChannels([this](SoundChannelInstance& channel, bool oneShot)
                    { SOURCE_CHECK(channel.SetLoop(oneShot ? false : m_Loop)); });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyToChannels([this](SoundChannelInstance& channel, bool) { SOURCE_CHECK(channel.setMute(m_Mute)); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ApplyToChannels([this](SoundChannelInstance& channel, bool)
                    { SOURCE_CHECK(channel.set3DDopplerLevel(m_DopplerLevel)); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    ApplyToChannels(
        [this](SoundChannelInstance& channel, bool)
        {
            // The kit wants its maximum at or above the minimum; the stored maximum stays as set.
            SOURCE_CHECK(channel.set3DMinMaxDistance(m_MinDistance, std::max(m_MaxDistance, m_MinDistance)));
        });
}

void AudioSource::SetMaxDistance(float distance)
{
    // A maximum under the minimum is raised to it and stored that way: 300 with a minimum of 400
    // becomes 400.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ApplyToChannels([this](SoundChannelInstance& channel, bool)
                    { SOURCE_CHECK(channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance)); });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    m_Spatialize = spatialize;
    // The groups are touched only when the wish and the existing unit disagree. Without a plugin
    // they go on disagreeing, so the creation is tried again at each call.
    if (spatialize != (m_SpatializerDSP != nullptr))
        CreateGroups();
}

void AudioSource::SetSpatialBlend(float blend)
{
    // Replaces a curve over distance by one constant value. Channels are not told here; they take
    // the new blend at the next 3D update.
    OneKey(m_PanLevelCustomCurve, std::clamp(blend, 0.0f, 1.0f));
    m_PanLevelCustomCurve.RemoveInvalidKeys();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    int32_t id = clip != nullptr ? clip->GetInstanceID() : 0;
    // Assigning the same clip again leaves the playback undisturbed; a null clip compares as ID 0.
    if (id == m_AudioClip.GetInstanceID())
        return;
    // One-shots are stopped too, although they may play other clips.
    Stop(true);
    m_AudioClip = PPtr<AudioClip>(id);
}

// Pushes the stored settings to the groups and channels by way of the setters, so a new channel
// gets the same clamping and checks as a later change.
void AudioSource::ApplyParameters()
{
    SetupGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    // Follows the minimum on purpose: with a minimum of 600 and a stored maximum of 500, the
    // previous call hands the kit 600 for both, and this one raises the stored maximum to 600.
    SetMaxDistance(m_MaxDistance);
    m_Pan = std::clamp(m_Pan, -1.0f, 1.0f);
    // Before the volume, because SetVolume reads the spatial blend that the 3D update writes into
    // the spatializer's data.
    UpdateAllChannels3D();
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    SetSpatialize(m_Spatialize);
}

// Creates what is missing and matches the spatializer unit to m_Spatialize, so it can be called
// repeatedly. Routing and 3D values are refreshed at the end because both depend on what was just
// made or released.
void AudioSource::CreateGroups()
{
    AudioManager* manager = RunningManager();
    if (manager == nullptr)
        return;
    System* system = manager->GetFMODSystem();
    if (m_DryGroup == nullptr)
        SOURCE_CHECK(system->createChannelGroup("ASrcDryGroup", &m_DryGroup));
    if (m_WetGroup == nullptr)
        SOURCE_CHECK(system->createChannelGroup("ASrcWetGroup", &m_WetGroup));
    if (!m_Spatialize)
    {
        if (m_SpatializerDSP != nullptr)
            SOURCE_CHECK(m_SpatializerDSP->release());
        m_SpatializerDSP = nullptr;
        // The data belongs to the released unit; a null pointer makes the volume and 3D code skip
        // the spatializer.
        m_SpatializerData = nullptr;
    }
    else if (m_SpatializerDSP == nullptr)
    {
        if (AudioEffectWrapper* plugin = manager->GetSpatializerPlugin())
        {
            m_SpatializerDSP = plugin->CreateDSP(system, nullptr, nullptr, &m_SpatializerData);
            // On the dry group the spatializer works on the mixed channels ahead of the script
            // filters in the wet group.
            if (m_SpatializerDSP != nullptr && m_DryGroup != nullptr)
                SOURCE_CHECK(m_DryGroup->addDSP(m_SpatializerDSP, nullptr));
        }
        else
            LogAgainst("Failed to initialize spatializer. No plugin has been selected. Please check that the "
                       "project audio settings and the plugin importer settings have been set up correctly.",
                       0, kLogModeWarning);
    }
    SetupGroups();
    UpdateAllChannels3D();
}

// Connects the two groups according to the bypass flags. Bypassing listener effects picks a NoFX
// target, and ignoring the listener's volume picks an IgnoreVolume one, so each pair of flags has
// its own group.
void AudioSource::SetupGroups()
{
    AudioManager* manager = RunningManager();
    if (manager == nullptr || m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    // No mixer group ever resolves here: the target is one of the manager's four groups.
    ChannelGroup* target = m_BypassListenerEffects
                               ? (m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume()
                                                         : manager->GetChannelGroup_NoFX_UseVolume())
                               : (m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume()
                                                         : manager->GetChannelGroup_FX_UseVolume());
    if (target == nullptr)
        return;
    auto attach = [](ChannelGroup* parent, ChannelGroup* child)
    {
        ChannelGroup* current = nullptr;
        SOURCE_CHECK(child->getParentGroup(&current));
        // Groups already in place are left alone, so calling this with every parameter update does
        // not rebuild the connections.
        if (current != parent)
            SOURCE_CHECK(parent->addGroup(child));
    };
    // Going straight to the target takes the dry group out of the wet one, and with it out of
    // reach of the script filters.
    if (m_BypassEffects)
        attach(target, m_DryGroup);
    else
    {
        attach(m_WetGroup, m_DryGroup);
        attach(target, m_WetGroup);
    }
    // Built-in filter components would be switched to !m_BypassEffects here; none exist.
}

// Fills the list with the units of the object's script filters in component order and tells
// whether there are any. With create false, scripts that have no unit yet are passed over.
bool AudioSource::GetFilterDSPs(std::vector<DSP*>& list, bool create)
{
    // Built-in filter components (class 181) do not exist here: script filters are the only units.
    list.clear();
    Orvel::GameObject* owner = GetGameObject();
    if (owner == nullptr)
        return false;
    for (size_t i = 0; i < owner->GetComponentCount(); ++i)
    {
        Orvel::Component* component = owner->GetComponentAtIndex(i);
        // The cast is made only after the class check; unlike ExactComponent, this accepts derived
        // classes.
        auto* script = component != nullptr && component->IsDerivedFrom(MonoBehaviour::kClassID)
                           ? static_cast<MonoBehaviour*>(component)
                           : nullptr;
        if (script == nullptr)
            continue;
        if (DSP* dsp =
                create ? script->GetOrCreateDSPFromCustomFilter() : script->GetDSPFromAudioCustomFilter())
            list.push_back(dsp);
    }
    return !list.empty();
}

void AudioSource::AttachFilterDSPs()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<DSP*> filters;
    GetFilterDSPs(filters, true);
    for (DSP* dsp : filters)
    {
        if (dsp == m_PlayingDSP)
            continue;
        // Each unit is taken out and added again, so it is never in the chain twice and repeated
        // calls build the chain in the same component order.
        SOURCE_CHECK(dsp->remove());
        SOURCE_CHECK(m_WetGroup->addDSP(dsp, nullptr));
    }
}

// Undoes CreateGroups. Channels stop first, then the units are released, then the groups that held
// them; the pointers are cleared so that a later Play builds new ones.
void AudioSource::ReleaseGroups()
{
    Stop(true);
    // The script filters' units go with the groups that carry them; a later request makes new ones.
    std::vector<DSP*> filters;
    GetFilterDSPs(filters, false);
    for (DSP* dsp : filters)
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp))
            filter->Release();
    if (m_SpatializerDSP != nullptr)
        SOURCE_CHECK(m_SpatializerDSP->release());
    m_SpatializerDSP = nullptr;
    m_SpatializerData = nullptr;
    if (m_DryGroup != nullptr)
        SOURCE_CHECK(m_DryGroup->release());
    if (m_WetGroup != nullptr)
        SOURCE_CHECK(m_WetGroup->release());
    m_DryGroup = m_WetGroup = nullptr;
}

// Refreshes the one-shots and the main channel with one shared set of values, worked out when the
// first live channel is met.
void AudioSource::UpdateAllChannels3D()
{
    // The values are the source's, worked out once and handed to each channel; the volume after all of them.
    std::vector<SoundChannel> oneShots(m_OneShots);
    Channel3D values;
    bool computed = false;
    auto update = [&](SoundChannelInstance& channel)
    {
        bool playing = false;
        // Skips channels whose kit handle is no longer valid. The attachment test matters because
        // Compute3D takes the game object by reference.
        if (channel.isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE || !IsAttached())
            return;
        if (!computed)
            Compute3D(values);
        computed = true;
        Apply3D(channel, values);
    };
    for (const SoundChannel& oneShot : oneShots)
        if (SoundChannelInstance* channel = oneShot.Get())
            update(*channel);
    if (SoundChannelInstance* main = m_Channel.Get())
        update(*main);
    // With no live channel nothing changes, m_LastPosition included.
    if (!computed)
        return;
    // Moved only after the values are computed, since the velocity is the difference from the
    // earlier position.
    m_LastPosition = values.position;
    // Only a spatializer's attenuation changes the channels' volume with the position; otherwise they hold
    // the volume the source last set.
    if (m_SpatializerData != nullptr)
        SetVolume(m_Volume);
}

// Does the same for a single channel, used when a one-shot has just been created.
void AudioSource::UpdateChannel3D(SoundChannelInstance& channel)
{
    bool playing = false;
    if (channel.isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE || !IsAttached())
        return;
    Channel3D values;
    Compute3D(values);
    Apply3D(channel, values);
    m_LastPosition = values.position;
    // Only a spatializer's attenuation changes the channels' volume with the position; otherwise they hold
    // the volume the source last set.
    if (m_SpatializerData != nullptr)
        SetVolume(m_Volume);
}

// Works out what Apply3D needs from the transform, the listener and the distance curves. It
// changes no state; the callers store the position afterwards. The source must be attached to a
// game object.
void AudioSource::Compute3D(Channel3D& values)
{
    Orvel::GameObject& owner = GetGameObjectRef();
    values.position = WorldPosition(&owner);
    Vector3f velocity(0, 0, 0);
    IPhysics* physics = GetIPhysics();
    Orvel::Component* body = physics != nullptr ? ExactComponent(owner, kRigidbodyClassID) : nullptr;
    // A body on the object itself gives the velocity directly. Otherwise it comes from movement
    // over the last step: 0.5 units in 0.02 seconds gives 25 units per second. Without a time
    // manager it stays zero.
    if (body != nullptr)
        // The body derives from Component alone, so the component's address is the body's.
        velocity = physics->GetRigidbodyVelocity(*reinterpret_cast<Rigidbody*>(body));
    else if (TimeManager* time = GetTimeManagerPtr())
        velocity = (values.position - m_LastPosition) * time->GetInvDeltaTime();
    values.velocity = velocity;
    AudioManager* manager = GetAudioManagerIfExists();
    AudioListener* listener = manager != nullptr ? manager->GetActiveAudioListener() : nullptr;
    // The listener's position as its own update last handed it to the kit.
    float distance = listener != nullptr ? Magnitude(values.position - listener->GetLastPosition()) : 0.0f;
    values.listener = listener;
    // Low-pass filter components (class 169) do not exist here: no cutoff to follow.
    values.blend = std::clamp(
        AudioAttenuation::EvaluateDistanceCurve(m_PanLevelCustomCurve, distance, m_MaxDistance), 0.0f, 1.0f);
    values.spread = AudioAttenuation::SpreadDegrees(
        AudioAttenuation::EvaluateDistanceCurve(m_SpreadCustomCurve, distance, m_MaxDistance));
    values.pan = std::clamp(m_Pan, -1.0f, 1.0f);
    // The mix may go up to 1.1, a little over full, while bypassing the reverb zones forces it to
    // 0.
    values.mix = m_BypassReverbZones ? 0.0f
                                     : std::clamp(AudioAttenuation::EvaluateDistanceCurve(
                                                      m_ReverbZoneMixCustomCurve, distance, m_MaxDistance),
                                                  0.0f, 1.1f);
    values.room = AudioAttenuation::ReverbRoomLevel(values.mix, m_BypassReverbZones);
}

// Writes the computed values to one channel and, if there is a spatializer, to the data its unit
// reads.
void AudioSource::Apply3D(SoundChannelInstance& channel, const Channel3D& values)
{
    FMOD_VECTOR kitPosition = ToKit(values.position), kitVelocity = ToKit(values.velocity);
    SOURCE_CHECK(channel.set3DAttributes(&kitPosition, &kitVelocity));
    if (m_SpatializerDSP != nullptr)
    {
        // The plugin pans.
        SOURCE_CHECK(channel.set3DPanLevel(0.0f));
        SOURCE_CHECK(channel.set3DSpread(180.0f));
        SOURCE_CHECK(channel.setPan(0.0f));
    }
    else
    {
        SOURCE_CHECK(channel.set3DPanLevel(values.blend));
        SOURCE_CHECK(channel.set3DSpread(values.spread));
        SOURCE_CHECK(channel.setPan(values.pan));
    }
    FMOD_REVERB_CHANNELPROPERTIES reverb;
    // The properties are read first so that only the room level changes and the rest go back as
    // they were.
    SOURCE_CHECK(channel.getReverbProperties(&reverb));
    reverb.Room = values.room;
    SOURCE_CHECK(channel.setReverbProperties(&reverb));
    if (m_SpatializerData == nullptr)
        return;
    m_SpatializerData->spatialBlend = values.blend;
    m_SpatializerData->spread = values.spread;
    m_SpatializerData->stereoPan = values.pan;
    m_SpatializerData->reverbZoneMix = values.mix;
    Transform* transform = GetGameObjectRef().GetTransform();
    if (m_SpatializerDSP != nullptr && transform != nullptr)
    {
        Matrix4x4f sourceMatrix;
        transform->CalculateTransformMatrix(sourceMatrix);
        std::memcpy(m_SpatializerData->sourceMatrix, sourceMatrix.m_Data, sizeof(float) * 16);
        Transform* ear =
            values.listener != nullptr ? values.listener->GetGameObjectRef().GetTransform() : nullptr;
        // Starts as the source's own matrix, so without a listener the plugin sees both at the
        // same place.
        Matrix4x4f listenerMatrix = sourceMatrix;
        if (ear != nullptr)
            ear->CalculateTransformMatrix(listenerMatrix);
        std::memcpy(m_SpatializerData->listenerMatrix, listenerMatrix.m_Data, sizeof(float) * 16);
    }
}

float AudioSource::EvaluateRolloff(float distance)
{
    AudioManager* manager = GetAudioManagerIfExists();
    // Without a manager the rolloff is left unscaled.
    float scale = manager != nullptr ? manager->m_RolloffScale : 1.0f;
    return AudioAttenuation::EvaluateRolloff(m_RolloffMode, distance, m_MinDistance, m_MaxDistance, scale,
                                             m_RolloffCustomCurve);
}

// Rolloff at the present distance, used by SetVolume for spatialized sources and by the kit's
// callback. It reads the listener's transform directly, whereas Compute3D uses the position last
// given to the kit. With no listener the distance is 0.
float AudioSource::GetAttenuation()
{
    AudioManager* manager = GetAudioManagerIfExists();
    AudioListener* listener = manager != nullptr ? manager->GetActiveAudioListener() : nullptr;
    float distance = 0.0f;
    if (listener != nullptr && IsAttached())
        distance = Magnitude(WorldPosition(GetGameObject()) - WorldPosition(listener->GetGameObject()));
    // Spatializer plugins here carry no distance-attenuation callback: the rolloff stands.
    return EvaluateRolloff(distance);
}

// Lets the source's own rolloff replace the kit's. The kit passes only its channel, so the source
// is found through the channel's user data; the distance argument is not used.
float AudioSource::Rolloff3DCallback(FMOD_CHANNEL* channel, float)
{
    void* user = nullptr;
    // Whatever cannot be traced to a source gets 1, which means no attenuation.
    if (channel == nullptr || channel->getUserData(&user) != FMOD_OK || user == nullptr)
        return 1.0f;
    auto* data = static_cast<SoundUserDataGeneric*>(user);
    // The tag must match before the owner is cast, because the user data is an untyped pointer.
    if (data->tag != SoundChannelInstance::UserDataTag() || data->owner == nullptr)
        return 1.0f;
    // The owner is null once a source has let the channel go, and the cast then gives null as
    // well.
    auto* source = dynamic_cast<AudioSource*>(static_cast<SoundChannelInstance*>(data->owner)->m_Owner);
    return source != nullptr ? source->GetAttenuation() : 1.0f;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void RegisterClass_AudioSource()
{
    // The base class must be known before a class that derives from it, so it is registered here
    // if that has not happened yet.
    if (Object::ClassIDToClassInfo(AudioBehaviour::kClassID) == nullptr)
        RegisterClass_AudioBehaviour();
    Object::RegisterClass(AudioSource::kClassID, AudioBehaviour::kClassID, "AudioSource", sizeof(AudioSource),
                          &ProduceObject<AudioSource>, false);
}

void InitializeAudioSourceClass()
{
    // Filters added while the source exists are then attached at once instead of at a later play.
    RegisterClassMessageHandler(AudioSource::kClassID, kDidAddComponent, &HandleDidAddComponent, 0);
}
