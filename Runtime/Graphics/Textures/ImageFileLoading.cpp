/*
 * Decodes JPEG or PNG bytes into a texture and encodes images as PNG. On loading, the first byte
 * picks a decoder, DecodeWith checks the declared size, PrepareTextureForDecode supplies the
 * memory to write, and PutMissingImage takes over when no decode succeeded. On saving,
 * EncodeImageToPNG converts the pixels if needed and collects the encoder's output through
 * AppendBytes. Failures travel as bool results, except in AppendBytes, which returns nothing and
 * records a lost append in PngOutput.
 */
#include "Runtime/Graphics/Textures/ImageFileLoading.h"

#include "Runtime/Files/FilePaths.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/JpegDecoder.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Graphics/Image/PngEncoder.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint8_t W[3] = {255, 255, 255};
constexpr uint8_t R[3] = {255, 0, 0};
constexpr int32_t kMissingSide = 8;
// Rows from the first in memory; shown bottom row first it is a red question mark.
constexpr const char* kMissingImageRows[kMissingSide] = {
    "WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW",
};

bool IsDXTFormat(int32_t format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

bool PutMissingImage(Texture2D& texture)
{
    // The store is made anew because a failed decode may have left one of any size or format, or
    // none.
    if (!texture.InitTexture(kMissingSide, kMissingSide, kTexFormatRGB24, 0, 1))
        return false;
    ImageRef view;
    if (!texture.GetWritableImageRef(view, 0, 0))
        return false;
    for (int32_t y = 0; y < kMissingSide; ++y)
    {
        uint8_t* row = view.GetRow(y);
        for (int32_t x = 0; x < kMissingSide; ++x)
            std::memcpy(row + x * 3, kMissingImageRows[y][x] == 'R' ? R : W, 3);
    }
    return true;
}

bool DecodeWith(ImageDecoder& decoder, Texture2D& texture, const uint8_t* bytes, size_t byteCount,
                int32_t defaultFormat, bool compress, dynamic_array<uint8_t>& scratch)
{
    ImageMemorySource source{bytes, byteCount};
    SetDecoderMemorySource(decoder, source);
    // A header that did not read leaves the texture as it was; so does one whose size its file
    // could not hold, before a store of that size is made.
    if (decoder.HasFailed() || !ImageSizeFitsFile(decoder.GetWidth(), decoder.GetHeight(), byteCount))
        return false;
    ImageRef view;
    if (!PrepareTextureForDecode(texture, compress ? kTexFormatDXT5 : defaultFormat, decoder.GetWidth(),
                                 decoder.GetHeight(), compress, view, scratch))
        return false;
    // Rows go wherever the view points: into the texture's level 0, or into scratch when compress
    // is set.
    decoder.Decode(view.data, view.rowBytes, ImageDecoder::kFirstRowAtBottom, view.format);
    // Pixel data can fail after a good header. The texture then already has its new store, perhaps
    // partly written, and the caller replaces it with the missing-image picture.
    return !decoder.HasFailed();
}

// Lets repeated loads of the same size and format reuse the store instead of allocating another.
bool HasDataOfSize(Texture2D& texture, int32_t width, int32_t height, int32_t format)
{
    const SharedTextureData* data = texture.GetTextureData();
    return data != nullptr && data->GetWidth() == width && data->GetHeight() == height &&
           data->GetFormat() == format;
}

// Passed to the encoder as an untyped pointer; AppendBytes casts it back, so both ends must agree
// on this type.
struct PngOutput
{
    dynamic_array<uint8_t>& bytes;
    bool lost = false; // an append that could not grow the array
};

void AppendBytes(void* output, const void* data, size_t length)
{
    auto& target = *static_cast<PngOutput*>(output);
    dynamic_array<uint8_t>& out = target.bytes;
    const size_t old = out.size();
    const size_t needed = old + length;
    // Growing by at least half keeps the number of reallocations low: with capacity 4096 and 4100
    // bytes needed, 6144 are reserved.
    if (needed > out.capacity() && !out.reserve(std::max(needed, out.capacity() + out.capacity() / 2)))
    {
        // The flag is not cleared again, so one lost block condemns the file even if later,
        // smaller blocks still fit.
        target.lost = true;
        return;
    }
    out.resize_uninitialized(needed);
    std::memcpy(out.data() + old, data, length);
}
} // namespace

bool ImageSizeFitsFile(int32_t width, int32_t height, size_t byteCount)
{
    // Signs are tested first because a negative side would become huge as uint64_t, and the
    // product is taken in 64 bits so that it cannot wrap. A 100-byte file may declare up to
    // 825,600 pixels, so 1000 x 1000 is refused.
    return width > 0 && height > 0 &&
           uint64_t(width) * uint64_t(height) <= kMaxImagePixelsPerFileByte * uint64_t(byteCount);
}

bool PrepareTextureForDecode(Texture2D& texture, int32_t format, int32_t width, int32_t height, bool compress,
                             ImageRef& view, dynamic_array<uint8_t>& scratch)
{
    // The texture's existing mipmap setting decides the layout of a new store, so loading an image
    // does not change whether it has mips.
    const bool mips = texture.HasMipMap();
    if (!HasDataOfSize(texture, width, height, format) &&
        !texture.InitTexture(width, height, format, (mips ? Texture2D::kMipMaps : 0u) | Texture2D::kDontFill,
                             1))
        return false;
    if (!compress)
        return texture.GetWritableImageRef(view, 0, 0);
    // InitTexture has bounded both sides, so the staging sizes fit 64 bits.
    const uint64_t bytes = mips ? ComputeFullMipChainSize(width, height, kTexFormatRGBA32)
                                : ComputeTextureLevelSize(width, height, kTexFormatRGBA32);
    // The view made below points into scratch, so the caller must keep scratch alive and unresized
    // until decoding ends.
    if (!scratch.resize_uninitialized(size_t(bytes)))
        return false;
    view = ImageRef(width, height, width * 4, kTexFormatRGBA32, scratch.data());
    return true;
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t byteCount, bool compress,
                          bool makeUnreadable, bool* decodedImage)
{
    const bool c = compress && GetGraphicsCaps().hasS3TC;
    // Done before anything is decoded or drawn, since both paths write into the texture's own
    // store.
    texture.UnshareTextureData();
    bool decoded = false;
    {
        dynamic_array<uint8_t> scratch(kMemTempAlloc);
        // The count is tested before the first byte is read, so null or empty input falls through
        // to the missing-image picture.
        if (bytes != nullptr && byteCount > 0 && bytes[0] == 0xFF)
        {
            JpegDecoder jpeg;
            decoded = DecodeWith(jpeg, texture, bytes, byteCount, kTexFormatRGB24, c, scratch);
        }
        if (!decoded && bytes != nullptr && byteCount > 0 && bytes[0] == 0x89)
        {
            PngDecoder png;
            decoded = DecodeWith(png, texture, bytes, byteCount, kTexFormatARGB32, c, scratch);
        }
    }
    // Set before the returns below, so the caller learns the decode result even when the function
    // answers false.
    if (decodedImage != nullptr)
        *decodedImage = decoded;
    if (!decoded && !PutMissingImage(texture))
        return false;
    // Only a compress decode ends here: its pixels went to scratch, while the missing-image
    // picture is RGB24 and passes.
    if (IsDXTFormat(texture.GetFormat()))
        return false;
    if (makeUnreadable)
        texture.SetIsReadable(false);
    return true;
}

bool LoadImageAndApply(Texture2D& texture, const uint8_t* bytes, size_t byteCount, bool compress,
                       bool makeUnreadable)
{
    if (!LoadImageIntoTexture(texture, bytes, byteCount, compress, makeUnreadable))
        return false;
    if (IsDXTFormat(texture.GetFormat()))
        texture.UploadWithoutMipRebuild();
    else
        texture.Apply();
    return true;
}

// An image already in the target format is encoded in place; otherwise a converted copy is made,
// which must outlive the EncodePNG call because pixels points at it.
bool EncodeImageToPNG(const ImageRef& image, dynamic_array<uint8_t>& out)
{
    if (image.IsEmpty() || image.width <= 0 || image.height <= 0)
        return false;
    const int32_t format = HasAlphaTextureFormat(image.format) ? kTexFormatRGBA32 : kTexFormatRGB24;
    const ImageRef* pixels = &image;
    ImageBuffer converted;
    if (image.format != format)
    {
        converted.Reset(image.width, image.height, format, true);
        if (!converted.Blit(image, ImageRef::kBlitCopy))
            return false;
        pixels = &converted;
    }
    // Only a head start: the result can be ignored because AppendBytes makes its own check before
    // writing.
    out.reserve(4096);
    // A file libpng gave up on, or one with bytes missing, is no PNG: false, not a partial file.
    PngOutput target{out};
    const bool encoded = EncodePNG(pixels->data, pixels->width, pixels->height, pixels->rowBytes, format,
                                   &target, AppendBytes);
    return encoded && !target.lost && !out.empty();
}

bool SaveImageAsPNG(const ImageRef& image, const char* path)
{
    dynamic_array<uint8_t> png(kMemTempAlloc);
    return EncodeImageToPNG(image, png) && WriteBytesToFile(png.data(), png.size(), path);
}
