#pragma once

class AudioClip;
class AudioDownload;
class AudioCustomFilter;
class MonoBehaviour;
namespace skit
{
class DSP;
}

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
    // Script filters: a component's filter and its DSP unit (none until script filters exist).
    virtual AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour*) { return nullptr; }
    virtual void DestroyAudioCustomFilter(AudioCustomFilter*) {}
    virtual skit::DSP* GetOrCreateFilterDSP(AudioCustomFilter*) { return nullptr; }
    virtual skit::DSP* GetFilterDSP(AudioCustomFilter*) { return nullptr; }
    // A script component's filter follows its enabled state.
    virtual void SetBypass(skit::DSP*, bool) {}
    // A clip playing a download (null when its type cannot play); whether a file extension can play.
    virtual AudioClip* CreateAudioClipFromWWW(AudioDownload*, bool /*stream*/, bool /*compressed*/,
                                              int /*audioType*/)
    {
        return nullptr;
    }
    virtual bool IsFormatSupportedByPlatform(const char*) { return false; }
    // The audio settings applied again, as after a load with `mode`.
    virtual void ApplyAudioSettings(int) {}
};
