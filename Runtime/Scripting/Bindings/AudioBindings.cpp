/*
 * Connects the script-side audio clip, listener and source to their native objects. Source calls
 * resolve the wrapper through Source, which raises when the native object is missing, while the
 * listener pause is global and goes to the audio manager. Some arguments are checked or converted
 * here before they are forwarded: non-finite pitches are dropped with a warning, clips are cast
 * with a class check, and play delays turn from samples into seconds.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <cmath>

namespace
{
float GetClipLength(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<AudioClip>(self)->GetLength();
}

// Static: the pause holds without any listener.
void SetListenerPause(bool pause)
{
    // Without an audio manager the request is dropped silently, and it is not remembered for a
    // manager created later.
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->SetPause(pause);
}
AudioSource& Source(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<AudioSource>(self);
}

// The warnings of a call name the source when it exists, else no object.
void WarnAgainst(ScriptingObjectPtr self, const char* message)
{
    // This lookup does not raise, so a warning can still be logged when the native source is gone.
    // The instance ID 0 then stands for no object.
    Object* native = GetCachedPtrFromScriptingObject(self);
    LogString(message, 0, "", 0, kLogModeWarning, native != nullptr ? native->GetInstanceID() : 0, 0,
              nullptr);
}

float GetSourceVolume(ScriptingObjectPtr self)
{
    return Source(self).GetVolume();
}

void SetSourceVolume(ScriptingObjectPtr self, float volume)
{
    // The volume is passed on as given; any limit is up to the source.
    Source(self).SetVolume(volume);
}

void SetSourcePitch(ScriptingObjectPtr self, float pitch)
{
    // Catches both infinities. The call ends after the warning, so the previous pitch stays. These
    // tests come before Source, so a bad pitch on a missing source warns instead of raising.
    if (std::isinf(pitch))
        return WarnAgainst(self, "Attempt to set pitch to infinite value from script ignored!");
    if (std::isnan(pitch))
        return WarnAgainst(self, "Attempt to set pitch to NaN value from script ignored!");
    Source(self).SetPitch(pitch);
}

ScriptingObjectPtr GetSourceClip(ScriptingObjectPtr self)
{
    AudioClip* clip = Source(self).GetAudioClip();
    // A source with no clip reads as null in script.
    return clip != nullptr ? GetOrCreateScriptingObject(clip) : nullptr;
}

void SetSourceClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    AudioSource& source = Source(self);
    // The checked cast turns an object of another class into null, so the source then receives a
    // null clip just as if the script had cleared it.
    source.SetAudioClip(dynamic_cast<AudioClip*>(GetCachedPtrFromScriptingObject(clip)));
}

// The delay counts samples at 44,100 Hz after the clock at the next audio update.
void PlaySource(ScriptingObjectPtr self, uint64_t delay)
{
    // The warning does not stop the call; the delay is still honoured below.
    if (delay != 0)
        WarnAgainst(self, "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed "
                          "instead!");
    // The sign is flipped to mark the value as a delay relative to the clock: 22050 samples become
    // -0.5 and 44100 become -1.0. The rate is fixed and does not depend on the clip's own
    // frequency. A delay of 0 gives negative zero, which compares equal to 0.
    Source(self).Play(-(double(delay) * (1.0 / 44100.0)));
}

void StopSource(ScriptingObjectPtr self)
{
    Source(self).Stop(true);
}

bool IsSourcePlaying(ScriptingObjectPtr self)
{
    return Source(self).IsPlaying();
}

void PlaySourceOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    AudioSource& source = Source(self);
    // A null clip or an object of another class plays nothing and reports nothing. The source is
    // resolved beforehand, so a missing source still raises.
    if (auto* native = dynamic_cast<AudioClip*>(GetCachedPtrFromScriptingObject(clip)))
        source.PlayOneShot(*native, volumeScale);
}

void SetSourceLoop(ScriptingObjectPtr self, bool loop)
{
    Source(self).SetLoop(loop);
}

void SetSourcePlayOnAwake(ScriptingObjectPtr self, bool playOnAwake)
{
    Source(self).SetPlayOnAwake(playOnAwake);
}

void SetSourceSpatialBlend(ScriptingObjectPtr self, float blend)
{
    Source(self).SetSpatialBlend(blend);
}

void SetSourcePriority(ScriptingObjectPtr self, int32_t priority)
{
    // Forwarded without a range check, unlike the priority of an asynchronous operation.
    Source(self).SetPriority(priority);
}
} // namespace

void RegisterAudioBindings()
{
    RegisterBinding("OrvelEngine.AudioClip::get_length", &GetClipLength);
    // The one entry here whose function takes no wrapper, since the pause belongs to no single
    // listener.
    RegisterBinding("OrvelEngine.AudioListener::set_pause", &SetListenerPause);
    RegisterBinding("OrvelEngine.AudioSource::get_volume", &GetSourceVolume);
    RegisterBinding("OrvelEngine.AudioSource::set_volume", &SetSourceVolume);
    RegisterBinding("OrvelEngine.AudioSource::set_pitch", &SetSourcePitch);
    RegisterBinding("OrvelEngine.AudioSource::get_clip", &GetSourceClip);
    RegisterBinding("OrvelEngine.AudioSource::set_clip", &SetSourceClip);
    RegisterBinding("OrvelEngine.AudioSource::Play", &PlaySource);
    RegisterBinding("OrvelEngine.AudioSource::Stop", &StopSource);
    RegisterBinding("OrvelEngine.AudioSource::get_isPlaying", &IsSourcePlaying);
    RegisterBinding("OrvelEngine.AudioSource::PlayOneShot", &PlaySourceOneShot);
    RegisterBinding("OrvelEngine.AudioSource::set_loop", &SetSourceLoop);
    RegisterBinding("OrvelEngine.AudioSource::set_playOnAwake", &SetSourcePlayOnAwake);
    RegisterBinding("OrvelEngine.AudioSource::set_spatialBlend", &SetSourceSpatialBlend);
    RegisterBinding("OrvelEngine.AudioSource::set_priority", &SetSourcePriority);
}
