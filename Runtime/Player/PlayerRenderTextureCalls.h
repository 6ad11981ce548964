#pragma once

#include <cstdint>

// The temporary render-texture pool as engine start-up, the player loop,
// scene clean-up and shutdown drive it. The textures subsystem installs the
// table at class registration; each call also reports its name to the
// unbuilt-call recorder, so the order stays testable. With nothing installed
// the calls only report. Main thread.
struct PlayerRenderTextureCalls
{
    void (*createPool)();
    // Destroys free textures older than maximumAge frames.
    void (*collectPool)(int32_t maximumAge);
    void (*cleanupPool)();
    void (*destroyPool)();
};

// Null uninstalls.
void SetPlayerRenderTextureCalls(const PlayerRenderTextureCalls* calls);
const PlayerRenderTextureCalls* GetPlayerRenderTextureCalls();
