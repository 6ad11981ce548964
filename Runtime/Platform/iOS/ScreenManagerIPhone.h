#pragma once

#include "Runtime/Player/ScreenManager.h"

#include <cstdint>

// The screen manager of this platform. The screen's real state lives in
// module values the shell writes: the drawing surface's size in pixels, the
// size reported to scripts and cameras, a resolution asked for by scripts,
// the orientation shown and the one asked for (5: automatic rotation).
// Main thread only.
class ScreenManagerIPhone : public ScreenManager
{
public:
    // Records the request, then keeps it in the shape of the orientation shown.
    void SetResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate) override;
    // The surface follows the request before the next frame; nothing to do here.
    bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override;
    Resolution GetCurrentResolution() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    float GetDPI() const override;
    // 15 while the screen may sleep, -1 when it may not.
    int32_t GetSleepTimeout() const override;
    // -1 keeps the screen awake; any other value lets it sleep.
    void SetSleepTimeout(int32_t timeout) override;
    void RequestOrientation(int32_t orientation) override;
    int32_t GetScreenOrientation() const override;
    // Refused with a log line: orientation changes go through RequestOrientation.
    void SetScreenOrientation(int32_t orientation) override;
};

// The shell's side. A size report of the view (pixels, orientation shown):
// the orientation is corrected to the surface's shape and answered; a report
// with orientation 0 leaves the screen size as it was.
int32_t UpdateScreenFromSurfaceSize(int32_t width, int32_t height, int32_t orientation);
// After the surface was rebuilt: its pixel size becomes the screen size.
void SetScreenSizeFromSurface(int32_t width, int32_t height);
// Called whenever either of the two above changes the screen size; installed
// by the camera layer, whose cameras of automatic aspect recompute it (none: nothing).
using ScreenSizeChangedHook = void (*)();
void SetScreenSizeChangedHook(ScreenSizeChangedHook hook);
// The orientation asked for, the one shown when the request is automatic.
int32_t GetRequestedOrientationResolved();
bool IsScreenAutorotating();
// The size the shell builds its surface for: the request where positive, else the screen.
void GetRenderingResolution(int32_t& width, int32_t& height);
// Whether automatic rotation may reach the orientation (false before the manager exists).
bool IsOrientationEnabled(int32_t orientation);

// A new manager, the screen state reset as for a fresh engine start; the
// player's platform hooks make the process's manager with it.
ScreenManager* MakeScreenManagerIPhone();
