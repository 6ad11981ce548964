// Software decoders. ASTC: our layer against the codec library's own
// decode with a context made once (the target: at most 1.05x), for a
// 1024x1024 level of 6x6 and 4x4 blocks encoded by the library. ETC2 and
// PVRTC: Mpixel/s of our decoders over 1024x1024 levels of blocks from the
// project's block builder (items are pixels).
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Tests/Runtime/Graphics/Textures/AstcTestSupport.h"
#include "Tools/SerializedFileWriter/CompressedBlockBuilder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// A multiple of 4 but not of 6: a 6x6 level is 171 blocks wide, as 170 blocks cover only 1020
// pixels, and its last block reaches 2 pixels past the edge. The 4x4 level fits exactly at 256
// blocks.
constexpr int32_t kSide = 1024;

std::vector<uint8_t> Picture()
{
    std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
        {
            // Red and green climb slowly to 255 at 1023 / 4, while blue keeps only the low 8 bits
            // of its product and so wraps: x = y = 100 gives 156, x = y = 1023 gives 16352, stored
            // as 224. Alpha is opaque throughout.
            uint8_t* p = rgba.data() + (size_t(y) * kSide + size_t(x)) * 4;
            p[0] = uint8_t(x / 4), p[1] = uint8_t(y / 4), p[2] = uint8_t((x * y) >> 6), p[3] = 255;
        }
    return rgba;
}

// Block edge in pixels. Anything but the 6x6 format yields 4, so it fits only the two ASTC formats
// registered below.
int32_t Side(int64_t format)
{
    return format == kTexFormatASTC_RGBA_6x6 ? 6 : 4;
}

void BM_AstcOurLayer(benchmark::State& state)
{
    const int32_t format = int32_t(state.range(0));
    // Drawing and encoding the picture happen before the loop, so only decoding is timed.
    // BM_AstcDirect encodes the same picture the same way, which keeps the two times comparable.
    const std::vector<uint8_t> blocks = EncodeAstcLevel(Side(format), kSide, kSide, Picture());
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        if (!DecompressTextureImage(format, kSide, kSide, blocks.data(), kSide, kSide, out.data()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_AstcOurLayer)
    ->Arg(kTexFormatASTC_RGBA_6x6)
    ->Arg(kTexFormatASTC_RGBA_4x4)
    ->Unit(benchmark::kMillisecond);

void BM_AstcDirect(benchmark::State& state)
{
    const int32_t format = int32_t(state.range(0));
    const std::vector<uint8_t> blocks = EncodeAstcLevel(Side(format), kSide, kSide, Picture());
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    // Made outside the loop, so its set-up cost stays out of the measured time.
    DirectAstcDecoder library(Side(format));
    for (auto _ : state)
    {
        if (!library.Decode(blocks, kSide, kSide, out.data()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_AstcDirect)
    ->Arg(kTexFormatASTC_RGBA_6x6)
    ->Arg(kTexFormatASTC_RGBA_4x4)
    ->Unit(benchmark::kMillisecond);

// Appends generated blocks until the level's byte size is reached. The pattern depends only on the
// format and the block number, so each run decodes the same data.
std::vector<uint8_t> BuiltLevel(int32_t format)
{
    std::vector<uint8_t> level;
    const size_t bytes = size_t(ComputeTextureLevelSize(kSide, kSide, format));
    for (uint32_t n = 0; level.size() < bytes; ++n)
    {
        // Stays in 0 to 15 because the individual and T modes of ETC store 4 bits per colour
        // channel. The planar colours below may go higher, to 63 for red and blue and 127 for
        // green.
        const uint8_t c = uint8_t(n % 16);
        Block8 block;
        // Both PVRTC formats share one pattern; other formats rotate through three block kinds by
        // n % 3. In the PVRTC colours bit 15 is clear in the first and set in the second: n = 33
        // gives 0x4200 and 0xFDF1. The unsigned products wrap, which is well defined.
        if (format == kTexFormatPVRTC_RGBA4 || format == kTexFormatPVRTC_RGB2)
            block = BuildPvrtcWord(0xE4E4E4E4u ^ n, 1u << 14 | (n % 32) << 9, 0x8000u | (n * 977 & 0x7FFF),
                                   n % 3 == 0);
        else if (n % 3 == 0)
            block = BuildEtcIndividualBlock({c, 3, 9}, {7, c, 1}, n % 8, 3, n % 2 == 0, 0xA5C3F00Fu * n);
        else if (n % 3 == 1)
            block = BuildEtc2TBlock({c, 3, 9}, {7, c, 1}, n % 8, 0x1234ABCDu * n);
        else
            block = BuildEtc2PlanarBlock({uint8_t(n % 64), 40, 20}, {50, 60, uint8_t(n % 64)}, {10, 127, 30});
        level.insert(level.end(), block.begin(), block.end());
    }
    // The loop may end past the size if it is no multiple of the block, so the excess is cut off.
    level.resize(bytes);
    return level;
}

void BM_Decode(benchmark::State& state)
{
    const int32_t format = int32_t(state.range(0));
    // Built once ahead of the timing; the loop decodes the same level into the same buffer.
    const std::vector<uint8_t> level = BuiltLevel(format);
    std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        if (!DecompressTextureImage(format, kSide, kSide, level.data(), kSide, kSide, out.data()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_Decode)
    ->Arg(kTexFormatETC2_RGB)
    ->Arg(kTexFormatETC_RGB4)
    ->Arg(kTexFormatPVRTC_RGBA4)
    ->Arg(kTexFormatPVRTC_RGB2)
    ->Unit(benchmark::kMillisecond);
} // namespace
