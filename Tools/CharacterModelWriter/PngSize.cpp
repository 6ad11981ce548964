/*
 * Gets a PNG's width and height without decoding its pixels. ReadPngSize turns away anything that
 * is not a regular, readable file with a PNG signature, then ReadHeader has libpng parse the same
 * open file from its start.
 */
#include "Tools/CharacterModelWriter/PngSize.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace PuppetWriter
{
namespace
{
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the header chunk; false on any libpng error (it long-jumps back here).
bool ReadHeader(std::FILE* file, PngDimensions& size)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool read = false;
    // An error inside libpng jumps back here with a nonzero value, so the block is left with read
    // still false and control falls to the shared cleanup below. read is set after the last libpng
    // call in the block, so a jump cannot leave it true.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_read_info(png, info);
        size.width = png_get_image_width(png, info);
        size.height = png_get_image_height(png, info);
        read = true;
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return read;
}
} // namespace

std::optional<PngDimensions> ReadPngSize(const std::string& path)
{
    // Only a regular file: opening a FIFO would wait for a writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof(signature), file.get()) != sizeof(signature) ||
        png_sig_cmp(signature, 0, sizeof(signature)) != 0)
        return std::nullopt;
    PngDimensions size;
    // The signature check consumed eight bytes and libpng is not told so; it has to meet them
    // again from byte 0.
    std::rewind(file.get());
    if (!ReadHeader(file.get(), size))
        return std::nullopt;
    return size;
}
} // namespace PuppetWriter
