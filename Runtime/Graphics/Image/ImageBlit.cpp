/*
 * Copies, converts or rescales one image into another, row by row. BlitImagePixels chooses the
 * path: equal formats without scaling are copied, a float format on either side goes to
 * BlitImageFloat, and the rest is converted or scaled by ScaleIntegerImage. Both scalers walk the
 * source in 16.16 fixed point using Steps, the integer one through a row sampler in a working
 * format, the float one in its own loop. Rows written before a failure stay written.
 */
#include "Runtime/Graphics/Image/ImageBlit.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Strings/TempAllocPtr.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/PixelConversion.h"

#include <algorithm>
#include <cstring>

namespace
{
const char* const kOnlyRGBAFloat = "Bilinear floating-point blitter is only supported for RGBA float formats";
const char* const kDifferentFormats =
    "Bilinear floating-point blitter is not supported for different pixel formats";

// Only the nearest and bilinear modes scale. With kPixelBlitConvert, images of different size are
// cropped to their common width and height by CopyRows and ConvertRows.
bool IsScaling(const ImageRef& source, const ImageRef& destination, int32_t mode)
{
    return (mode == kPixelBlitNearest || mode == kPixelBlitBilinear) &&
           (source.width != destination.width || source.height != destination.height);
}

void CopyRows(const ImageRef& source, const ImageRef& destination)
{
    const int32_t height = std::min(source.height, destination.height);
    const size_t bytes =
        size_t(std::min(source.width, destination.width)) * size_t(GetBytesPerPixel(source.format));
    for (int32_t row = 0; row < height; ++row)
        std::memmove(destination.GetRow(row), source.GetRow(row), bytes);
}

bool ConvertRows(const ImageRef& source, const ImageRef& destination)
{
    PixelConverter converter = MakePixelConverter(source.format, destination.format);
    if (!converter.IsValid())
        return false;
    const int32_t height = std::min(source.height, destination.height);
    const int32_t width = std::min(source.width, destination.width);
    for (int32_t row = 0; row < height; ++row)
        if (!converter.Convert(destination.GetRow(row), source.GetRow(row), width))
            return false;
    return true;
}

// 16.16 fixed-point start and step of one axis.
struct AxisSteps
{
    int64_t start;
    int64_t step;
};

// Destination index i reads source position start + i * step. The sums are 64-bit because a size
// of 32768 shifted by 16 no longer fits an int32_t. destinationSize must not be 0.
AxisSteps Steps(int32_t sourceSize, int32_t destinationSize, int32_t mode)
{
    const int64_t s = int64_t(sourceSize) << 16;
    if (mode == kPixelBlitNearest)
    {
        const int64_t step = s / destinationSize;
        // Half a step in is the centre of a destination pixel: 4 to 2 samples 1.0 and 3.0, so
        // pixels 1 and 3.
        return {step >> 1, step};
    }
    if (destinationSize < sourceSize)
    {
        const int64_t step = s / destinationSize;
        // Half a pixel less than the centre, as whole positions here mean pixel centres: 4 to 2
        // gives 0.5 and 2.5, the averages of pixels 0, 1 and 2, 3.
        return {(step >> 1) - 0x8000, step};
    }
    // Enlarging lines up the first and last pixels: 2 to 4 steps by 21845 and ends at 65535, just
    // under pixel 1. The division rounds down, so no position passes the last source pixel; max
    // keeps a destination of size 1 from dividing by zero.
    return {0, (s - 0x10000) / std::max(destinationSize - 1, 1)};
}

int32_t WorkingFormat(int32_t source, int32_t destination, int32_t destinationWidth, int32_t sourceWidth,
                      int32_t mode)
{
    if (source == destination)
        return source;
    // Conversion runs over the narrower width: a shrinking blit samples first and converts only
    // the result, otherwise source rows are converted before sampling.
    if (mode == kPixelBlitNearest)
        return destinationWidth < sourceWidth ? source : destination;
    // The first format in this list that either side uses wins, which spares that side a
    // conversion: RGB565 to RGBA4444 works in RGB565.
    for (int32_t format :
         {kTexFormatARGB32, kTexFormatABGR32, kTexFormatBGRA32, kTexFormatRGBA32, kTexFormatRGB24,
          kTexFormatBGR24, kTexFormatRGB565, kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatAlpha8})
        if (format == source || format == destination)
            return format;
    return kTexFormatARGB32;
}

// Source rows converted into the working format, the last two kept, so that
// a row that is both y1 of one destination row and y0 of the next converts once.
class ConvertedRows
{
public:
    ConvertedRows(const ImageRef& source, PixelConverter& converter, uint8_t* buffers, size_t bufferBytes)
        : m_Source(source), m_Converter(converter), m_Buffers{buffers, buffers + bufferBytes}
    {
    }

    // The converted row y, never evicting row `keep`; null when conversion failed.
    const uint8_t* Get(int32_t y, int32_t keep)
    {
        for (int32_t slot = 0; slot < 2; ++slot)
            if (m_Rows[slot] == y)
                return m_Buffers[slot];
        // After rows 0 and 1, a request for 1 and 2 finds row 1 in slot 1 and puts row 2 over row
        // 0 in slot 0.
        const int32_t slot = m_Rows[0] == keep ? 1 : 0;
        if (!m_Converter.Convert(m_Buffers[slot], m_Source.GetRow(y), m_Source.width))
            return nullptr;
        m_Rows[slot] = y;
        return m_Buffers[slot];
    }

private:
    const ImageRef& m_Source;
    PixelConverter& m_Converter;
    uint8_t* m_Buffers[2];
    // -1 marks an empty slot, as source rows start at 0.
    int32_t m_Rows[2] = {-1, -1};
};

bool ScaleIntegerImage(const ImageRef& source, const ImageRef& destination, int32_t mode)
{
    int32_t working = WorkingFormat(source.format, destination.format, destination.width, source.width, mode);
    PixelRowFunction sampler = GetPixelRowFunction(working, working, mode);
    // Without a sampler for the format, ARGB32 stands in, at the price of converting each side
    // that is not ARGB32 already.
    if (sampler == nullptr)
    {
        working = kTexFormatARGB32;
        sampler = GetPixelRowFunction(working, working, mode);
    }
    PixelConverter fromSource, toDestination;
    if (working != source.format && !(fromSource = MakePixelConverter(source.format, working)).IsValid())
        return false;
    if (working != destination.format &&
        !(toDestination = MakePixelConverter(working, destination.format)).IsValid())
        return false;
    // Wide enough for a converted source row or a sampled destination row. Of the three rows, two
    // belong to ConvertedRows and the third is sampled.
    const size_t rowBytes =
        size_t(std::max(source.width, destination.width) + 1) * size_t(GetBytesPerPixel(working));
    TempAllocPtr<uint8_t> buffers(rowBytes * 3);
    if (buffers.get() == nullptr)
        return false;
    ConvertedRows converted(source, fromSource, buffers.get(), rowBytes);
    uint8_t* sampled = buffers.get() + rowBytes * 2;
    const AxisSteps xs = Steps(source.width, destination.width, mode);
    const AxisSteps ys = Steps(source.height, destination.height, mode);
    for (int32_t i = 0; i < destination.height; ++i)
    {
        const int64_t y = ys.start + int64_t(i) * ys.step;
        const int32_t y0 = int32_t(y >> 16);
        // Bilinear blends y0 with the next row; on the last row y1 falls back to y0, so nothing
        // past the image is read.
        const int32_t y1 = mode == kPixelBlitBilinear && y0 + 1 < source.height ? y0 + 1 : y0;
        const uint8_t* row0 = source.GetRow(y0);
        const uint8_t* row1 = source.GetRow(y1);
        if (working != source.format)
        {
            // Each call names the other row as keep, so fetching y0 cannot push out a y1 that is
            // already converted.
            row0 = converted.Get(y0, y1);
            row1 = y1 == y0 || row0 == nullptr ? row0 : converted.Get(y1, y0);
            if (row0 == nullptr || row1 == nullptr)
                return false;
        }
        uint8_t* output = working == destination.format ? destination.GetRow(i) : sampled;
        sampler({output, row0, row1, destination.width, xs.start, xs.step, uint32_t(y & 0xFFFF)});
        if (working != destination.format &&
            !toDestination.Convert(destination.GetRow(i), sampled, destination.width))
            return false;
    }
    return true;
}

// A scratch image of one format, freed with the holder.
struct ScratchImage
{
    ScratchImage(int32_t width, int32_t height, int32_t format)
        : memory(size_t(height) * size_t(GetRowBytes(width, format)) + size_t(GetImageAllocationPadding())),
          image(width, height, GetRowBytes(width, format), format, memory.get())
    {
    }
    // Members are initialised in declaration order and image takes its pointer from memory, so
    // memory must stay first.
    TempAllocPtr<uint8_t> memory;
    ImageRef image;
};
} // namespace

bool BlitImagePixels(const ImageRef& source, const ImageRef& destination, int32_t mode)
{
    if (source.IsEmpty() || destination.IsEmpty() || mode < kPixelBlitConvert || mode > kPixelBlitBilinear)
        return false;
    const bool scaling = IsScaling(source, destination, mode);
    // Tested before the float check, so float and half images of equal format and size are plainly
    // copied too.
    if (source.format == destination.format && !scaling)
    {
        CopyRows(source, destination);
        return true;
    }
    if (IsFloatFamilyPixelFormat(source.format) || IsFloatFamilyPixelFormat(destination.format))
        return BlitImageFloat(source, destination, mode);
    if (!scaling)
        return ConvertRows(source, destination);
    return ScaleIntegerImage(source, destination, mode);
}

// mode only decides whether to scale: the scaling here is bilinear, for kPixelBlitNearest as well.
bool BlitImageFloat(const ImageRef& source, const ImageRef& destination, int32_t mode)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return false;
    const bool sourceFloat = IsFloatFamilyPixelFormat(source.format);
    const bool destinationFloat = IsFloatFamilyPixelFormat(destination.format);
    if (!IsScaling(source, destination, mode))
    {
        if (source.format != destination.format)
            return ConvertRows(source, destination);
        CopyRows(source, destination);
        return true;
    }
    const bool sourceHalf = IsHalfTextureFormat(source.format);
    if (sourceFloat && destinationFloat)
    {
        if (sourceHalf || IsHalfTextureFormat(destination.format))
        {
            ORVEL_LOG_ERROR(sourceHalf && source.format == destination.format ? kOnlyRGBAFloat
                                                                              : kDifferentFormats);
            return false;
        }
        return BlitImageBilinearFloat(source, destination);
    }
    if (destinationFloat)
    {
        if (IsHalfTextureFormat(destination.format))
        {
            ORVEL_LOG_ERROR(kOnlyRGBAFloat);
            return false;
        }
        // Converted at source size first, so that blending happens in floats; && keeps the blit
        // from reading an image that was not filled.
        ScratchImage converted(source.width, source.height, destination.format);
        return !converted.image.IsEmpty() && ConvertRows(source, converted.image) &&
               BlitImageBilinearFloat(converted.image, destination);
    }
    if (sourceHalf)
    {
        ORVEL_LOG_ERROR(kOnlyRGBAFloat);
        return false;
    }
    // From BlitImagePixels only a float source with a non-float destination gets here: it is
    // scaled in its own format, then just the destination's pixels are converted.
    ScratchImage scaled(destination.width, destination.height, source.format);
    return !scaled.image.IsEmpty() && BlitImageBilinearFloat(source, scaled.image) &&
           ConvertRows(scaled.image, destination);
}

bool BlitImageBilinearFloat(const ImageRef& source, const ImageRef& destination)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return false;
    if (source.format != destination.format)
    {
        ORVEL_LOG_ERROR(kDifferentFormats);
        return false;
    }
    // Sixteen bytes are the four floats per pixel that the loop below reads and writes.
    if (GetBytesPerPixel(source.format) != 16)
    {
        ORVEL_LOG_ERROR(kOnlyRGBAFloat);
        return false;
    }
    const AxisSteps xs = Steps(source.width, destination.width, kPixelBlitBilinear);
    const AxisSteps ys = Steps(source.height, destination.height, kPixelBlitBilinear);
    for (int32_t i = 0; i < destination.height; ++i)
    {
        const int64_t y = ys.start + int64_t(i) * ys.step;
        const int32_t y0 = int32_t(y >> 16);
        // On the last row y0 + 1 lies outside the image, so that row is blended with itself.
        const int32_t y1 = std::min(y0 + 1, source.height - 1);
        const float fy = float(y & 0xFFFF) / 65536.0f;
        const float* row0 = reinterpret_cast<const float*>(source.GetRow(y0));
        const float* row1 = reinterpret_cast<const float*>(source.GetRow(y1));
        float* out = reinterpret_cast<float*>(destination.GetRow(i));
        for (int32_t j = 0; j < destination.width; ++j)
        {
            const int64_t x = xs.start + int64_t(j) * xs.step;
            const int64_t x0 = x >> 16;
            // x0 + 1 has weight 0 at the right edge: read x0 there, never past the row.
            const int64_t x1 = (x & 0xFFFF) != 0 ? x0 + 1 : x0;
            const float fx = float(x & 0xFFFF) / 65536.0f;
            // Blends along x in both rows, then between the rows: pixels 0 and 1 widened to four
            // give 0, 0.333, 0.667 and 0.99998.
            for (int32_t c = 0; c < 4; ++c)
                out[j * 4 + c] = (row0[x0 * 4 + c] * (1 - fx) + row0[x1 * 4 + c] * fx) * (1 - fy) +
                                 (row1[x0 * 4 + c] * (1 - fx) + row1[x1 * 4 + c] * fx) * fy;
        }
    }
    return true;
}
