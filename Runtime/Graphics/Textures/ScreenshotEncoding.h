#pragma once

#include "Runtime/Player/ScreenshotCapture.h"

// Screenshot pictures (RGBA32, bottom row first) as RGB24 PNG files through
// EncodeImageToPNG: the encoder the graphics start-up installs for the
// screenshot capture. Any thread.
bool EncodeScreenshotAsPNG(const ScreenshotPicture& picture, std::vector<uint8_t>& png);
