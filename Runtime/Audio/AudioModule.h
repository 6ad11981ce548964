#pragma once

#include "Runtime/Interfaces/IAudio.h"

// The audio module as the engine sees it (IAudio): each operation forwards to
// the audio manager. Created at engine start-up by the module life cycle
// (RegisterAudioModule) and installed with SetIAudio; with audio disabled the
// manager returns at once. The video-texture operations have no textures to
// walk in this build. Main thread only.
class AudioModule final : public IAudio
{
public:
    void SetPause(bool paused) override;
    void SetPlayerPause(bool paused) override;
    void FixedUpdate() override;
    // The manager's update, then the manual output mixes the frame's share of samples.
    void Update() override;
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* owner) override;
    void DestroyAudioCustomFilter(AudioCustomFilter* filter) override;
    skit::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override;
    skit::DSP* GetFilterDSP(AudioCustomFilter* filter) override;
    // A script filter's unit also tells its callback whether it may run.
    void SetBypass(skit::DSP* dsp, bool bypass) override;
    void ApplyAudioSettings(int mode) override;
    // A new clip attached to the download, destroyed again when the download's type cannot play.
    AudioClip* CreateAudioClipFromWWW(AudioDownload* download, bool stream, bool compressed,
                                      int audioType) override;
    bool IsFormatSupportedByPlatform(const char* extension) override;
};

// Adds the module's creation and destruction to the module life-cycle lists.
void RegisterAudioModule();
