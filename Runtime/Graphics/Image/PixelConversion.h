#pragma once

#include <cstdint>

// Row functions of the pixel engine: converters between the integer formats,
// between the float and half formats and across the two families, and the
// nearest and bilinear row samplers. A blit picks its functions once and
// runs them row by row; every function is pure.
//
// Integer conversions give the pixels of the path source -> ARGB32 ->
// destination: widening replicates a channel's top bits, narrowing keeps
// them, missing alpha is opaque and missing colour is 0. Float-family
// conversions match channels by name, missing ones become 1.0. Crossing the
// families goes through ARGB32 (v / 255 one way; clamped, x * 255 + 0.5 and
// NaN as 0 the other, missing channels 255).

// Arguments of one row call. Converters use the output, the first input and
// the count; samplers also read the second input row and the 16.16 fixed-point
// x start and step (in source pixels) and the y fraction (low 16 bits).
struct PixelRowArgs
{
    uint8_t* output = nullptr;
    const uint8_t* input0 = nullptr;
    const uint8_t* input1 = nullptr;
    int32_t count = 0;
    int64_t xStart = 0;
    int64_t xStep = 0;
    uint32_t yFraction = 0;
};

using PixelRowFunction = void (*)(const PixelRowArgs& args);

enum PixelBlitMode : int32_t
{
    kPixelBlitConvert = 0,
    kPixelBlitNearest = 1,
    kPixelBlitBilinear = 2,
};

// The integer formats (Alpha8, ARGB4444, RGB24, RGBA32, ARGB32, RGB565,
// BGR24, RGBA4444, BGRA32, ABGR32) and the float family (RFloat, RGFloat,
// RGBFloat, RGBAFloat, ARGBFloat, RHalf, RGHalf, RGBAHalf).
bool IsIntegerPixelFormat(int32_t format);
bool IsFloatFamilyPixelFormat(int32_t format);

// Mode 0: the direct integer converter of the pair (none when the pair runs in
// two stages). Mode 1: the nearest sampler for the source's pixel size (1-4
// bytes). Mode 2: the bilinear sampler of the source format. Else none.
PixelRowFunction GetPixelRowFunction(int32_t sourceFormat, int32_t destinationFormat, int32_t mode);
// The direct converter between two different float-family formats; none otherwise.
PixelRowFunction GetFloatPixelConverter(int32_t sourceFormat, int32_t destinationFormat);

// Converts rows of one format pair, in one stage or two through a row buffer
// of the intermediate format; the buffer grows on demand and is freed with
// the converter. Pairs: any two different integer formats (direct or through
// ARGB32), any two different float-family formats, and either crossing.
class PixelConverter
{
public:
    PixelConverter() = default;
    PixelConverter(const PixelConverter&) = delete;
    PixelConverter& operator=(const PixelConverter&) = delete;
    PixelConverter(PixelConverter&& other) noexcept;
    PixelConverter& operator=(PixelConverter&& other) noexcept;
    ~PixelConverter();

    // False for a pair with no conversion (for example Format21 and anything else).
    bool IsValid() const { return m_First != nullptr; }
    bool IsTwoStage() const { return m_Second != nullptr; }
    // Converts count pixels from input into output; false when the row buffer
    // could not be allocated (nothing is written then).
    bool Convert(uint8_t* output, const uint8_t* input, int32_t count);

private:
    friend PixelConverter MakePixelConverter(int32_t, int32_t);
    PixelRowFunction m_First = nullptr;
    PixelRowFunction m_Second = nullptr;
    uint8_t* m_Buffer = nullptr;
    int32_t m_BufferPixels = 0;
    int32_t m_IntermediateBytes = 0;
};

PixelConverter MakePixelConverter(int32_t sourceFormat, int32_t destinationFormat);
