#pragma once

#include "Samples/Check/PixelCheck.h"

#include <cstdint>
#include <string>
#include <vector>

// Frame pixels that must show a texel of an image file: "X,Y=TX,TY", the
// frame pixel (X, Y) and the texel (TX, TY), both from the top row. The
// image is decoded by the engine's own decoders (a JPEG through the one the
// content build uses), so the texel is what the texture holds.
struct TexelExpectation
{
    int32_t x = 0, y = 0;
    int32_t texelX = 0, texelY = 0;
};

// "X,Y=TX,TY" with decimal values; false for anything else.
bool ParseTexelExpectation(const std::string& text, TexelExpectation& out);

// The image file decoded into RGB, rows from the top; false with the reason.
bool DecodeImageFile(const std::string& file, RgbImage& image, std::string& error);

// Each pixel as PixelExpectation entries (the texels' colours); false with
// the reason when a texel lies outside the image.
bool TexelsAsPixels(const RgbImage& image, const std::vector<TexelExpectation>& texels,
                    std::vector<PixelExpectation>& pixels, std::string& error);
