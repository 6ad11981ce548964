#pragma once

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include <cstdint>

// Software decoding of compressed textures that a device cannot sample:
// the test that decides it, the warning that announces it and the
// dispatcher over the PVRTC, ETC1, ETC2 (with EAC alpha) and ASTC decoders.
// DXT, ATC, EAC single- and two-channel and Crunch have no decoder. Any thread.

// True for the compressed codes whose entry of `supported` (the capability
// record's table, indexed by format) is false.
bool NeedsSoftwareDecompression(int32_t format, const bool* supported, int32_t supportedCount);

// "WARNING: <family> texture format is not supported, decompressing texture".
void LogTextureDecompressionWarning(int32_t format);
// The family name of a compressed code ("DXT", "PVRTC", "ETC", "ATC", "EAC",
// "ETC2", "ASTC", "Crunch"); null for other codes.
const char* GetTextureFormatFamilyName(int32_t format);
bool HasSoftwareDecoder(int32_t format);

// Decodes one width x height level into RGBA32 rows of dstWidth pixels.
// `source` holds `ComputeTextureLevelSize` (width, height, format) bytes.
// The destination must be at least the level's size and at least
// `GetTextureFormatBlockSize` (format) a side (or, for pixel reads, the level
// rounded up to whole 4x4 blocks). False, with the destination untouched,
// when the format has no decoder, the destination is too small or the level
// cannot be read within its size (a PVRTC grid whose block addresses reach
// past its end).
bool DecompressTextureImage(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                            int32_t dstWidth, int32_t dstHeight, uint8_t* destination);

// One level decoded into RGBA32 rows of exactly `width` pixels (the
// destination holds width x height x 4 bytes). Decoders write whole blocks,
// so the level is decoded at least a block a side and its rows cut to the
// level's width. False, destination untouched, as `DecompressTextureImage`.
bool DecompressTextureLevel(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                            uint8_t* destination);
