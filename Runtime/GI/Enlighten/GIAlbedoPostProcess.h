#pragma once

#include <cstddef>
#include <cstdint>

struct TexelGroupMap;

// The CPU steps after an albedo or emission image is read back. Images are
// tightly packed rows of R, G, B, A bytes. Any thread, no shared state.

// A R G B becomes R G B A in every one of pixelCount pixels.
void ReorderARGBToRGBA(uint8_t* pixels, size_t pixelCount);

// One dilation pass from source into target (both width x height): a pixel
// with alpha keeps its value; an empty one takes the alpha-weighted mean of
// the pixels with alpha in its 3 x 3 neighbourhood inside the image (those
// of its own group only, when groups holds one number per pixel), and the
// mean of their alphas; without such neighbours target keeps what it had.
void DilateGIImage(const uint8_t* source, uint8_t* target, int32_t width, int32_t height,
                   const uint32_t* groups);

// Halves the image in place: each output pixel's bytes are the sum of its
// 2 x 2 block's shifted right by 2; an odd last row or column is dropped and
// the rows are packed at the new width.
void DownsampleGIImage(uint8_t* pixels, int32_t width, int32_t height);

// dilationPasses dilation passes (within the texel groups when a map is
// given), then downsampleCount halvings; the destination receives
// (width >> d) x (height >> d) pixels. A map of another size than the image
// is read at each pixel's place in it. False when scratch memory is short.
bool PostProcessGIImage(const uint8_t* image, int32_t width, int32_t height, uint8_t* destination,
                        int32_t downsampleCount, int32_t dilationPasses, const TexelGroupMap* texelGroups);

// PostProcessGIImage with each dilation pass split into up to bandCount bands
// of rows, run on the engine's job queue and on the calling thread (on the
// calling thread alone without a queue). Each band reads the whole source
// and writes only its own rows, so the bytes are PostProcessGIImage's.
bool PostProcessGIImageInBands(const uint8_t* image, int32_t width, int32_t height, uint8_t* destination,
                               int32_t downsampleCount, int32_t dilationPasses,
                               const TexelGroupMap* texelGroups, int32_t bandCount);
