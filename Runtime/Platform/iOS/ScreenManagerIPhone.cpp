#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

namespace
{
constexpr int32_t kAutoRotation = 5;

struct ScreenState
{
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t requestedWidth = -1;
    int32_t requestedHeight = -1;
    int32_t currentOrientation = 0;
    int32_t requestedOrientation = 0;
};
ScreenState s_Screen;

bool IsPortrait(int32_t orientation)
{
    return orientation == 1 || orientation == 2;
}

bool IsLandscape(int32_t orientation)
{
    return orientation == 3 || orientation == 4;
}

// A requested resolution always takes the shape of the given orientation.
void AlignRequestedResolution(int32_t orientation)
{
    const int32_t w = s_Screen.requestedWidth;
    const int32_t h = s_Screen.requestedHeight;
    if (w <= 0 || h <= 0)
        return;
    if ((IsPortrait(orientation) && h < w) || (IsLandscape(orientation) && w < h))
    {
        s_Screen.requestedWidth = h;
        s_Screen.requestedHeight = w;
    }
}
} // namespace

int32_t ScreenManagerIPhone::GetWidth() const
{
    return s_Screen.screenWidth;
}

int32_t ScreenManagerIPhone::GetHeight() const
{
    return s_Screen.screenHeight;
}

void ScreenManagerIPhone::RequestOrientation(int32_t orientation)
{
    ScreenManager::RequestOrientation(orientation);
    s_Screen.requestedOrientation = orientation;
    AlignRequestedResolution(GetRequestedOrientationResolved());
}

int32_t UpdateScreenFromSurfaceSize(int32_t width, int32_t height, int32_t orientation)
{
    s_Screen.surfaceWidth = width;
    s_Screen.surfaceHeight = height;
    s_Screen.currentOrientation = orientation;
    if (orientation == 0)
        return 0;
    if (uint32_t(height) < uint32_t(width) && IsPortrait(orientation))
        s_Screen.currentOrientation = orientation == 1 ? 3 : 4;
    if (uint32_t(width) < uint32_t(height) && IsLandscape(orientation))
        s_Screen.currentOrientation = orientation == 3 ? 1 : 2;
    AlignRequestedResolution(s_Screen.currentOrientation);
    if (s_Screen.requestedOrientation != kAutoRotation)
        s_Screen.requestedOrientation = s_Screen.currentOrientation;
    s_Screen.screenWidth = s_Screen.requestedWidth > 0 ? s_Screen.requestedWidth : width;
    s_Screen.screenHeight = s_Screen.requestedHeight > 0 ? s_Screen.requestedHeight : height;
    return s_Screen.currentOrientation;
}

void SetScreenSizeFromSurface(int32_t width, int32_t height)
{
    s_Screen.screenWidth = width;
    s_Screen.screenHeight = height;
}

int32_t GetRequestedOrientationResolved()
{
    return s_Screen.requestedOrientation == kAutoRotation ? s_Screen.currentOrientation
                                                          : s_Screen.requestedOrientation;
}

bool IsScreenAutorotating()
{
    return s_Screen.requestedOrientation == kAutoRotation;
}

void GetRenderingResolution(int32_t& width, int32_t& height)
{
    width = s_Screen.requestedWidth > 0 ? s_Screen.requestedWidth : s_Screen.screenWidth;
    height = s_Screen.requestedHeight > 0 ? s_Screen.requestedHeight : s_Screen.screenHeight;
}

bool IsOrientationEnabled(int32_t orientation)
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && orientation >= 1 && orientation <= 32 &&
           (screen->GetAllowedOrientationMask() & (1 << (orientation - 1))) != 0;
}
