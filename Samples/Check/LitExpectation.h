#pragma once

#include "Samples/Check/LitScene.h"

#include <cstdint>
#include <string>
#include <vector>

// The colours a frame of the Lit sample must have, worked out in double
// precision from the scene as diffuse lighting defines them: the nearest
// opaque quad's base pass (albedo x (flat ambient colour + main directional
// light x max(0, n.l))) and one additive pass for each other light (point
// lights falling off through the attenuation texture, sampled bilinearly from
// its stored texels), then the transparent quads far to near, each pass
// blended by the material's alpha. Every pass is clamped to 0..1 and rounded
// into the 8-bit target, as the device's blending does. In linear colour
// space every given colour is decoded from sRGB first and the target is
// decoded and encoded around each blend.
struct LitFrame
{
    int32_t width = 256;
    int32_t height = 256;
    // The attenuation texture's format as the device got it (texture format
    // codes: 1 Alpha8, 9 R16): it fixes how the ramp's texels are quantised.
    int32_t attenuationFormat = 1;
};

struct LitPixel
{
    int32_t x = 0;
    int32_t y = 0; // from the top row
    uint8_t rgb[3] = {};
    // What the pixel shows ("background", "Both", "Glass over Both"), how
    // many passes were blended into it there, and whether one of them had an
    // alpha below 1.
    std::string what;
    int32_t passes = 0;
    bool translucent = false;
    bool textured = false; // the nearest quad drawn there has a texture
};

// The stored attenuation texel i of 1024 (0..1).
double AttenuationTexel(int32_t index, int32_t format);

// The expected colour of the pixel whose centre is (x + 0.5, y + 0.5).
LitPixel ExpectedLitPixel(const LitScene& scene, const LitFrame& frame, int32_t x, int32_t y);

// The pixels worth comparing: every step-th pixel in both directions whose
// centre lies at least 2 px from the frame's border and from every quad's
// projected edge, so no rasterisation rule decides what covers it.
std::vector<LitPixel> ChooseLitPixels(const LitScene& scene, const LitFrame& frame, int32_t step);
