/*
 * Shares one hook table, built on the first call.
 */
#include "Runtime/Camera/CameraDebugOverlay.h"

CameraDebugOverlayHooks& GetCameraDebugOverlayHooks()
{
    static CameraDebugOverlayHooks s_Hooks;
    return s_Hooks;
}
