#pragma once

// What the engine asks of the audio module (see ModuleInterfaces.h). Further
// operations are added by the module and its callers as they need them.
class IAudio
{
public:
    virtual ~IAudio() = default;
    // The player paused (true) or resumed (false): stop or restart all sound.
    virtual void SetPause(bool paused) = 0;
};
