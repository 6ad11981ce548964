#pragma once

// What every camera render draws after the scene for a module above the
// renderers (the GI debug view): when wantsDraw answers true, draw runs with
// the camera's matrices and target still set. Empty by default.
struct CameraDebugOverlayHooks
{
    bool (*wantsDraw)() = nullptr;
    void (*draw)() = nullptr;
};

CameraDebugOverlayHooks& GetCameraDebugOverlayHooks();
