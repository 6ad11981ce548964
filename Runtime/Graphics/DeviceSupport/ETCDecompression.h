#pragma once

#include <cstdint>

// Decoders of the ETC1, ETC2 (RGB, punch-through alpha) and ETC2 RGBA8 (EAC
// alpha block, then colour block) formats into RGBA32, following the ETC2
// and EAC formats of OpenGL ES 3.0 (ETC1 blocks decode as the ETC2 blocks they are). Blocks are 64-bit
// big-endian words, visited block row by block row, ceil(width / 4) x ceil(height / 4) of them read from
// `source`. When both sides are multiples of 4 every block writes its 16 texels; otherwise blocks are clipped
// to the destination's dstWidth x dstHeight (rows of dstWidth x 4 bytes). Pure; any thread.
bool DecompressETCImage(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                        int32_t dstWidth, int32_t dstHeight, uint8_t* destination);
