#pragma once

#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <cstdint>

// Software decoding of block-compressed textures for devices that cannot
// sample a format. The decoders themselves come with the texture importer;
// until one is installed every decode answers false, and callers refuse
// the texture rather than upload garbage. Any thread once installed.

// True for the compressed codes (10-12, 28-36, 41-47, 48-59) whose entry of
// `supported` (the capability record's table, indexed by format) is false.
bool NeedsSoftwareDecompression(int32_t format, const bool* supported, int32_t supportedCount);

// "WARNING: <family> texture format is not supported, decompressing texture".
void LogTextureDecompressionWarning(int32_t format);

// Decodes one width x height image of `format` into RGBA32 rows of
// `destinationRowBytes`. False when no decoder handles the format.
using TextureImageDecoder = bool (*)(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                                     int32_t destinationRowBytes, uint8_t* destination);
void SetTextureImageDecoder(TextureImageDecoder decoder);
bool DecompressTextureImage(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                            int32_t destinationRowBytes, uint8_t* destination);
