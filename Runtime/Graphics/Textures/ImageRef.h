#pragma once

#include <cstdint>

// A view of one image in memory the caller owns: format, size, the bytes
// from one row to the next, and the first row.
struct ImageRef
{
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;

    enum BlitMode : int32_t
    {
        kBlitCopy = 0,
    };

    // Copies the rectangle both views share, from the top-left corner, leaving
    // the rest of the destination as it was. Only uncompressed images of one
    // format are copied; anything else answers false and writes nothing.
    static bool Blit(const ImageRef& destination, const ImageRef& source, BlitMode mode);
};
