#pragma once

#include "Platform/SoundKitLinux/Types.h"

#include <atomic>
#include <vector>

class AudioListener;
class AudioSource;
class MonoBehaviour;

// The kit DSP unit of a script component whose script has "OnAudioFilterRead":
// each block passing the unit is copied into a managed float array, handed to
// the script with the channel count, and what the script leaves there goes on
// (a script that raises leaves the block as it came, and its exception is
// logged). The component owns it through the audio module (IAudio); the unit
// sits in a source's wet group, in the listener's group, or is played by a
// clip-less source as its channel. A new unit starts bypassed; the unit of a
// component not attached to its managers neither runs nor writes. The read
// callback runs on the kit's mixing thread; everything else on the main one.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // The unit, made first when missing (null while audio is disabled or when the kit refused it).
    skit::DSP* GetOrCreateDSP();
    skit::DSP* GetDSP() const { return m_DSP; }
    // Stops a source playing the unit, then releases the unit; a later request makes a new one.
    void Release();
    // The unit's bypass, kept in step with whether the callback may run.
    void SetBypass(bool bypass);
    MonoBehaviour* GetOwner() const { return m_Owner; }
    // The filter whose unit `dsp` is; null for any other unit.
    static AudioCustomFilter* FromDSP(skit::DSP* dsp);
    // Every filter that exists, oldest first.
    static const std::vector<AudioCustomFilter*>& All();

    static skit::FMOD_RESULT ReadCallback(skit::FMOD_DSP_STATE* state, float* in, float* out,
                                          unsigned int length, int inChannels, int outChannels);

    // Logged when a source and a listener on one game object both want the unit.
    static constexpr const char* kUsedByBothWarning =
        "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like "
        "lowpass "
        "are instantiated separately, the custom script DSP filter components may only be used by either the "
        "AudioSource or AudioListener at a time. In this case it was attached to the AudioListener first, so "
        "it "
        "remains connected to this.";

    // Kept by the audio manager across a rebuild of the kit.
    bool m_SavedBypassState = false;
    // The clip-less source that plays the unit as its channel, and the listener holding it in its group.
    AudioSource* m_PlayedBy = nullptr;
    AudioListener* m_UsedByListener = nullptr;

private:
    void CreateDSP();

    skit::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Owner;
    // Whether the owner is attached to its managers, read by the mixing thread.
    std::atomic<bool> m_Running{false};
};
