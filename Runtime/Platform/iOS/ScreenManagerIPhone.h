#pragma once

#include "Runtime/Graphics/ScreenManager.h"

// The screen manager of this platform: the screen's state lives in module
// values that the shell writes when its surface is sized or rebuilt.
class ScreenManagerIPhone : public ScreenManager
{
public:
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    int32_t GetCurrentRefreshRate() const override { return 60; }
    void RequestOrientation(int32_t orientation) override;
};

// The view reported its size and orientation; answers the corrected orientation.
int32_t UpdateScreenFromSurfaceSize(int32_t width, int32_t height, int32_t orientation);
// A rebuilt surface's pixel size becomes the screen size.
void SetScreenSizeFromSurface(int32_t width, int32_t height);
// The requested orientation, or the current one while automatic rotation (5) is requested.
int32_t GetRequestedOrientationResolved();
bool IsScreenAutorotating();
void GetRenderingResolution(int32_t& width, int32_t& height);
bool IsOrientationEnabled(int32_t orientation);
