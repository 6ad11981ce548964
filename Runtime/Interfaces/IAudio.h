#pragma once

// What the engine asks of the audio module (see ModuleInterfaces.h). Further
// operations are added by the module and its callers as they need them.
class IAudio
{
public:
    virtual ~IAudio() = default;
    // The player paused (true) or resumed (false): stop or restart all sound.
    virtual void SetPause(bool paused) = 0;
    // The player loop's three audio steps: in each fixed step, after the late updates, before presenting.
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // The application quits: all output stops.
    virtual void StopOutput() {}
};
