#pragma once

#include <cstdint>

// A pending screenshot request, served by the shell just before a frame is
// presented: it asks IsScreenshotRequested and, when true, calls
// CaptureRequestedScreenshot, which reads the frame and hands the picture to
// a background writer that stores it as a PNG file. Main thread, except the
// writer.

// True while a request is pending.
bool IsScreenshotRequested();
// Serves the pending request and clears it, whether or not the capture
// worked.
void CaptureRequestedScreenshot();
// Waits until the writer has finished every job handed to it.
void WaitForScreenshotWriter();
