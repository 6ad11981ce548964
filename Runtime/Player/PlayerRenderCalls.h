#pragma once

#include <cstdint>

// The render manager and renderer scene as the player loop drives them. The
// camera layer installs the table at class registration; each step also
// reports its name to the unbuilt-call recorder, so the frame's order stays
// testable. With nothing installed the steps only report. Main thread.
struct PlayerRenderCalls
{
    void (*notifyBecameInvisible)();
    void (*updatePendingRenderers)();
    void (*updateWithoutRendering)();
    void (*renderOffscreenCameras)();
    void (*renderCameras)(int32_t display);
    void (*clearIntermediateRenderers)();
};

// Null uninstalls.
void SetPlayerRenderCalls(const PlayerRenderCalls* calls);
const PlayerRenderCalls* GetPlayerRenderCalls();
