#pragma once

#include <cstdint>

// The render manager and renderer scene as the player loop, scene clean-up
// and graphics start-up drive them. The camera layer installs the table at
// class registration; with nothing installed the steps do nothing. Main
// thread.
struct PlayerRenderCalls
{
    void (*notifyBecameInvisible)();
    void (*updatePendingRenderers)();
    void (*updateWithoutRendering)();
    void (*renderOffscreenCameras)();
    void (*renderCameras)(int32_t display);
    void (*clearIntermediateRenderers)();
    // Renderers activated since the last flush join the scene; also the
    // renderer scene's pending-change step of the callback registry.
    void (*applyPendingRendererChanges)();
};

// Null uninstalls.
void SetPlayerRenderCalls(const PlayerRenderCalls* calls);
const PlayerRenderCalls* GetPlayerRenderCalls();
