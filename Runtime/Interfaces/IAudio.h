#pragma once

// What the engine asks of the audio module (see ModuleInterfaces.h). Further
// operations are added by the module and its callers as they need them.
class IAudio
{
public:
    virtual ~IAudio() = default;
    // The scripts' pause of all sound (the listener's pause property).
    virtual void SetPause(bool paused) = 0;
    // The player paused (true) or resumed (false).
    virtual void SetPlayerPause(bool) {}
    // In each fixed step, before the scripts' fixed update.
    virtual void FixedUpdate() {}
    // Once per frame, after the late updates and the canvases.
    virtual void Update() {}
    // After rendering, while the device is usable: the video textures' frames.
    virtual void UpdateVideoTextures() {}
    // The application quits: the video textures stop.
    virtual void ShutdownVideoTextures() {}
};
