/*
 * Encodes 8-bit RGB or RGBA rows as a PNG and hands the bytes to the caller's write function as
 * libpng produces them. EncodePNG owns the libpng structs and frees them on success and failure
 * alike, while WritePng makes the calls that may jump out on an error.
 */
#include "Runtime/Graphics/Image/PngEncoder.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include <png.h>

#include <csetjmp>

namespace
{
struct WriteTarget
{
    void* output;
    PngWriteFunction write;
};

void WriteThrough(png_structp png, png_bytep data, size_t length)
{
    const auto* target = static_cast<const WriteTarget*>(png_get_io_ptr(png));
    target->write(target->output, data, length);
}

// Passed because libpng would otherwise use its default flush, which treats the io pointer as a
// FILE.
void FlushNothing(png_structp)
{
}

// libpng reports errors by longjmp: this function sets the jump target and
// holds no object with a destructor.
bool WritePng(png_structp png, png_infop info, const uint8_t* source, int32_t width, int32_t height,
              int32_t rowBytes, int32_t format)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go out last to first, so source row 0 becomes the bottom of the picture: a height of 3
    // writes rows 2, 1, 0.
    for (int32_t row = height - 1; row >= 0; --row)
        png_write_row(png, source + int64_t(rowBytes) * row);
    png_write_end(png, info);
    return true;
}
} // namespace

bool EncodePNG(const uint8_t* source, int32_t width, int32_t height, int32_t rowBytes, int32_t format,
               void* output, PngWriteFunction write)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Lives on this stack frame, which is enough because libpng uses it only until WritePng
    // returns.
    WriteTarget target{output, write};
    png_set_write_fn(png, &target, WriteThrough, FlushNothing);
    const bool written = WritePng(png, info, source, width, height, rowBytes, format);
    png_destroy_write_struct(&png, &info);
    return written;
}
