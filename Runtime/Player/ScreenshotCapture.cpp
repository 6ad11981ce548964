#include "Runtime/Player/ScreenshotCapture.h"

// Nothing files a request yet: the capture and its writer come with the
// player's frame capture.
bool IsScreenshotRequested()
{
    return false;
}

void CaptureRequestedScreenshot()
{
}

void WaitForScreenshotWriter()
{
}
