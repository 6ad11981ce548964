#pragma once

#include <cstdint>

// Our thin layer over the ASTC codec library for the square LDR footprints
// 4, 5, 6, 8, 10 and 12: one decompress-only context per footprint, made on
// first use (once, whichever threads ask together), and one decode at a time
// per context. A level of ceil(width / b) x ceil(height / b) 16-byte blocks
// becomes an 8-bit RGBA image of width x height (identity swizzle) whose
// first min(height, dstHeight) rows are copied into rows of dstWidth x 4
// bytes. False when the footprint is not one of these, the destination is
// narrower than the level, or the library fails (it then prints
// "ASTCenc: Internal error: File=%s Line=%d").
bool DecompressASTCImage(int32_t blockSide, int32_t width, int32_t height, const uint8_t* source,
                         int32_t dstWidth, int32_t dstHeight, uint8_t* destination);
