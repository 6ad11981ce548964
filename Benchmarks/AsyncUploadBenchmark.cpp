// How far a frame of asynchronous uploads runs past its 2 ms slice: 32
// textures of 256 KiB (256x256 RGBA32, files of the project's writer) are
// queued at once and frames run until all are on the recording device. Each
// iteration reports its worst frame; the counters are the mean over
// iterations of the worst frame, of its overshoot past 2 ms and of the
// frames taken (1 ms passes between frames, not counted), and the largest
// overshoot of any iteration. The device's
// upload costs nothing beyond the recording device's copy, or a fixed 0.5 or
// 1.5 ms more (argument, microseconds), standing in for a driver's upload.
#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/AsyncResourceUploadManager.h"
#include "Tests/Runtime/Graphics/Textures/AsyncUploadTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int32_t kTextures = 32;
constexpr int32_t kSliceMs = 2;
constexpr int32_t kRingMB = 4;
constexpr double kRestOfFrame = 0.001;

struct TextureFiles
{
    TextureFiles()
    {
        char pattern[] = "/tmp/orvel-upload-bench-XXXXXX";
        folder = mkdtemp(pattern) != nullptr ? pattern : "";
        for (int32_t i = 0; i < kTextures; ++i)
        {
            const std::string path = folder + "/texture" + std::to_string(i) + ".assets";
            offsets.push_back(
                WriteTextureFile(path, "Texture", shape, TexturePixels(TextureImageSize(shape), i)));
            paths.push_back(path);
        }
    }
    ~TextureFiles() { std::system(("rm -rf '" + folder + "'").c_str()); }

    TextureFileShape shape{256, 256, kTexFormatRGBA32, 1, 1, 2};
    std::string folder;
    std::vector<std::string> paths;
    std::vector<uint64_t> offsets;
};

void BM_AsyncUploadWorstFrame(benchmark::State& state)
{
    InitializeFileSystem();
    const bool ownsReads = !IsAsyncReadManagerCreated();
    if (ownsReads)
        CreateAsyncReadManager();
    DestroyAsyncResourceUploadManager();
    CreateAsyncResourceUploadManager();
    GetGraphicsCaps().maxTextureSize = 4096;
    static TextureFiles files;
    UploadCapturingDevice device;
    device.secondsPerUpload = double(state.range(0)) / 1e6;
    AsyncResourceUploadManager& manager = *GetAsyncResourceUploadManager();
    double worstSum = 0.0;
    double overshootSum = 0.0;
    double frames = 0.0;
    double worstOfAll = 0.0;
    for (auto _ : state)
    {
        device.uploads.clear();
        std::vector<AsyncUploadRequest*> requests;
        std::vector<int32_t> versions;
        for (int32_t i = 0; i < kTextures; ++i)
        {
            AsyncUploadRequest* request = manager.AcquireUploadRequest();
            request->texture = TextureID(i + 1);
            request->desc = MakeTextureDesc(files.shape);
            request->path = files.paths[i].c_str();
            request->fileOffset = files.offsets[i];
            versions.push_back(request->version);
            requests.push_back(request);
            manager.QueueUploadRequest(request);
        }
        double worst = 0.0;
        while (device.uploads.size() < size_t(kTextures))
        {
            const double start = GetElapsedSeconds();
            device.ProcessAsyncResourceUploads(kSliceMs, kRingMB);
            const double took = GetElapsedSeconds() - start;
            worst = took > worst ? took : worst;
            frames += 1.0;
            // The rest of a frame, during which the file thread reads on.
            Thread::Sleep(kRestOfFrame);
        }
        worstSum += worst;
        worstOfAll = worst > worstOfAll ? worst : worstOfAll;
        overshootSum += worst > kSliceMs / 1000.0 ? worst - kSliceMs / 1000.0 : 0.0;
        // The idle frame that frees the ring, as between loads.
        device.ProcessAsyncResourceUploads(kSliceMs, kRingMB);
    }
    const double iterations = double(state.iterations());
    state.counters["worst_frame_ms"] = worstSum / iterations * 1000.0;
    state.counters["overshoot_ms"] = overshootSum / iterations * 1000.0;
    state.counters["frames"] = frames / iterations;
    state.counters["max_overshoot_ms"] =
        worstOfAll > kSliceMs / 1000.0 ? (worstOfAll - kSliceMs / 1000.0) * 1000.0 : 0.0;
    DestroyAsyncResourceUploadManager();
    if (ownsReads)
        DestroyAsyncReadManager();
}
BENCHMARK(BM_AsyncUploadWorstFrame)->Arg(0)->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond);
} // namespace
