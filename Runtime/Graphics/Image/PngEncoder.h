#pragma once

#include <cstddef>
#include <cstdint>

// Appends length bytes of the PNG file to output as libpng produces them.
using PngWriteFunction = void (*)(void* output, const void* data, size_t length);

// Encodes 8-bit RGB24 (colour type RGB) or, for any other format, RGBA32
// (colour type RGBA) pixels as a PNG, fast compression. The source is stored
// bottom row first, so its last row is written first. False when libpng
// fails; what was written so far stays with the caller.
bool EncodePNG(const uint8_t* source, int32_t width, int32_t height, int32_t rowBytes, int32_t format,
               void* output, PngWriteFunction write);
