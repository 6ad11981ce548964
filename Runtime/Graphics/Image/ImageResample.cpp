/*
 * Resizes a whole image with the stb resizer, which works on interleaved 8-bit or float channels.
 * ResampleImage picks one working format for the image pair, converts the source into it if
 * needed, resizes, and converts the result if the destination has another format. The resizer's
 * scratch blocks go through the allocation hooks defined before its implementation is included, so
 * those macros must stay above the include.
 */
#include "Runtime/Graphics/Image/ImageResample.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"

#include <cstddef>

namespace
{
// Blocks from here must be released through ResampleFree, which names the same memory label.
void* ResampleAllocate(size_t size)
{
    return AllocateWithLabel(size, kMemTempAlloc, kDefaultMemoryAlignment, "", __LINE__);
}

void ResampleFree(void* block)
{
    if (block != nullptr)
        FreeWithLabel(block, kMemTempAlloc);
}
} // namespace

// The packaged resizer is compiled here, static, so that its scratch memory
// comes from the temporary allocator.
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
// The context argument is evaluated and dropped; Resize passes null for it.
#define STBIR_MALLOC(size, context) ((void)(context), ResampleAllocate(size))
#define STBIR_FREE(block, context) ((void)(context), ResampleFree(block))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace
{
// What the resizer must know about a pixel layout: alphaChannel is the index of alpha within the
// pixel, or the library's marker for none.
struct WorkingFormat
{
    int32_t format;
    int32_t channels;
    int32_t alphaChannel;
    stbir_datatype type;
};

// The order is a priority: the first row that matches either image wins. An RGB24 and an RGBA32
// image therefore meet in RGB24, whichever of them is the source.
constexpr WorkingFormat kWorkingFormats[] = {
    {kTexFormatAlpha8, 1, 0, STBIR_TYPE_UINT8},
    {kTexFormatRGB24, 3, STBIR_ALPHA_CHANNEL_NONE, STBIR_TYPE_UINT8},
    {kTexFormatBGR24, 3, STBIR_ALPHA_CHANNEL_NONE, STBIR_TYPE_UINT8},
    {kTexFormatRGBA32, 4, 3, STBIR_TYPE_UINT8},
    {kTexFormatBGRA32, 4, 3, STBIR_TYPE_UINT8},
    {kTexFormatARGB32, 4, 0, STBIR_TYPE_UINT8},
    {kTexFormatRGBFloat, 3, STBIR_ALPHA_CHANNEL_NONE, STBIR_TYPE_FLOAT},
    {kTexFormatARGBFloat, 4, 0, STBIR_TYPE_FLOAT},
    {kTexFormatRGBAFloat, 4, 3, STBIR_TYPE_FLOAT},
};

const WorkingFormat* Find(int32_t format)
{
    for (const WorkingFormat& working : kWorkingFormats)
        if (working.format == format)
            return &working;
    return nullptr;
}

const WorkingFormat* ChooseWorkingFormat(int32_t source, int32_t destination)
{
    for (const WorkingFormat& working : kWorkingFormats)
        if (working.format == source || working.format == destination)
            return &working;
    // Reached when neither image is in the table, so packed 16-bit formats are widened to 8 bits
    // per channel. ARGB4444 is tested before RGB565, so that pair works in ARGB32 and its alpha
    // takes part in the filtering.
    for (int32_t format : {source, destination})
        if (format == kTexFormatARGB4444)
            return Find(kTexFormatARGB32);
    for (int32_t format : {source, destination})
        if (format == kTexFormatRGBA4444)
            return Find(kTexFormatRGBA32);
    for (int32_t format : {source, destination})
        if (format == kTexFormatRGB565)
            return Find(kTexFormatRGB24);
    return nullptr;
}

// Each axis chooses for itself, so an image made narrower but taller uses both filters. Equal
// sizes count as not shrinking.
stbir_filter Filter(int32_t sourceSize, int32_t destinationSize)
{
    return destinationSize < sourceSize ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
}

bool Resize(const ImageRef& source, const ImageRef& destination, const WorkingFormat& working)
{
    // With flags 0 the library weights colours by alpha while filtering and divides it out
    // afterwards, so the colour of transparent pixels does not bleed into opaque neighbours. The
    // library reports success as nonzero.
    return stbir_resize(source.data, source.width, source.height, source.rowBytes, destination.data,
                        destination.width, destination.height, destination.rowBytes, working.type,
                        working.channels, working.alphaChannel, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                        Filter(source.width, destination.width), Filter(source.height, destination.height),
                        STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}
} // namespace

bool ResampleImage(const ImageRef& source, const ImageRef& destination)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return false;
    const WorkingFormat* working = ChooseWorkingFormat(source.format, destination.format);
    if (working == nullptr)
        return false;
    const bool sourceIn = source.format == working->format;
    const bool destinationIn = destination.format == working->format;
    if (sourceIn && destinationIn)
        return Resize(source, destination, *working);
    // The resized image goes to a temporary first, so a refusal leaves the destination as it was.
    ImageBuffer converted;
    if (!sourceIn)
    {
        // The temporary has the source's size, so the copy blit only converts the format. An
        // unsupported pair fails here, before the destination is written.
        converted.Reset(source.width, source.height, working->format, true);
        if (!converted.Blit(source, ImageRef::kBlitCopy))
            return false;
    }
    const ImageRef& from = sourceIn ? source : static_cast<const ImageRef&>(converted);
    if (destinationIn)
        return Resize(from, destination, *working);
    // The empty test comes first so that the resizer is not given null pixels; the destination is
    // written only by the last blit.
    ImageBuffer resized(destination.width, destination.height, working->format);
    return !resized.IsEmpty() && Resize(from, resized, *working) &&
           destination.Blit(resized, ImageRef::kBlitCopy);
}
