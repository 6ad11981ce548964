#pragma once

#include "Runtime/Graphics/Image/ImageRef.h"

// The image a device reads pixels back into: a view of memory the caller
// owns, rows `rowBytes` apart, at least height rows of width pixels.
class ImageReference : public ImageRef
{
public:
    ImageReference() = default;
    ImageReference(int32_t imageFormat, int32_t imageWidth, int32_t imageHeight, int32_t imageRowBytes,
                   uint8_t* imageData)
        : ImageRef(imageWidth, imageHeight, imageRowBytes, imageFormat, imageData)
    {
    }
};
