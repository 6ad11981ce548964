#pragma once

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/EngineAPI.h"

namespace Guide
{
// Plays its game object's audio source at start, and the clip "ding" over it
// each time the space key goes down.
class Chime : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Chime, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::AudioClip> ding; // an audio clip named in the scene

    void Start();
    void Update();
};
} // namespace Guide
