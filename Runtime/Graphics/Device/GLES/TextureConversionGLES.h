#pragma once

#include <cstddef>
#include <cstdint>

struct GraphicsCaps;

// Pixel conversions of the OpenGL ES back end: texture formats GL cannot
// take as they are stored, and the formats images are read back into.
// Pure functions over the caller's memory; any thread.

// The format an upload of `format` sends to GL: RGBA32 for compressed
// formats the driver cannot sample and for 32-bit ARGB, ARGB float and
// BGRA the driver lacks; RGBA4444 for ARGB4444; RGB24 for BGR24; else
// the format itself.
int32_t UploadTargetFormat(int32_t format, const GraphicsCaps& caps);

// `count` pixels of `from` into `to`, for the pairs UploadTargetFormat
// makes of uncompressed formats; false, writing nothing, for any other.
bool ConvertUploadPixels(int32_t from, int32_t to, const uint8_t* source, uint8_t* destination, size_t count);

// Bytes of a pixel of the formats images are read back into (Alpha8,
// RGB24, RGBA32, ARGB32, ARGBFloat, RGB565, RGBAHalf, RGBAFloat); 0 for
// any other format.
int32_t ReadbackPixelBytes(int32_t format);
bool IsFloatReadbackFormat(int32_t format);

// `count` pixels read from GL as RGBA of 8-bit (`kind` 0), 32-bit float (1)
// or 16-bit float (2) channels, written in the image format.
void WriteReadbackPixels(int32_t kind, const uint8_t* source, int32_t format, uint8_t* destination,
                         size_t count);
