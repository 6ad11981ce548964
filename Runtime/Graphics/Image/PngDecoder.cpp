/*
 * Decodes a PNG stream through libpng into rows supplied by the caller. ReadHeader creates the
 * libpng structs and reads the image size, and Decode then needs those same structs to set the
 * transformations and read the pixels. Input bytes come through a callback that reads from the
 * decoder itself. A failure in either step frees the structs and marks the decoder failed, and
 * Decode returns at once when that mark is set.
 */
#include "Runtime/Graphics/Image/PngDecoder.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include <png.h>

#include <csetjmp>
#include <vector>

// libpng reports errors by longjmp: every function that calls it below sets
// its own jump target and holds no object with a destructor, so the jump
// crosses no C++ frame that would need unwinding.
namespace
{
void ReadThroughDecoder(png_structp png, png_bytep destination, size_t byteCount)
{
    // The io pointer is the decoder that ReadHeader passed to png_set_read_fn. A short read
    // becomes a libpng error, which jumps to the setjmp of whichever helper is running.
    const auto* decoder = static_cast<const ImageDecoder*>(png_get_io_ptr(png));
    if (decoder->Read(destination, byteCount) < byteCount)
        png_error(png, "Read Error");
}

bool ReadPngInfo(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height)
{
    // The jump target lives in the png struct and is dead once the function that set it returns,
    // so each helper must set its own before its first call that can fail.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    return png_get_IHDR(png, info, width, height, nullptr, nullptr, nullptr, nullptr, nullptr) != 0;
}

// The transformations that turn any PNG into 8-bit channels of the format,
// then the row size libpng will write; 0 on failure or for another format.
size_t SetPngTransforms(png_structp png, png_infop info, int32_t format)
{
    if (setjmp(png_jmpbuf(png)))
        return 0;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // A tRNS chunk counts as alpha because it is expanded to an alpha channel below; adding a
    // filler as well would be wrong for such an image.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        // Both branches put alpha first: a filler goes in front of the colour, while existing
        // alpha is moved from behind it.
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
        else
            png_set_swap_alpha(png);
    }
    else if (format == kTexFormatRGBA32)
    {
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    else
        return 0;
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    png_set_interlace_handling(png);
    // Must follow all the transformations, since it makes the row size describe the output. A
    // 16-bit RGB image 100 pixels wide goes from 600 bytes a row to 400 with BGRA32.
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info);
}

bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows, png_uint_32 height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Gives 7 passes for an Adam7 image and 1 otherwise. Each pass goes over the same rows and
    // fills in more pixels, so the rows must stay untouched between passes.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, height);
    png_read_end(png, info);
    return true;
}
} // namespace

PngDecoder::~PngDecoder()
{
    DestroyCodec();
}

void PngDecoder::DestroyCodec()
{
    auto* png = static_cast<png_structp>(m_Png);
    auto* info = static_cast<png_infop>(m_Info);
    if (png != nullptr)
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    // Clearing both pointers makes a second call harmless, as when the destructor runs after a
    // failure.
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Stored before the check so that DestroyCodec can free the png struct even when creating the
    // info struct failed.
    m_Png = png;
    m_Info = info;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (info == nullptr)
    {
        DestroyCodec();
        Fail();
        return;
    }
    png_set_read_fn(png, this, ReadThroughDecoder);
    // libpng refuses sides above 2^31 - 1, so both fit an int.
    if (!ReadPngInfo(png, info, &width, &height))
    {
        DestroyCodec();
        Fail();
        return;
    }
    m_Width = int32_t(width);
    m_Height = int32_t(height);
}

void PngDecoder::Decode(uint8_t* destination, int32_t rowBytes, uint32_t flags, int32_t format)
{
    if (m_Failed)
        return;
    auto* png = static_cast<png_structp>(m_Png);
    auto* info = static_cast<png_infop>(m_Info);
    const size_t pngRowBytes = SetPngTransforms(png, info, format);
    // A row that would not fit the caller's rows is refused, never written past them.
    if (pngRowBytes == 0 || rowBytes < 0 || pngRowBytes > size_t(rowBytes))
    {
        DestroyCodec();
        Fail();
        return;
    }
    // The row table is owned here and not in ReadPngRows, so an error jump inside that helper does
    // not skip its destructor.
    std::vector<png_bytep> rows(static_cast<size_t>(m_Height));
    for (int32_t i = 0; i < m_Height; ++i)
    {
        // With kFirstRowAtBottom and a height of 4, PNG row 0 goes to destination row 3 and PNG
        // row 3 to row 0.
        const int32_t row = (flags & kFirstRowAtBottom) != 0 ? m_Height - 1 - i : i;
        rows[size_t(i)] = destination + int64_t(rowBytes) * row;
    }
    if (!ReadPngRows(png, info, rows.data(), png_uint_32(m_Height)))
    {
        DestroyCodec();
        Fail();
    }
}
