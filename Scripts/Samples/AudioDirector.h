#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

// Drives its object's audio source from a script at a chosen frame (its
// Updates counted from 0) for the Audio sample's scripted checks: action 0 sets the pitch to
// 2, 1 plays a one-shot of the source's clip at volume scale 0.5, 2 plays
// with the deprecated delay of 44100 samples, 3 pauses the listener until
// `untilFrame`.
class AudioDirector : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AudioDirector, OrvelEngine::MonoBehaviour);

public:
    int32_t action; // set in the scene
    int32_t frame;
    int32_t untilFrame;

    void Ctor();
    void Update();

private:
    int32_t m_Frame;
};
