#pragma once

#include "Runtime/Graphics/Image/ImageRef.h"

#include <cstdint>

// Whole-image operations of texture code on top of image views.

// Repeats the right column and the bottom row of the filled top-left
// filledWidth x filledHeight rectangle over the rest of the image, so that
// filtering at the border of the used area sees edge texels. Nothing happens
// unless 1 <= filledWidth <= width and 1 <= filledHeight <= height.
void PadImageEdges(const ImageRef& image, int32_t filledWidth, int32_t filledHeight);

// Copies the 4x4 block rows of a compressed level into a wider and taller
// block grid, zeroing the rest of each row and the rows below when `zero` is
// set. False, writing nothing, when the destination grid is smaller.
bool CopyCompressedImagePadded(int32_t format, const uint8_t* source, int32_t sourceWidth,
                               int32_t sourceHeight, uint8_t* destination, int32_t destinationWidth,
                               int32_t destinationHeight, bool zero);

// Fills mip levels 1 .. n - 1 from level 0, in place: levels lie one after
// another from `pixels`, each of its depth slices of unpadded rows. Each level
// is the bilinear half of the one before (2x2 means for even sizes); 3D levels
// also average pairs of slices. Formats without pixel access are left alone.
void BuildMipChain(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, int32_t format);
