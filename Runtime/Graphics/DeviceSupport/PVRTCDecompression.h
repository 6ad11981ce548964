#pragma once

#include <cstdint>

// Decoder of PVRTC (version 1) at 2 and 4 bits per pixel into RGBA32: 64-bit
// blocks of 8x4 or 4x4 texels (modulation word, then colour word holding
// colours A and B), the two low-resolution colour images upscaled
// bilinearly with wrap-around, modulation weights 0, 3/8, 5/8 and 1, the
// punch-through mode of 4 bpp and the interpolated modulation of 2 bpp.
// The block grid is at least 2 x 2 (max(2, w / 8 or w / 4) by max(2, h / 4))
// and blocks lie in Morton order. A grid whose highest address reaches past
// its block count (non-power-of-two counts) is refused: false, nothing
// written. Writes exactly width x height texels into rows of dstWidth x 4
// bytes. Pure; any thread.
bool DecompressPVRTCImage(bool twoBitsPerPixel, int32_t width, int32_t height, const uint8_t* source,
                          int32_t dstWidth, uint8_t* destination);

// The block address of block (x, y) in a grid of xBlocks by yBlocks.
uint32_t PVRTCBlockAddress(uint32_t xBlocks, uint32_t yBlocks, uint32_t x, uint32_t y);
