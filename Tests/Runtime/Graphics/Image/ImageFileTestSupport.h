/*
 * Builds small PNG and JPEG files in memory with libpng and libjpeg and predicts the pixels a PNG
 * file must decode to. The PNG writer and the PNG prediction both draw on SampleOf and on the same
 * palette formula, so a change to one must be made in the other. JPEG is lossy, so its writer uses
 * flat blocks that a test can compare within a tolerance. Two further helpers find a JPEG's frame
 * header and overwrite the size it declares.
 */
#pragma once

#include <png.h>

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// PNG and JPEG files written by the libraries themselves, so every decoder
// case has a file made for it. Sample values come from SampleOf, so a test
// can say what any pixel must decode to.

inline uint32_t SampleOf(int32_t x, int32_t y, int32_t channel, int32_t bitDepth)
{
    // The x * y term keeps rows from being shifted copies of one another. For x 2, y 1, channel 1
    // the value is 74 + 11 + 71 + 2 = 158: 8 bits keep 158, 4 bits keep 14, and 16 bits give 158 *
    // 257 = 0x9E9E. A value above 255 yields two different bytes at 16 bits, such as 0x2D2C for
    // 300.
    const uint32_t value = uint32_t(x * 37 + y * 11 + channel * 71 + x * y);
    return bitDepth >= 16 ? (value * 257u) & 0xFFFFu : value & ((1u << bitDepth) - 1u);
}

// Tests fill this by position, as in {9, 3, type, 8, false, 0.0, true}, so the field order is part
// of its interface.
struct PngFixture
{
    int32_t width = 5;
    int32_t height = 3;
    int32_t colorType = PNG_COLOR_TYPE_RGB;
    int32_t bitDepth = 8;
    bool interlaced = false;
    double gamma = 0.0;       // a gAMA chunk when non-zero
    bool transparent = false; // palette images: a tRNS chunk with alpha 255 - 40 i
};

// Samples per pixel as stored in the file, not as decoded: a palette pixel is one index here but
// becomes four bytes of RGBA.
inline int32_t PngChannels(int32_t colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1; // palette index
    }
}

// Palette entry i: (i * 50, 255 - i * 30, i * 7); 8 entries.
constexpr int32_t kPaletteSize = 8;

// libpng may call this many times per file; the io pointer is the vector given to
// png_set_write_fn.
inline void AppendPngBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline std::vector<uint8_t> WritePngFixture(const PngFixture& f)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), f.bitDepth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (f.colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_color palette[kPaletteSize];
        png_byte alpha[kPaletteSize];
        for (int32_t i = 0; i < kPaletteSize; ++i)
        {
            // The casts wrap modulo 256 for the last entries: entry 7 has red 350 - 256 = 94 and
            // alpha 255 - 280 + 256 = 231. ExpectedPngRGBA casts in the same way, so both sides
            // agree.
            palette[i] = {png_byte(i * 50), png_byte(255 - i * 30), png_byte(i * 7)};
            alpha[i] = png_byte(255 - 40 * i);
        }
        png_set_PLTE(png, info, palette, kPaletteSize);
        if (f.transparent)
            png_set_tRNS(png, info, alpha, kPaletteSize, nullptr);
    }
    if (f.gamma != 0.0)
        png_set_gAMA(png, info, f.gamma);
    // Writes out the chunks set on info so far, so palette, transparency and gamma have to be set
    // before this call.
    png_write_info(png, info);
    const int32_t channels = PngChannels(f.colorType);
    // Palette samples are cut to 3 bits whatever the stored depth, which keeps the index below the
    // 8 palette entries.
    const int32_t sampleBits = f.colorType == PNG_COLOR_TYPE_PALETTE ? 3 : f.bitDepth;
    // Sized once and kept until png_write_image has run, because pointers refers to the rows'
    // memory.
    std::vector<std::vector<uint8_t>> rows(size_t(f.height));
    std::vector<png_bytep> pointers;
    for (int32_t y = 0; y < f.height; ++y)
    {
        std::vector<uint8_t>& row = rows[size_t(y)];
        // Rounds up to whole bytes: 5 grey pixels of 2 bits are 10 bits, so 2 bytes. The zero fill
        // is needed because samples below 16 bits are ORed in.
        row.assign(size_t(f.width * channels * f.bitDepth + 7) / 8, 0);
        for (int32_t x = 0; x < f.width; ++x)
            for (int32_t c = 0; c < channels; ++c)
            {
                const uint32_t value = SampleOf(x, y, c, sampleBits);
                // Bit position from the row's start; the first pixel takes the highest bits of a
                // byte. At depth 2, x = 1 begins at bit 2 and is shifted left by 8 - 2 - 2 = 4.
                const size_t bit = size_t(x * channels + c) * size_t(f.bitDepth);
                if (f.bitDepth == 16)
                {
                    // PNG stores 16-bit samples with the high byte first.
                    row[bit / 8] = uint8_t(value >> 8);
                    row[bit / 8 + 1] = uint8_t(value);
                }
                else
                    row[bit / 8] |= uint8_t(value << (8 - f.bitDepth - bit % 8));
            }
        pointers.push_back(row.data());
    }
    // Takes the whole image at once, which lets libpng make the several passes that interlacing
    // needs.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The RGBA a fixture pixel decodes to without gamma correction.
inline void ExpectedPngRGBA(const PngFixture& f, int32_t x, int32_t y, uint8_t rgba[4])
{
    if (f.colorType == PNG_COLOR_TYPE_PALETTE)
    {
        const int32_t i = int32_t(SampleOf(x, y, 0, 3));
        rgba[0] = uint8_t(i * 50);
        rgba[1] = uint8_t(255 - i * 30);
        rgba[2] = uint8_t(i * 7);
        rgba[3] = f.transparent ? uint8_t(255 - 40 * i) : 255;
        return;
    }
    // Scales a sample to 8 bits: at depth 4, 14 becomes 14 * 255 / 15 = 238. At depth 16 the low
    // byte is dropped without rounding.
    auto eight = [&](int32_t c) -> uint8_t
    {
        const uint32_t v = SampleOf(x, y, c, f.bitDepth);
        return f.bitDepth == 16 ? uint8_t(v >> 8) : uint8_t(v * 255u / ((1u << f.bitDepth) - 1u));
    };
    const bool grey = f.colorType == PNG_COLOR_TYPE_GRAY || f.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    for (int32_t c = 0; c < 3; ++c)
        rgba[c] = eight(grey ? 0 : c);
    // Alpha is the last stored channel: 1 after grey, 3 after RGB. Colour types without it are
    // opaque.
    const bool alpha = (f.colorType & PNG_COLOR_MASK_ALPHA) != 0;
    rgba[3] = alpha ? eight(grey ? 1 : 3) : 255;
}

// The default size is 3 by 2 blocks of 8x8 pixels. This too is filled by position in tests.
struct JpegFixture
{
    int32_t width = 24;
    int32_t height = 16;
    J_COLOR_SPACE space = JCS_RGB;
    bool progressive = false;
};

// Flat 8x8 blocks of colour (x / 8 * 90, y / 8 * 120, 60), so the decoded
// pixels stay within a few steps of them.
inline std::vector<uint8_t> WriteJpegFixture(const JpegFixture& f)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may replace it as the file grows, so buffer and size are
    // final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(f.width);
    info.image_height = JDIMENSION(f.height);
    info.input_components = f.space == JCS_CMYK ? 4 : 3;
    info.in_color_space = f.space;
    // Needs in_color_space to be set already, and resets quality, sampling and scan settings, so
    // those come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 98, TRUE);
    // Full-size chroma, so no colour bleeds across the blocks.
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (f.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(f.width) * size_t(info.input_components));
    while (info.next_scanline < info.image_height)
    {
        const int32_t y = int32_t(info.next_scanline);
        for (int32_t x = 0; x < f.width; ++x)
        {
            uint8_t* p = &row[size_t(x * info.input_components)];
            // A CMYK fixture puts these same three numbers into C, M and Y and leaves K at 0.
            p[0] = uint8_t(x / 8 * 90);
            p[1] = uint8_t(y / 8 * 120);
            p[2] = 60;
            if (info.input_components == 4)
                p[3] = 0;
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // Copied before the free below, since the memory destination leaves its buffer to the caller.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// The offset of a JPEG's first frame header (SOF0 to SOF2 marker), or 0 without one.
inline size_t JpegFrameHeaderAt(const std::vector<uint8_t>& jpeg)
{
    // Starts after the 2-byte start marker. The bound keeps i + 8, the last byte of the width,
    // inside the vector.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xC0 && jpeg[i + 1] <= 0xC2)
            return i;
    return 0;
}

// The JPEG with its frame header declaring another size (the data stays as it was).
inline std::vector<uint8_t> WithJpegSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height)
{
    // Needs a JPEG that has a frame header. From the marker on come 2 marker bytes, 2 length bytes
    // and 1 precision byte, then the height before the width, high byte first: a width of 640 is
    // stored as 2, 128.
    const size_t at = JpegFrameHeaderAt(jpeg);
    jpeg[at + 5] = uint8_t(height >> 8);
    jpeg[at + 6] = uint8_t(height);
    jpeg[at + 7] = uint8_t(width >> 8);
    jpeg[at + 8] = uint8_t(width);
    return jpeg;
}
