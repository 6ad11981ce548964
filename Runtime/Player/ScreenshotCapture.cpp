/*
 * Keeps one pending screenshot request, a heap copy of the path plus a size factor, and serves it
 * in two halves. CaptureRequestedScreenshot reads the frame on the calling thread into a new
 * ScreenshotJob, then hands the job to a writer thread that encodes the picture and writes it to
 * the path. Ownership of the job moves with it, so the capture side must not touch it once the run
 * has started. One thread object is reused, so the previous write is waited for before the next
 * begins.
 */
#include "Runtime/Player/ScreenshotCapture.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Player/PlayerGfxDevice.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/ScreenManager.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace
{
// Null means no request is pending; the factor below has a meaning only while this is set.
char* s_PendingScreenshotPath = nullptr;
int32_t s_PendingScreenshotSuperSize = 0;

// One write: the writer thread owns it and frees it when done.
struct ScreenshotJob
{
    std::string path;
    ScreenshotPicture picture;
};

// Made with the process, gone at its exit; each job is one run of it.
Thread s_ScreenshotWriterThread;

// Checked after scaling: a 1920 pixel wide screen passes at factor 8 (15360) and is refused at
// factor 9 (17280).
constexpr int32_t kLargestSide = 16384;

// Set once at static initialisation, read by the writer thread afterwards.
ScreenshotPNGEncoder s_PNGEncoder = nullptr;

// Empty when the picture is stored, else why not.
std::string StoreScreenshot(const ScreenshotJob& job)
{
    std::vector<uint8_t> png;
    if (!EncodeScreenshotPNG(job.picture, png))
        return "the picture could not be encoded as PNG";
    // Cleared first so that an error left by some earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    if (!WriteBytesToFile(png.data(), png.size(), job.path.c_str()))
        return errno != 0 ? std::strerror(errno) : "the file could not be written";
    return std::string();
}

// The thread's entry point, also called directly when the thread cannot start; it frees the job on
// success and failure alike.
void* WriteScreenshot(void* data)
{
    auto* job = static_cast<ScreenshotJob*>(data);
    const std::string why = StoreScreenshot(*job);
    if (!why.empty())
        ORVEL_LOG_ERROR(("Failed to store screen shot \"" + job->path + "\": " + why).c_str());
    delete job;
    return nullptr;
}

void FreePendingPath()
{
    delete[] s_PendingScreenshotPath;
    s_PendingScreenshotPath = nullptr;
}

// The screen's rectangle in whole pixels; false without a screen.
bool ScreenSize(int32_t& width, int32_t& height)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return false;
    width = screen->GetWidth();
    height = screen->GetHeight();
    return width > 0 && height > 0;
}

// The frame again for one sub-pixel sample. Cameras re-render here with
// their projections shifted by the sample's offset once a render manager
// exists; until then every sample reads the frame as drawn.
void RenderSample()
{
    CallPlayerLoopHook(kHookCanvasCameraSpaceLate);
    CallPlayerLoopHook(kHookCanvasWillRender);
    CallPlayerLoopHook(kHookCanvasCameraSpace);
}

// Interleaves factor x factor screen-sized reads: pixel (x, y) of sample (i, j) lands at column x
// * factor + j, row y * factor + i. With factor 2, pixel (3, 5) of sample i = 1, j = 0 goes to
// column 6, row 11.
bool ReadEnlarged(int32_t factor, int32_t width, int32_t height, ScreenshotPicture& picture)
{
    std::vector<uint8_t> sample(size_t(width) * size_t(height) * 4);
    const size_t bigRow = size_t(picture.width) * 4;
    for (int32_t i = 0; i < factor; ++i)
    {
        for (int32_t j = 0; j < factor; ++j)
        {
            // Runs once per sample, so the canvas hooks are called four times for factor 2.
            RenderSample();
            if (!GetPlayerGfxDevice().ReadPixels(0, 0, width, height, sample.data()))
                return false;
            for (int32_t y = 0; y < height; ++y)
            {
                uint8_t* to = picture.rgba.data() + size_t(y * factor + i) * bigRow + size_t(j) * 4;
                const uint8_t* from = sample.data() + size_t(y) * size_t(width) * 4;
                for (int32_t x = 0; x < width; ++x, to += size_t(factor) * 4, from += 4)
                    std::memcpy(to, from, 4);
            }
        }
    }
    return true;
}
} // namespace

void RequestScreenshot(const char* path, int32_t superSize)
{
    // Dropping the old request before the null test makes a null path cancel whatever is pending.
    FreePendingPath();
    if (path == nullptr)
        return;
    const size_t length = std::strlen(path);
    s_PendingScreenshotPath = new char[length + 1];
    std::memcpy(s_PendingScreenshotPath, path, length + 1);
    s_PendingScreenshotSuperSize = superSize;
}

bool IsScreenshotRequested()
{
    return s_PendingScreenshotPath != nullptr;
}

bool ReadScreenshotPicture(int32_t superSize, ScreenshotPicture& picture)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!HasPlayerGfxDevice() || !ScreenSize(width, height))
        return false;
    const int32_t factor = superSize < 2 ? 1 : superSize;
    // The products are taken in 64 bits, so a huge factor cannot wrap round and slip under the
    // limit.
    if (int64_t(width) * factor > kLargestSide || int64_t(height) * factor > kLargestSide)
        return false;
    picture.width = width * factor;
    picture.height = height * factor;
    picture.rgba.assign(size_t(picture.width) * size_t(picture.height) * 4, 0);
    if (factor == 1)
        return GetPlayerGfxDevice().ReadPixels(0, 0, width, height, picture.rgba.data());
    return ReadEnlarged(factor, width, height, picture);
}

void SetScreenshotPNGEncoder(ScreenshotPNGEncoder encoder)
{
    s_PNGEncoder = encoder;
}

bool EncodeScreenshotPNG(const ScreenshotPicture& picture, std::vector<uint8_t>& png)
{
    const size_t pixels = size_t(picture.width) * size_t(picture.height);
    if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() != pixels * 4)
        return false;
    return s_PNGEncoder != nullptr && s_PNGEncoder(picture, png);
}

void CaptureRequestedScreenshot()
{
    if (s_PendingScreenshotPath == nullptr)
        return;
    auto* job = new ScreenshotJob;
    if (ReadScreenshotPicture(s_PendingScreenshotSuperSize, job->picture))
    {
        job->path = s_PendingScreenshotPath;
        // The frame is already in the job by now, so waiting here delays the new write but does
        // not change which frame is stored.
        WaitForScreenshotWriter();
        s_ScreenshotWriterThread.SetName("ScreenshotWriter");
        if (!s_ScreenshotWriterThread.Run(&WriteScreenshot, job))
            WriteScreenshot(job);
    }
    else
    {
        ORVEL_LOG_ERROR("Failed to capture screen shot");
        delete job;
    }
    // The job holds its own copy of the path, so the request can be freed while the writer still
    // runs.
    FreePendingPath();
    s_PendingScreenshotSuperSize = 0;
}

void WaitForScreenshotWriter()
{
    s_ScreenshotWriterThread.WaitForExit(false);
}
