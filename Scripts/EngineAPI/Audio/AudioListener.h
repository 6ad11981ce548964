#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// The audio listener as scripts see it: the pause of all audio, which sources
// that ignore the listener pause play through.
namespace OrvelEngine
{
class AudioListener : public Behaviour
{
    CALVEX_CLASS(AudioListener, Behaviour);

public:
    static void set_pause(bool pause);
};
} // namespace OrvelEngine
