// Encodes an image of fuzzed size, format and pixels as PNG, decodes the
// file again and aborts unless it holds the pixels the encoder was given
// (converted to RGB24 or RGBA32 as the encoder converts them).
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int32_t kFormats[] = {
    kTexFormatAlpha8,   kTexFormatARGB4444, kTexFormatRGB24,    kTexFormatRGBA32, kTexFormatARGB32,
    kTexFormatRGB565,   kTexFormatBGR24,    kTexFormatRGBA4444, kTexFormatBGRA32, kTexFormatRHalf,
    kTexFormatRGBAHalf, kTexFormatRFloat,   kTexFormatRGBAFloat};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // The first byte picks one of the thirteen formats by remainder, so 14 gives entry 1,
    // kTexFormatARGB4444.
    const int32_t format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int32_t width = 1 + data[1] % 64;
    const int32_t height = 1 + data[2] % 64;
    ImageBuffer source(width, height, format);
    // Counted from rowBytes, not from width, so that whole rows are filled, with whatever padding
    // a row may have.
    const size_t bytes = size_t(source.rowBytes) * size_t(height);
    // The bytes after the three header bytes repeat until the image is full. An input of exactly
    // three bytes has none, and the size test keeps the remainder from dividing by zero.
    for (size_t i = 0; i < bytes; ++i)
        source.data[i] = size > 3 ? data[3 + i % (size - 3)] : 0;

    dynamic_array<uint8_t> file(kMemTempAlloc);
    if (!EncodeImageToPNG(source, file))
        std::abort();
    const int32_t pngFormat = HasAlphaTextureFormat(format) ? kTexFormatRGBA32 : kTexFormatRGB24;
    ImageBuffer converted(width, height, pngFormat);
    ImageBuffer expected(width, height, kTexFormatRGBA32);
    // The first copy drops what the PNG's format cannot hold, and the second widens the result to
    // RGBA32, the format the file is decoded to below.
    if (!converted.Blit(source, ImageRef::kBlitCopy) || !expected.Blit(converted, ImageRef::kBlitCopy))
        std::abort();

    PngDecoder decoder;
    ImageMemorySource memory{file.data(), file.size()};
    SetDecoderMemorySource(decoder, memory);
    if (decoder.GetWidth() != width || decoder.GetHeight() != height)
        std::abort();
    ImageBuffer decoded(width, height, kTexFormatRGBA32);
    decoder.Decode(decoded.data, decoded.rowBytes, ImageDecoder::kFirstRowAtBottom, kTexFormatRGBA32);
    if (decoder.HasFailed())
        std::abort();
    // Compares width * 4 bytes of each row, so bytes past the last pixel do not count.
    for (int32_t y = 0; y < height; ++y)
        if (std::memcmp(decoded.GetRow(y), expected.GetRow(y), size_t(width) * 4) != 0)
            std::abort();
    return 0;
}
