// The importer's block encoders side by side: the time to compress a
// 128x128 image and, as the "PSNR_dB" counter, how closely its decoded
// blocks keep it, on a smooth image and on an image of hard edges. Args:
// texture format, image (0 smooth, 1 edges).
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tests/Tools/OrvelBuild/CompressionQuality.h"
#include "Tools/OrvelBuild/TextureCompression.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32_t kSide = 128;

void BM_CompressImage(benchmark::State& state)
{
    const int32_t format = int32_t(state.range(0));
    const std::vector<uint8_t> image =
        state.range(1) == 0 ? SmoothTestImage(kSide, kSide) : EdgeTestImage(kSide, kSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(CompressTextureImage(image.data(), kSide, kSide, format));
    state.counters["PSNR_dB"] = ColourPsnr(image, CompressAndDecode(image, kSide, kSide, format));
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_CompressImage)
    ->ArgNames({"format", "edges"})
    ->ArgsProduct({{kTexFormatDXT5, kTexFormatASTC_RGBA_4x4, kTexFormatETC2_RGBA8}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
} // namespace
