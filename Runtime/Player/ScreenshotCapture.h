#pragma once

#include <cstdint>
#include <vector>

// A pending screenshot request, served by the shell just before a frame is
// presented: it asks IsScreenshotRequested and, when true, calls
// CaptureRequestedScreenshot, which reads the frame and hands the picture to
// a background writer that stores it as a PNG file. Main thread, except the
// writer. Only one write runs at a time: a new capture waits for the last.

// Files a request: the path is copied; a factor below 2 means the plain
// screen size. A request still pending is replaced.
void RequestScreenshot(const char* path, int32_t superSize);
// True while a request is pending.
bool IsScreenshotRequested();
// Serves the pending request and clears it, whether or not the capture
// worked. A failed read logs "Failed to capture screen shot" and writes
// nothing; a failed encode or write logs "Failed to store screen shot"
// with the path and the reason (the system's, for a write).
void CaptureRequestedScreenshot();
// Waits until the writer has finished every job handed to it.
void WaitForScreenshotWriter();

// An RGBA32 picture, rows from the bottom up as the device reads them.
struct ScreenshotPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

// The screen read through the current device, superSize times as wide and
// high for a factor of 2 or more (each sample read into its own sub-pixel
// of every factor x factor block). False when there is no device or screen,
// the read fails, or the picture would be wider or higher than 16384.
bool ReadScreenshotPicture(int32_t superSize, ScreenshotPicture& picture);
// The picture as RGB24 encoded as PNG (top row first). False when the
// picture is empty, the encoder fails or none is installed.
bool EncodeScreenshotPNG(const ScreenshotPicture& picture, std::vector<uint8_t>& png);

// The PNG encoder lives with the image code above this layer, which installs
// it at static initialisation; any thread may call it.
using ScreenshotPNGEncoder = bool (*)(const ScreenshotPicture& picture, std::vector<uint8_t>& png);
void SetScreenshotPNGEncoder(ScreenshotPNGEncoder encoder);
