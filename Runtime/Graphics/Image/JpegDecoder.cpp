/*
 * Decodes a JPEG stream with libjpeg, pulling its bytes through ImageDecoder's Read and turning
 * the library's fatal errors into a failed decoder. ReadHeader builds the codec, reads the image
 * size and keeps the codec alive; Decode continues from that point, writes the rows and destroys
 * it. Fatal errors leave the library by longjmp, so each wrapper around library calls sets a jump
 * target in its own frame and returns false when it is hit.
 */
#include "Runtime/Graphics/Image/JpegDecoder.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

namespace
{
constexpr size_t kSourceBufferBytes = 65536;
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// The library's struct must stay the first member: ExitWithError casts the library's pointer back
// to this type to find the jump buffer.
struct ErrorManager
{
    jpeg_error_mgr library;
    std::jmp_buf jump;
};

// The library's struct comes first here too, because FillInput casts info->src back to this type.
struct SourceManager
{
    jpeg_source_mgr library;
    const ImageDecoder* decoder;
    JOCTET buffer[kSourceBufferBytes];
};
} // namespace

// The library's structures; plain C data, so a longjmp out of the library
// leaves nothing to unwind.
struct JpegDecoder::Codec
{
    jpeg_decompress_struct info;
    ErrorManager error;
    SourceManager source;
};

namespace
{
// The library requires that error_exit does not return, so this jumps to the setjmp of the wrapper
// that is running.
void ExitWithError(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Nothing to prepare: ReadHeader zeroes the codec, so the buffer counts as empty and the first
// read calls FillInput.
void InitSource(j_decompress_ptr)
{
}
void TermSource(j_decompress_ptr)
{
}

// Returns TRUE in every case, so the library never suspends to wait for more input.
boolean FillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<SourceManager*>(info->src);
    size_t count = source->decoder->Read(source->buffer, kSourceBufferBytes);
    if (count < kSourceBufferBytes)
    {
        // Less than asked: the data ended, so the image does too.
        if (count > kSourceBufferBytes - sizeof(kEndOfImage))
            count = kSourceBufferBytes - sizeof(kEndOfImage);
        // A read of 65535 bytes gives up its last byte so that both marker bytes fit; a read of 0
        // bytes yields a buffer holding just the marker.
        std::memcpy(source->buffer + count, kEndOfImage, sizeof(kEndOfImage));
        count += sizeof(kEndOfImage);
    }
    source->library.next_input_byte = source->buffer;
    source->library.bytes_in_buffer = count;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long byteCount)
{
    jpeg_source_mgr* source = info->src;
    if (byteCount <= 0)
        return;
    // Skipping 70000 bytes with 1000 buffered drops those 1000, refills, and goes on with 69000.
    // Each refill supplies at least two bytes, so the loop ends even past the end of the data.
    while (size_t(byteCount) > source->bytes_in_buffer)
    {
        byteCount -= long(source->bytes_in_buffer);
        FillInput(info);
    }
    source->next_input_byte += byteCount;
    source->bytes_in_buffer -= size_t(byteCount);
}

// Every function below that calls the library sets its jump target first.
bool ReadJpegHeader(jpeg_decompress_struct* info)
{
    if (setjmp(reinterpret_cast<ErrorManager*>(info->err)->jump))
        return false;
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK && info->image_height != 0;
}

bool CreateJpegDecompress(jpeg_decompress_struct* info)
{
    if (setjmp(reinterpret_cast<ErrorManager*>(info->err)->jump))
        return false;
    // Reports a version or structure size mismatch through error_exit, so the error manager and
    // the jump target must already be in place.
    jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof(*info));
    return true;
}

bool ReadJpegRows(jpeg_decompress_struct* info, J_COLOR_SPACE space, uint8_t* destination, int64_t rowStep,
                  size_t rowBytes)
{
    if (setjmp(reinterpret_cast<ErrorManager*>(info->err)->jump))
        return false;
    // Has to be set after the header is read and before decompression starts, since it determines
    // output_components, which the width test uses.
    info->out_color_space = space;
    jpeg_start_decompress(info);
    // A row wider than the caller's rows is refused, never written past them.
    if (size_t(info->output_width) * size_t(info->output_components) > rowBytes)
        return false;
    while (info->output_scanline < info->output_height)
    {
        // rowStep may be negative, which fills the destination from its last row upwards.
        JSAMPROW row = destination + rowStep * int64_t(info->output_scanline);
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

bool ColorSpaceForFormat(int32_t format, J_COLOR_SPACE& space)
{
    switch (format)
    {
    case kTexFormatRGB24:
        space = JCS_RGB;
        return true;
    case kTexFormatRGBA32:
        // The variants with an A in their name make the library write opaque alpha rather than
        // leave that byte undefined.
        space = JCS_EXT_RGBA;
        return true;
    case kTexFormatARGB32:
        space = JCS_EXT_ARGB;
        return true;
    case kTexFormatBGR24:
        space = JCS_EXT_BGR;
        return true;
    case kTexFormatBGRA32:
        space = JCS_EXT_BGRA;
        return true;
    default:
        return false;
    }
}
} // namespace

JpegDecoder::~JpegDecoder()
{
    DestroyCodec();
}

// May be called repeatedly: the pointer is cleared, so the destructor does nothing after a Decode
// or a failed header.
void JpegDecoder::DestroyCodec()
{
    if (m_Codec == nullptr)
        return;
    jpeg_destroy_decompress(&m_Codec->info);
    delete m_Codec;
    m_Codec = nullptr;
}

void JpegDecoder::ReadHeader()
{
    m_Codec = new Codec;
    std::memset(m_Codec, 0, sizeof(Codec));
    jpeg_decompress_struct& info = m_Codec->info;
    info.err = jpeg_std_error(&m_Codec->error.library);
    m_Codec->error.library.error_exit = ExitWithError;
    if (!CreateJpegDecompress(&info))
    {
        delete m_Codec;
        m_Codec = nullptr;
        Fail();
        return;
    }
    // The source is attached only after creation, because jpeg_CreateDecompress clears the
    // structure and would drop an earlier src.
    SourceManager& source = m_Codec->source;
    source.decoder = this;
    source.library.init_source = InitSource;
    source.library.fill_input_buffer = FillInput;
    source.library.skip_input_data = SkipInput;
    source.library.resync_to_restart = jpeg_resync_to_restart;
    source.library.term_source = TermSource;
    info.src = &source.library;
    if (!ReadJpegHeader(&info))
    {
        DestroyCodec();
        Fail();
        return;
    }
    m_Width = int32_t(info.image_width);
    m_Height = int32_t(info.image_height);
}

void JpegDecoder::Decode(uint8_t* destination, int32_t rowBytes, uint32_t flags, int32_t format)
{
    if (m_Failed)
        return;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    const bool flip = (flags & kFirstRowAtBottom) != 0;
    // For 4 rows of 100 bytes a flipped image starts at byte 300 and steps by -100, so the first
    // decoded row lands at the bottom.
    uint8_t* first = flip ? destination + int64_t(rowBytes) * (m_Height - 1) : destination;
    const int64_t step = flip ? -int64_t(rowBytes) : int64_t(rowBytes);
    // The tests run in this order: a negative rowBytes is refused before its cast to size_t would
    // make it huge, and the colour space is known before any row is read.
    if (rowBytes < 0 || !ColorSpaceForFormat(format, space) ||
        !ReadJpegRows(&m_Codec->info, space, first, step, size_t(rowBytes)))
        Fail();
    DestroyCodec();
}
