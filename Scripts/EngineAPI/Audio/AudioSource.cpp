/*
 * Gives scripts control of a native audio source. Each method passes the source object and its
 * arguments to an internal call slot, and no playback state is kept on this side, so a getter asks
 * the engine anew at each call. Clips cross the boundary as plain object pointers and are typed
 * again on the way back.
 */
#include "Scripts/EngineAPI/Audio/AudioSource.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
// The first parameter in each of these slots is the source itself, which the signature text leaves
// out because the script methods are instance methods. The get_volume text therefore shows no
// parameters while the function type has one.
InternalCall<float(MObject*)> s_GetVolume{"OrvelEngine.AudioSource::get_volume()"};
InternalCall<void(MObject*, float)> s_SetVolume{"OrvelEngine.AudioSource::set_volume(System.Single)"};
InternalCall<void(MObject*, float)> s_SetPitch{"OrvelEngine.AudioSource::set_pitch(System.Single)"};
// Clips travel as MObject pointers, so the compiler does not tell a clip from another object here;
// the typed methods below make sure of it.
InternalCall<MObject*(MObject*)> s_GetClip{"OrvelEngine.AudioSource::get_clip()"};
InternalCall<void(MObject*, MObject*)> s_SetClip{"OrvelEngine.AudioSource::set_clip(OrvelEngine.AudioClip)"};
InternalCall<void(MObject*, uint64_t)> s_Play{"OrvelEngine.AudioSource::Play(System.UInt64)"};
InternalCall<void(MObject*)> s_Stop{"OrvelEngine.AudioSource::Stop()"};
InternalCall<bool(MObject*)> s_IsPlaying{"OrvelEngine.AudioSource::get_isPlaying()"};
InternalCall<void(MObject*, MObject*, float)> s_PlayOneShot{
    "OrvelEngine.AudioSource::PlayOneShot(OrvelEngine.AudioClip,System.Single)"};
InternalCall<void(MObject*, bool)> s_SetLoop{"OrvelEngine.AudioSource::set_loop(System.Boolean)"};
InternalCall<void(MObject*, bool)> s_SetPlayOnAwake{
    "OrvelEngine.AudioSource::set_playOnAwake(System.Boolean)"};
InternalCall<void(MObject*, float)> s_SetSpatialBlend{
    "OrvelEngine.AudioSource::set_spatialBlend(System.Single)"};
InternalCall<void(MObject*, int32_t)> s_SetPriority{"OrvelEngine.AudioSource::set_priority(System.Int32)"};
} // namespace

void AudioSource::Reflect(calvex::ClassBuilder<AudioSource>& r)
{
    using PlayNow = void (AudioSource::*)();
    using PlayDelayed = void (AudioSource::*)(uint64_t);
    // A property is registered with its getter and setter together. Pitch, loop and the other
    // values without a getter in this class go in as plain methods under their set_ names.
    r.Property("volume", &AudioSource::get_volume, &AudioSource::set_volume);
    r.Method("set_pitch", &AudioSource::set_pitch, Public);
    r.Property("clip", &AudioSource::get_clip, &AudioSource::set_clip);
    // Both overloads share the name Play, so the cast selects which one each line registers.
    r.Method("Play", static_cast<PlayNow>(&AudioSource::Play), Public);
    r.Method("Play", static_cast<PlayDelayed>(&AudioSource::Play), Public);
    r.Method("Stop", &AudioSource::Stop, Public);
    r.Property("isPlaying", &AudioSource::get_isPlaying);
    r.Method("PlayOneShot", &AudioSource::PlayOneShot, Public);
    r.Method("set_loop", &AudioSource::set_loop, Public);
    r.Method("set_playOnAwake", &AudioSource::set_playOnAwake, Public);
    r.Method("set_spatialBlend", &AudioSource::set_spatialBlend, Public);
    r.Method("set_priority", &AudioSource::set_priority, Public);
}

float AudioSource::get_volume()
{
    return s_GetVolume(this);
}

void AudioSource::set_volume(float volume)
{
    s_SetVolume(this, volume);
}

void AudioSource::set_pitch(float pitch)
{
    s_SetPitch(this, pitch);
}

Ref<AudioClip> AudioSource::get_clip()
{
    // The native call returns an untyped object. The cast is not checked at run time and relies on
    // the engine returning a clip here.
    return Ref<AudioClip>(static_cast<AudioClip*>(s_GetClip(this)));
}

void AudioSource::set_clip(Ref<AudioClip> clip)
{
    s_SetClip(this, clip.Get());
}

void AudioSource::Play()
{
    // There is one native Play and it takes a delay, so the form without one passes 0, the same as
    // calling Play(0).
    s_Play(this, 0);
}

void AudioSource::Play(uint64_t delay)
{
    s_Play(this, delay);
}

void AudioSource::Stop()
{
    s_Stop(this);
}

bool AudioSource::get_isPlaying()
{
    return s_IsPlaying(this);
}

void AudioSource::PlayOneShot(Ref<AudioClip> clip, float volumeScale)
{
    s_PlayOneShot(this, clip.Get(), volumeScale);
}

void AudioSource::set_loop(bool loop)
{
    s_SetLoop(this, loop);
}

void AudioSource::set_playOnAwake(bool playOnAwake)
{
    s_SetPlayOnAwake(this, playOnAwake);
}

void AudioSource::set_spatialBlend(float blend)
{
    s_SetSpatialBlend(this, blend);
}

void AudioSource::set_priority(int32_t priority)
{
    s_SetPriority(this, priority);
}
} // namespace OrvelEngine
