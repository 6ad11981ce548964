// A captured frame of 1136x640 (read back through the current OpenGL ES
// device, converted to RGB24 and encoded as PNG) against libpng encoding the
// same RGB24 pixels alone, and the read-back alone, on Mesa's software
// rasteriser. The screen holds a gradient with some noise, blitted in once,
// so the encoder has the kind of work a rendered frame gives it. The
// read-back and conversion are the difference.
#include "Benchmarks/Support/BenchmarkGLScreen.h"
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenshotCapture.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kWidth = 1136;
constexpr int32_t kHeight = 640;

int Quiet(int32_t, const char*, va_list)
{
    return 0;
}

// The current device on a 1136x640 layer storage showing the test picture,
// with the screen manager reporting that size.
struct CaptureScreen
{
    BenchmarkGLScreen gl;
    bool started = false;

    CaptureScreen()
    {
        if (!gl.Start(kWidth, kHeight))
            return;
        // The picture is drawn with plain OpenGL calls, which need the context that gl.Start has
        // set up but not the engine's device, created further down.
        DrawPicture();
        InstallPlayerPlatformHooksIPhone();
        CreateScreenManager();
        SetScreenSizeFromSurface(kWidth, kHeight);
        // The console is silenced only while the device initialises; the hook is removed straight
        // afterwards, so later messages get through.
        SetConsolePrintHook(Quiet);
        auto* device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, GetGraphicsCaps());
        started = device->Init(2);
        SetConsolePrintHook(nullptr);
        // The device is installed even when Init failed, so the destructor's DestroyGfxDevice
        // finds it in either case.
        SetGfxDevice(device);
        if (!started)
            return;
        gl.Show(*device);
    }

    void DrawPicture()
    {
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        // A fixed seed yields the same pixels each time, so the three benchmarks work on the same
        // picture and their PNG sizes can be compared.
        std::mt19937 random(7);
        for (int32_t y = 0; y < kHeight; ++y)
        {
            for (int32_t x = 0; x < kWidth; ++x)
            {
                uint8_t* pixel = &rgba[(size_t(y) * kWidth + size_t(x)) * 4];
                // The remainder is 0 to 8, so the noise lies between -4 and 4. One value serves
                // both red and green of a pixel.
                const int noise = int(random() % 9) - 4;
                // The clamp matters at the edges: in the last column 1135 * 255 / 1136 is 254, and
                // with noise of 4 the sum of 258 would wrap to 2 in a byte.
                pixel[0] = uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
                pixel[1] = uint8_t(std::clamp(y * 255 / kHeight + noise, 0, 255));
                // Blue forms flat blocks of 32 by 32 pixels without noise. At x = 40 and y = 70
                // the block numbers are 1 and 2, their XOR is 3 and the value is 48. Larger
                // products wrap on the cast to a byte, so 17 * 16 = 272 becomes 16.
                pixel[2] = uint8_t(((x / 32) ^ (y / 32)) * 16);
                pixel[3] = 255;
            }
        }
        GLuint texture = 0;
        GLuint source = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glGenFramebuffers(1, &source);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.framebuffer);
        // Source and target have the same size, so the blit copies pixel for pixel. After it the
        // texture and its framebuffer are no longer needed and can be deleted.
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &source);
        glDeleteTextures(1, &texture);
    }

    // The device goes before the stand-in screen it draws to.
    ~CaptureScreen()
    {
        // Members are destroyed after this body has run, so gl is still alive while the device is
        // taken down.
        DestroyGfxDevice();
        DestroyScreenManager();
    }
};

void BM_CapturedFrameReadBackAndEncode(benchmark::State& state)
{
    // Set up before the loop, so creating the device and drawing the picture are not timed.
    CaptureScreen screen;
    if (!screen.started)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    ScreenshotPicture picture;
    std::vector<uint8_t> png;
    for (auto _ : state)
    {
        // The encoder runs only if the read succeeded, so it never works on a picture left over
        // from an earlier iteration.
        if (!ReadScreenshotPicture(1, picture) || !EncodeScreenshotPNG(picture, png))
        {
            state.SkipWithError("the capture failed");
            return;
        }
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(BM_CapturedFrameReadBackAndEncode)->Unit(benchmark::kMillisecond);

// The read-back on its own: the share of the capture that is not encoding.
void BM_ReadBackAlone(benchmark::State& state)
{
    CaptureScreen screen;
    if (!screen.started)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    ScreenshotPicture picture;
    for (auto _ : state)
    {
        if (!ReadScreenshotPicture(1, picture))
        {
            state.SkipWithError("the read failed");
            return;
        }
        benchmark::DoNotOptimize(picture.rgba.data());
    }
}
BENCHMARK(BM_ReadBackAlone)->Unit(benchmark::kMillisecond);

void BM_LibpngEncodeAlone(benchmark::State& state)
{
    CaptureScreen screen;
    ScreenshotPicture picture;
    // The pixels come from the same read-back as in the full capture, so both encoders get the
    // same image.
    if (!screen.started || !ReadScreenshotPicture(1, picture))
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    const size_t pixels = size_t(kWidth) * kHeight;
    std::vector<uint8_t> rgb(pixels * 3);
    // Drops the alpha byte: pixel 2 moves from bytes 8 to 10 of the RGBA data to bytes 6 to 8 of
    // the RGB data.
    for (size_t i = 0; i < pixels; ++i)
        std::memcpy(&rgb[i * 3], &picture.rgba[i * 4], 3);
    std::vector<uint8_t> png;
    for (auto _ : state)
    {
        png_image image;
        // libpng's simplified interface requires a cleared structure with the version set before
        // any other use.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = kWidth;
        image.height = kHeight;
        image.format = PNG_FORMAT_RGB;
        image.flags = PNG_IMAGE_FLAG_FAST;
        // This is an upper bound for the encoded size. The write call takes it as the capacity of
        // the buffer and replaces it with the number of bytes written, to which the vector is then
        // cut.
        png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
        png.resize(size);
        // The negative row stride tells libpng that the buffer starts with the bottom row, so the
        // image is written the right way up from rows stored bottom to top. Each row is 1136 * 3 =
        // 3408 bytes.
        if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), -kWidth * 3, nullptr) == 0)
        {
            state.SkipWithError("libpng failed");
            return;
        }
        png.resize(size);
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(BM_LibpngEncodeAlone)->Unit(benchmark::kMillisecond);
} // namespace
