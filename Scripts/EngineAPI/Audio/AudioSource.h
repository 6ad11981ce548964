#pragma once

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

// An audio source as scripts see it: its volume, pitch, clip, playback and
// flags. Play without a delay plays at the next audio update; with one the
// delay counts samples at 44,100 Hz and is deprecated. A one-shot with a null
// clip does nothing.
namespace OrvelEngine
{
class AudioSource : public Behaviour
{
    CALVEX_CLASS(AudioSource, Behaviour);

public:
    float get_volume();
    void set_volume(float volume);
    void set_pitch(float pitch);
    calvex::Ref<AudioClip> get_clip();
    void set_clip(calvex::Ref<AudioClip> clip);
    void Play();
    void Play(uint64_t delay);
    void Stop();
    bool get_isPlaying();
    void PlayOneShot(calvex::Ref<AudioClip> clip, float volumeScale);
    void set_loop(bool loop);
    void set_playOnAwake(bool playOnAwake);
    void set_spatialBlend(float blend);
    void set_priority(int32_t priority);
};
} // namespace OrvelEngine
