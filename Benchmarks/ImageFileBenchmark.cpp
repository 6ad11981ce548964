// Image files and pixel access against the libraries and memcpy alone, in
// one run: a 1024x1024 PNG and JPEG decoded by the engine's decoders into a
// texture-sized buffer against libpng's simplified reader, libjpeg's
// scanline loop and TurboJPEG's tjDecompress2 (bottom row first); a 1136x640 screen encoded by
// EncodeImageToPNG against the same libpng calls made directly; GetPixels32 and SetPixels32 of a 1024x1024
// texture against memcpy of its bytes.
#include "Benchmarks/Support/BenchmarkEngineClassesMain.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/JpegDecoder.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Tests/Runtime/Graphics/Image/ImageFileTestSupport.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <csetjmp>
#include <cstring>

namespace
{
// Each engine path is timed beside a library or memcpy peer that handles the same pixels. The
// encoded files, the screen and the texture are function-local statics, made on first use and then
// shared, so peers work from identical input. Decoders write bottom row first into a buffer
// allocated before the loop, and their rates count decoded bytes, not compressed ones.
// Registration of the runner at the end of the file supplies the engine classes that the texture
// cases rely on.
constexpr int32_t kSide = 1024;

const std::vector<uint8_t>& PngFile()
{
    // Encoded once. Callers fetch the file before their timed loop starts, so writing the fixture
    // is not measured.
    static const std::vector<uint8_t> file = WritePngFixture({kSide, kSide, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    return file;
}
const std::vector<uint8_t>& JpegFile()
{
    static const std::vector<uint8_t> file = WriteJpegFixture({kSide, kSide});
    return file;
}

// A new decoder is built on every pass, so its setup is timed as the libpng and libjpeg peers'
// setup is. The format and bytesPerPixel must agree, since the buffer size and row stride come
// from the latter: 4096 bytes a row for ARGB32, 3072 for RGB24.
template <typename Decoder>
void DecodeWithEngine(benchmark::State& state, const std::vector<uint8_t>& file, int32_t format,
                      int32_t bytesPerPixel)
{
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * size_t(bytesPerPixel));
    for (auto _ : state)
    {
        Decoder decoder;
        ImageMemorySource source{file.data(), file.size()};
        SetDecoderMemorySource(decoder, source);
        decoder.Decode(pixels.data(), kSide * bytesPerPixel, ImageDecoder::kFirstRowAtBottom, format);
        if (decoder.HasFailed())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}

void BM_PngDecoder(benchmark::State& state)
{
    DecodeWithEngine<PngDecoder>(state, PngFile(), kTexFormatARGB32, 4);
}
BENCHMARK(BM_PngDecoder)->Unit(benchmark::kMillisecond);

void BM_LibpngSimplifiedRead(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PngFile();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // Set between the two calls: beginning the read fills in the file's own format, and
        // finishing it converts to whatever is set here. ARGB matches the layout asked of the
        // engine's decoder.
        image.format = PNG_FORMAT_ARGB;
        // A negative stride: bottom row first, as the engine stores it.
        if (png_image_finish_read(&image, nullptr, pixels.data(), -kSide * 4, nullptr) == 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_LibpngSimplifiedRead)->Unit(benchmark::kMillisecond);

void BM_JpegDecoder(benchmark::State& state)
{
    DecodeWithEngine<JpegDecoder>(state, JpegFile(), kTexFormatRGB24, 3);
}
BENCHMARK(BM_JpegDecoder)->Unit(benchmark::kMillisecond);

void BM_LibjpegScanlines(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JpegFile();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        // The error manager must be in place before the decompressor is created, because creation
        // itself reports errors through it.
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        // Reading the header chooses a default output colour space, so the override comes after it
        // and before decompression starts.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            // output_scanline is the next row to be produced, counted from the top. Row 0 goes to
            // buffer row 1023, at byte 3,142,656, and row 1023 goes to byte 0. Reading a scanline
            // advances the counter, which ends the loop.
            JSAMPROW row = pixels.data() + size_t(kSide - 1 - int32_t(info.output_scanline)) * kSide * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_LibjpegScanlines)->Unit(benchmark::kMillisecond);

void BM_TjDecompress2(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JpegFile();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 3);
    // One handle serves all passes, so unlike the libjpeg case its creation is not timed. A failed
    // decode breaks out of the loop rather than returning, so the handle is still destroyed.
    tjhandle decompressor = tjInitDecompress();
    for (auto _ : state)
    {
        if (tjDecompress2(decompressor, file.data(), static_cast<unsigned long>(file.size()), pixels.data(),
                          kSide, kSide * 3, kSide, TJPF_RGB, TJFLAG_BOTTOMUP) != 0)
        {
            state.SkipWithError(tjGetErrorStr2(decompressor));
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(decompressor);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_TjDecompress2)->Unit(benchmark::kMillisecond);

// A screen of smooth gradients with some noise, as frames look.
ImageBuffer& Screen()
{
    static ImageBuffer screen(1136, 640, kTexFormatRGB24);
    static bool filled = false;
    if (!filled)
    {
        for (int32_t y = 0; y < screen.height; ++y)
            for (int32_t x = 0; x < screen.width; ++x)
            {
                uint8_t* p = screen.GetRow(y) + x * 3;
                p[0] = uint8_t(x / 5);
                // The masked term adds 0 to 3 of noise to green alone. At x = 11, y = 6 the pixel
                // is 2, 2 + (155 & 3) = 5, 2. The largest values over the screen are 227, 216 and
                // 253, so no channel wraps around.
                p[1] = uint8_t(y / 3 + ((x * 7 + y * 13) & 3));
                p[2] = uint8_t((x + y) / 7);
            }
        filled = true;
    }
    return screen;
}

void BM_EncodeImageToPNG(benchmark::State& state)
{
    const ImageBuffer& screen = Screen();
    for (auto _ : state)
    {
        // Starts empty on each pass, so growing the output is measured here as it is in the libpng
        // peer.
        dynamic_array<uint8_t> out(kMemTempAlloc);
        EncodeImageToPNG(screen, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EncodeImageToPNG)->Unit(benchmark::kMillisecond);

// libpng hands over the encoded stream in pieces, in order, and the I/O pointer is the vector
// registered with png_set_write_fn. Each piece is appended to what is already there.
void AppendToVector(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void BM_LibpngWriteRows(benchmark::State& state)
{
    const ImageBuffer& screen = Screen();
    for (auto _ : state)
    {
        std::vector<uint8_t> out;
        out.reserve(4096);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendToVector, nullptr);
        // Level 1 is zlib's fastest compression; the level strongly affects the time, so a
        // comparison holds only for this setting.
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(screen.width), png_uint_32(screen.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // PNG stores the top row first while the buffer is taken as bottom row first, so rows go
        // out from 639 down to 0.
        for (int32_t row = screen.height - 1; row >= 0; --row)
            png_write_row(png, screen.GetRow(row));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LibpngWriteRows)->Unit(benchmark::kMillisecond);

Texture2D* PixelTexture()
{
    // The lambda runs only on the first call, so all three pixel benchmarks share one texture, and
    // values written by SetPixels32 remain for whichever runs later.
    static Texture2D* texture = []
    {
        Texture2D* made = CreateTexture2DObject();
        made->InitTexture(kSide, kSide, kTexFormatRGBA32, 0);
        return made;
    }();
    return texture;
}

void BM_GetPixels32(benchmark::State& state)
{
    std::vector<ColorRGBA32> colors(size_t(kSide) * kSide);
    for (auto _ : state)
    {
        PixelTexture()->GetPixels32(0, 0, kSide, kSide, 0, colors.data(), 0);
        benchmark::DoNotOptimize(colors.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_GetPixels32)->Unit(benchmark::kMicrosecond);

void BM_SetPixels32(benchmark::State& state)
{
    std::vector<ColorRGBA32> colors(size_t(kSide) * kSide, ColorRGBA32(1, 2, 3, 4));
    for (auto _ : state)
    {
        PixelTexture()->SetPixels32(0, colors.data(), kSide * kSide);
        // The written pixels are not read back in this loop, so the compiler is told that memory
        // may be observed and the stores must stay.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_SetPixels32)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheLevel(benchmark::State& state)
{
    std::vector<ColorRGBA32> colors(size_t(kSide) * kSide);
    for (auto _ : state)
    {
        // Copies 1,048,576 colours of four bytes each, from the start of the texture's data, the
        // same amount the two pixel calls are credited with.
        std::memcpy(colors.data(), PixelTexture()->GetTextureData()->GetData(), colors.size() * 4);
        benchmark::DoNotOptimize(colors.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_MemcpyOfTheLevel)->Unit(benchmark::kMicrosecond);
} // namespace

// The initialiser runs during static initialisation, before main, so the runner is registered
// under this file's name in time. The variable exists only for that side effect, hence the unused
// marking.
[[maybe_unused]] static const bool s_Main =
    benchmark_files::SetMain(__FILE__, &RunBenchmarksWithEngineClasses);
