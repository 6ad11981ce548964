// Image conversion against plain copies of the same bytes, and a bilinear
// mip chain against the packaged resizer alone. Conversions: a 1024x1024
// image of one format into another with a mode-0 blit, beside memcpy of the
// source's bytes (the target: at most 2x for same-size integer pairs);
// float images hold colours in 0..1. Mip
// chains: BuildMipChain on a 2048x2048 RGBA32 level against stb_image_resize
// halving each level into the next with its default filters.
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/ImageRef.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kSide = 1024;

std::vector<uint8_t> Noise(size_t bytes)
{
    std::vector<uint8_t> data(bytes);
    uint32_t state = 12345;
    for (uint8_t& byte : data)
        byte = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    return data;
}

void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = size_t(kSide) * kSide * size_t(state.range(0));
    const std::vector<uint8_t> source = Noise(bytes);
    std::vector<uint8_t> destination(bytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(2)->Arg(4)->Arg(16);

void BM_Convert(benchmark::State& state)
{
    const int32_t from = int32_t(state.range(0)), to = int32_t(state.range(1));
    std::vector<uint8_t> source = Noise(size_t(kSide) * kSide * size_t(GetBytesPerPixel(from)) + 16);
    if (IsFloatTextureFormat(from))
        for (size_t i = 0; i + 4 <= source.size(); i += 4)
        {
            const float value = float(source[i]) / 255.0f; // colours, not random bit patterns
            std::memcpy(&source[i], &value, 4);
        }
    std::vector<uint8_t> destination(size_t(kSide) * kSide * size_t(GetBytesPerPixel(to)) + 16);
    const ImageRef in(kSide, kSide, GetRowBytes(kSide, from), from, source.data());
    const ImageRef out(kSide, kSide, GetRowBytes(kSide, to), to, destination.data());
    for (auto _ : state)
    {
        out.Blit(in, ImageRef::kBlitCopy);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * GetBytesPerPixel(from));
}
BENCHMARK(BM_Convert)
    ->Args({kTexFormatARGB32, kTexFormatRGBA32})
    ->Args({kTexFormatARGB32, kTexFormatBGRA32})
    ->Args({kTexFormatRGBA32, kTexFormatARGB32})
    ->Args({kTexFormatRGBA32, kTexFormatBGRA32}) // two stages through ARGB32
    ->Args({kTexFormatARGB4444, kTexFormatRGB565})
    ->Args({kTexFormatRGB565, kTexFormatARGB4444})
    ->Args({kTexFormatRGBA32, kTexFormatRGBAFloat})
    ->Args({kTexFormatRGBAFloat, kTexFormatRGBAHalf});

constexpr int32_t kMipSide = 2048;

void BM_BuildMipChain(benchmark::State& state)
{
    std::vector<uint8_t> chain(size_t(ComputeFullMipChainSize(kMipSide, kMipSide, kTexFormatRGBA32)) + 16);
    const std::vector<uint8_t> top = Noise(size_t(kMipSide) * kMipSide * 4);
    std::copy(top.begin(), top.end(), chain.begin());
    for (auto _ : state)
    {
        BuildMipChain(chain.data(), kMipSide, kMipSide, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(chain.data());
    }
}
BENCHMARK(BM_BuildMipChain)->Unit(benchmark::kMillisecond);

void BM_StbMipChain(benchmark::State& state)
{
    std::vector<uint8_t> chain(size_t(ComputeFullMipChainSize(kMipSide, kMipSide, kTexFormatRGBA32)) + 16);
    const std::vector<uint8_t> top = Noise(size_t(kMipSide) * kMipSide * 4);
    std::copy(top.begin(), top.end(), chain.begin());
    for (auto _ : state)
    {
        uint8_t* level = chain.data();
        for (int32_t side = kMipSide; side > 1; side /= 2)
        {
            uint8_t* next = level + size_t(side) * size_t(side) * 4;
            stbir_resize_uint8(level, side, side, 0, next, side / 2, side / 2, 0, 4);
            level = next;
        }
        benchmark::DoNotOptimize(chain.data());
    }
}
BENCHMARK(BM_StbMipChain)->Unit(benchmark::kMillisecond);
} // namespace
