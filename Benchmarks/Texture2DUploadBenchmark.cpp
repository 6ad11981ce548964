// A 1024x1024 RGBA32 Texture2D (one level) uploaded by Texture2D::UploadTexture
// to the OpenGL ES device on Mesa's software rasteriser, against
// glTexImage2D of the same bytes in the same run; each upload is ended by
// glFinish. The "bytes_copied" counter is what the texture copied on its way
// to the device: zero when the device reads the texture's own store.
#include "Benchmarks/Support/BenchmarkShellContext.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/ObjectRegistryStartup.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kSide = 1024;
constexpr size_t kBytes = size_t(kSide) * kSide * 4;

// The device, counting the bytes of uploads that do not read the texture's own store.
class CountingDevice : public GfxDeviceGLES
{
public:
    using GfxDeviceGLES::GfxDeviceGLES;
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) override
    {
        if (data != expected)
            copied += uint64_t(dataSize);
        GfxDeviceGLES::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                       uploadFlags, usageMode, colorSpace);
    }
    const uint8_t* expected = nullptr;
    uint64_t copied = 0;
};

// A current context the shell hands the device as its main display, the
// object model and the device.
struct Scene
{
    BenchmarkShellContext shell;
    GraphicsCaps caps;
    CountingDevice* device = nullptr;

    bool Start()
    {
        if (!shell.Start())
            return false;
        ExecuteInitializations();
        InitializeObjectRegistry();
        SetUpObjectClasses();
        InitializeObjectClasses();
        CreateTextureIdMap();
        SetConsolePrintHook(QuietBenchmarkConsole);
        device = new CountingDevice(caps);
        const bool started = device->Init(2);
        SetConsolePrintHook(nullptr);
        if (!started)
            return false;
        SetGfxDevice(device);
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        return true;
    }
};

// Made once for the process: the object model starts only once.
Scene* TheScene()
{
    static Scene* s_Scene = []
    {
        auto* scene = new Scene();
        return scene->Start() ? scene : nullptr;
    }();
    return s_Scene;
}

void BM_Texture2DUploadTexture(benchmark::State& state)
{
    Scene* scene = TheScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no GL ES device");
        return;
    }
    Texture2D* texture = CreateTexture2DObject();
    texture->InitTexture(kSide, kSide, kTexFormatRGBA32, 0);
    std::memset(texture->GetTextureData()->GetData(), 0x5A, kBytes);
    scene->device->expected = texture->GetTextureData()->GetData();
    for (auto _ : state)
    {
        texture->UploadTexture(false);
        glFinish();
    }
    state.counters["bytes_copied"] = double(scene->device->copied);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
    DestroyObjectInstance(texture);
}
BENCHMARK(BM_Texture2DUploadTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GLTexImage2D(benchmark::State& state)
{
    if (TheScene() == nullptr)
    {
        state.SkipWithError("no GL ES device");
        return;
    }
    const std::vector<uint8_t> texels(kBytes, 0x5A);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (auto _ : state)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glFinish();
    }
    glDeleteTextures(1, &name);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_GLTexImage2D)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
