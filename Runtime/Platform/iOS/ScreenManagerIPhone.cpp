/*
 * Two writers share one screen state here: scripts ask for a resolution and an orientation, and
 * the shell reports the drawing surface it really has. Requests are only recorded; the size that
 * scripts and cameras see changes when the next surface report arrives and picks between the
 * request and the surface. Both paths turn the requested resolution to fit the orientation, so
 * width and height never contradict the way the screen is held. A change of the screen size is
 * passed on through one hook.
 */
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

#include "Platform/Services/DeviceInfo.h"
#include "Platform/Services/PlatformInfo.h"
#include "Runtime/Core/Logging/LogString.h"

#include <memory>
#include <utility>

namespace
{
constexpr int32_t kAutorotation = 5;

struct ScreenState
{
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // Zero or less in either value means that no resolution is requested for that side.
    int32_t requestedWidth = -1;
    int32_t requestedHeight = -1;
    int32_t currentOrientation = 0;
    int32_t requestedOrientation = 0;
};
ScreenState s_Screen;

bool IsPortrait(int32_t o)
{
    return o == 1 || o == 2;
}

bool IsLandscape(int32_t o)
{
    return o == 3 || o == 4;
}

// With automatic rotation the request names no real orientation, so the one last reported by the
// surface stands in.
int32_t ResolvedOrientation()
{
    return s_Screen.requestedOrientation == kAutorotation ? s_Screen.currentOrientation
                                                          : s_Screen.requestedOrientation;
}

ScreenSizeChangedHook s_ScreenSizeChanged = nullptr;

// Cameras of automatic aspect take the new shape at once: a rotation or a
// resized surface would stretch the picture otherwise.
void SetScreenSize(int32_t width, int32_t height)
{
    // An unchanged size returns early, so the hook runs for real changes only and repeated surface
    // reports cost nothing.
    if (width == s_Screen.screenWidth && height == s_Screen.screenHeight)
        return;
    s_Screen.screenWidth = width;
    s_Screen.screenHeight = height;
    if (s_ScreenSizeChanged != nullptr)
        s_ScreenSizeChanged();
}

// A requested resolution is always taken in the shape of the orientation.
void AlignRequestedResolution(int32_t orientation)
{
    int32_t& w = s_Screen.requestedWidth;
    int32_t& h = s_Screen.requestedHeight;
    // An incomplete request has no shape to turn, and swapping would move the unset value to the
    // other side.
    if (w <= 0 || h <= 0)
        return;
    // A request of 1920 x 1080 in orientation 1 becomes 1080 x 1920; a square one stays as it is.
    if ((IsPortrait(orientation) && h < w) || (IsLandscape(orientation) && w < h))
        std::swap(w, h);
}
} // namespace

void ScreenManagerIPhone::SetResolution(int32_t width, int32_t height, int32_t fullScreen,
                                        int32_t refreshRate)
{
    ScreenManager::SetResolution(width, height, fullScreen, refreshRate);
    s_Screen.requestedWidth = width;
    s_Screen.requestedHeight = height;
    AlignRequestedResolution(ResolvedOrientation());
}

bool ScreenManagerIPhone::SetResolutionImmediate(int32_t, int32_t, bool, int32_t)
{
    return true;
}

ScreenManager::Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return {s_Screen.screenWidth, s_Screen.screenHeight, 60};
}

int32_t ScreenManagerIPhone::GetWidth() const
{
    return s_Screen.screenWidth;
}

int32_t ScreenManagerIPhone::GetHeight() const
{
    return s_Screen.screenHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return OrvelDeviceDPI();
}

int32_t ScreenManagerIPhone::GetSleepTimeout() const
{
    return IsScreenSleepAllowed() ? 15 : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int32_t timeout)
{
    SetScreenSleepAllowed(timeout != -1);
}

void ScreenManagerIPhone::RequestOrientation(int32_t orientation)
{
    ScreenManager::RequestOrientation(orientation);
    s_Screen.requestedOrientation = orientation;
    // The new orientation has to be stored first, because ResolvedOrientation reads it.
    AlignRequestedResolution(ResolvedOrientation());
}

int32_t ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_Screen.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int32_t)
{
    ORVEL_LOG("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

int32_t UpdateScreenFromSurfaceSize(int32_t width, int32_t height, int32_t orientation)
{
    s_Screen.surfaceWidth = width;
    s_Screen.surfaceHeight = height;
    // Size and orientation are recorded even for orientation 0; the correction, the request and
    // the screen size are then left alone.
    s_Screen.currentOrientation = orientation;
    if (orientation == 0)
        return 0;
    // Sizes compare unsigned, as the surface reports them.
    const uint32_t w = uint32_t(width);
    const uint32_t h = uint32_t(height);
    // The surface's shape wins over the reported orientation: 1334 x 750 reported as 1 becomes 3,
    // and as 2 becomes 4. A square surface keeps what was reported.
    if (h < w && IsPortrait(orientation))
        s_Screen.currentOrientation = orientation == 1 ? 3 : 4;
    if (w < h && IsLandscape(orientation))
        s_Screen.currentOrientation = orientation == 3 ? 1 : 2;
    // The request is turned before it is used below, so a rotation gives scripts the swapped size
    // in the same report.
    AlignRequestedResolution(s_Screen.currentOrientation);
    // A fixed request follows what is really shown, while automatic rotation must survive the
    // report or it would end at the first one.
    if (s_Screen.requestedOrientation != kAutorotation)
        s_Screen.requestedOrientation = s_Screen.currentOrientation;
    SetScreenSize(s_Screen.requestedWidth > 0 ? s_Screen.requestedWidth : width,
                  s_Screen.requestedHeight > 0 ? s_Screen.requestedHeight : height);
    return s_Screen.currentOrientation;
}

void SetScreenSizeFromSurface(int32_t width, int32_t height)
{
    SetScreenSize(width, height);
}

void SetScreenSizeChangedHook(ScreenSizeChangedHook hook)
{
    s_ScreenSizeChanged = hook;
}

int32_t GetRequestedOrientationResolved()
{
    return ResolvedOrientation();
}

bool IsScreenAutorotating()
{
    return s_Screen.requestedOrientation == kAutorotation;
}

void GetRenderingResolution(int32_t& width, int32_t& height)
{
    width = s_Screen.requestedWidth > 0 ? s_Screen.requestedWidth : s_Screen.screenWidth;
    height = s_Screen.requestedHeight > 0 ? s_Screen.requestedHeight : s_Screen.screenHeight;
}

bool IsOrientationEnabled(int32_t orientation)
{
    const ScreenManager* manager = GetScreenManagerPtr();
    return manager != nullptr && manager->IsOrientationEnabled(orientation);
}

ScreenManager* MakeScreenManagerIPhone()
{
    // Each engine start begins with no surface reported.
    s_Screen = ScreenState{};
    // The size hook lies outside the state that was just reset, so it stays installed across
    // engine starts.
    return new ScreenManagerIPhone();
}
