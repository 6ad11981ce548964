#pragma once

#include "Runtime/Graphics/Image/ImageRef.h"

#include <cstdint>

// The pixel blitter under ImageRef::Blit modes 0-2: copies, converts and
// scales one image into another row by row, with the row functions chosen
// once per blit. Both images must be non-empty. True when the destination was
// written; on false (no conversion for the pair, a float scaling the device
// code cannot do, no memory) it keeps its previous contents. Any thread.

// Mode 0 converts the overlapping top-left rectangle; modes 1 (nearest) and
// 2 (bilinear) scale the whole source when the sizes differ.
bool BlitImagePixels(const ImageRef& source, const ImageRef& destination, int32_t mode);
// The part of BlitImagePixels for images of which at least one is float or half.
bool BlitImageFloat(const ImageRef& source, const ImageRef& destination, int32_t mode);
// Bilinear scaling between two images of one 16-byte float format.
bool BlitImageBilinearFloat(const ImageRef& source, const ImageRef& destination);
