#pragma once

#include "Platform/SoundKitLinux/Types.h"
#include "Runtime/Audio/AudioEffectDefinition.h"

#include <vector>

struct AudioEffectDescription;
struct AudioEffectInstance;

// An effect definition turned into a kit DSP description, shared with every
// unit made from it. Each unit runs on an effect state that the kit callbacks
// keep up to date with the audio host record before calling the definition's
// functions: a missing function answers FMOD_OK, a failing one
// FMOD_ERR_UNSUPPORTED, a unit without state FMOD_ERR_INVALID_HANDLE.
// A tracking wrapper (a registered effect) knows its units and releases them
// when destroyed. Created and destroyed on the main thread.
class AudioEffectWrapper
{
public:
    static AudioEffectWrapper* Create(const AudioEffectDefinition& definition, bool trackInstances);
    // Releases the units of a tracking wrapper, then the wrapper.
    static void Destroy(AudioEffectWrapper* wrapper);

    // A new unit on `system`, or null when the kit refused it (nothing is left behind).
    skit::DSP* CreateDSP(skit::System* system, float* sideChainBuffer, void* effectData,
                         AudioSpatializerData** spatializerData);

    const AudioEffectDefinition& GetDefinition() const;
    const skit::FMOD_DSP_DESCRIPTION& GetKitDescription() const;
    size_t GetInstanceCount() const;
    bool present = false; // kept by the registry refresh

private:
    AudioEffectWrapper() = default;
    ~AudioEffectWrapper() = default;

    AudioEffectDescription* m_Description = nullptr;
    bool m_Tracking = false;
    std::vector<AudioEffectInstance*> m_Instances;
};

// The registered effects after a refresh from the plugin registry: wrappers of
// definitions no longer provided are destroyed (their units released), new
// definitions get a tracking wrapper. Answers the count: 0, the list untouched, while audio is disabled.
size_t GetRegisteredAudioEffects(std::vector<AudioEffectWrapper*>& list, bool audioDisabled);
void GetSpatializerEffects(const std::vector<AudioEffectWrapper*>& registered,
                           std::vector<AudioEffectWrapper*>& out);
