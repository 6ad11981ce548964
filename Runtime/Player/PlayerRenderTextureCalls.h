#pragma once

#include <cstdint>

// The temporary render-texture pool as engine start-up, the player loop,
// scene clean-up and shutdown drive it, and the render target the frame's
// rendering starts and ends on. The textures subsystem installs the table at
// class registration; with nothing installed the calls do nothing. Main
// thread.
struct PlayerRenderTextureCalls
{
    void (*createPool)();
    // Destroys free textures older than maximumAge frames.
    void (*collectPool)(int32_t maximumAge);
    void (*cleanupPool)();
    void (*destroyPool)();
    // Makes the back buffer the active render target.
    void (*activateBackBuffer)();
};

// Null uninstalls.
void SetPlayerRenderTextureCalls(const PlayerRenderTextureCalls* calls);
const PlayerRenderTextureCalls* GetPlayerRenderTextureCalls();
