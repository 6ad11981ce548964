#pragma once

#include <cstddef>
#include <cstdint>

// The Metal device's texture formats: the pixel format each engine texture
// and render-texture format is stored in, the conversions uploads and
// read-backs make between them. Pure functions; any thread.

// The pixel format of a TextureFormat code (the sRGB variant where one
// exists); 0 (Invalid) for codes Metal does not store.
uint32_t MetalPixelFormatOfTexture(int32_t format, bool sRGB);
// The format upload data is converted to before it is stored: RGBA32 for
// the 3-byte and ARGB orders, RGBA4444 for ARGB4444; else the format itself.
int32_t MetalUploadTargetFormat(int32_t format);
// `count` pixels of `from` into `to` (the pairs MetalUploadTargetFormat makes).
bool ConvertMetalUploadPixels(int32_t from, int32_t to, const uint8_t* source, uint8_t* destination,
                              size_t count);

// The pixel format of a RenderTextureFormat code; 0 for the formats Metal lacks.
uint32_t MetalPixelFormatOfRenderTexture(int32_t format, bool sRGB);

// The TextureFormat a texture of the pixel format is read back as: RGBA32
// (4), RGBAHalf (17), RGBAFloat (20), else BGRA32 (14).
int32_t MetalReadbackFormat(uint32_t pixelFormat);
// Bytes of a pixel of a read-back format.
size_t MetalReadbackPixelBytes(int32_t format);
// `count` read-back pixels into RGBA32.
void ReadbackPixelsToRGBA32(int32_t format, const uint8_t* source, uint8_t* destination, size_t count);
// `count` RGBA32 pixels into 16-bit float RGBA.
void RGBA32ToHalfRGBA(const uint8_t* source, uint8_t* destination, size_t count);
