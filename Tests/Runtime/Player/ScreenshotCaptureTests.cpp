/*
 * Takes screenshots from a recording device or an OpenGL ES device, decodes the PNG files with
 * libpng and checks their size, colours and the logged errors. A test starts a device, which also
 * draws a frame, then requests a path, has the request served and waits for the writer before it
 * reads the file. The pending request, the current device, the screen manager and the log target
 * are global state, so the fixture sets them up and takes them down in a fixed order. Files go to
 * a new temporary folder for each test.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A PNG file read back as RGB24, top row first; empty when it cannot be read.
struct DecodedPNG
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* At(int32_t x, int32_t y) const
    {
        // Rows are packed without padding: in a picture 37 pixels wide, pixel (0, 20) starts at
        // byte (20 * 37 + 0) * 3 = 2220. Nothing checks the coordinates, so callers assert the
        // picture's size first.
        return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    }
};

DecodedPNG Decode(const std::string& path)
{
    png_image image;
    // libpng's simplified API expects a zeroed structure with the version filled in before the
    // first call.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    DecodedPNG decoded;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return decoded;
    // The format is chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE depends on it. libpng then converts whatever the file holds to three 8-bit
    // channels.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, top row first, which is the layout At relies
    // on.
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0)
        return decoded;
    // The size is copied only once the pixels are in. A file that fails halfway therefore still
    // comes back as 0 x 0 and fails the size checks instead of being indexed.
    decoded.width = int32_t(image.width);
    decoded.height = int32_t(image.height);
    decoded.rgb = std::move(rgb);
    return decoded;
}

// Taking the array by reference fixes its length at three, so the loop below cannot run past the
// expected channels.
void ExpectColour(const DecodedPNG& png, int32_t x, int32_t y, const int (&expected)[3])
{
    const uint8_t* pixel = png.At(x, y);
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(pixel[i] - expected[i]), 1) << "pixel " << x << "," << y << " channel " << i;
}

// The clear colour scales to 63.75, 127.5 and 191.25, rounded here to 64, 128 and 191. The
// tolerance of 1 in ExpectColour also accepts a device that turns 127.5 into 127.
constexpr int kCleared[3] = {64, 128, 191};
constexpr int kMarked[3] = {255, 0, 0};
// Lives at file scope so that the lambda in SetUp can read it without a capture.
int s_ShellAPI = 3;

enum class DeviceKind
{
    Recording,
    GLES
};

// A screen of the given size with the current device of a kind on it,
// cleared to (0.25, 0.5, 0.75, 1); on the OpenGL ES device the bottom-left
// pixel is then marked red with a scissored clear, so orientation shows.
class ScreenshotCaptureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/orvel-screenshot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        InitializeFileSystem();
        InstallPlayerPlatformHooksIPhone();
        CreateScreenManager();
        ShellCallbacks shell;
        shell.selectedRenderingAPI = [] { return s_ShellAPI; };
        SetShellCallbacks(shell);
    }
    void TearDown() override
    {
        // The writer may still be busy with a file in the folder, so it has to finish before the
        // file system is shut down and the folder is removed.
        WaitForScreenshotWriter();
        DestroyGfxDevice();
        // The GL screen goes after the device that was shown on it, never before.
        m_Screen.reset();
        SetShellCallbacks(ShellCallbacks());
        DestroyScreenManager();
        CleanupFileSystem();
        std::filesystem::remove_all(m_Folder);
    }

    bool StartDevice(DeviceKind kind, int32_t width, int32_t height)
    {
        SetScreenSizeFromSurface(width, height);
        if (kind == DeviceKind::Recording)
        {
            RecordingGfxDevice::Options options;
            options.renderer = kGfxRendererOpenGLES3x;
            options.width = width;
            options.height = height;
            SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options));
        }
        else
        {
            m_Screen = std::make_unique<GLTestScreen>();
            if (!m_Screen->Start(3, width, height))
                return false;
            ConsoleCapture quiet;
            // The cast gives null both when no device was created and when another kind was.
            // Either way the caller's ASSERT_TRUE stops the test.
            auto* device = dynamic_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
            if (device == nullptr)
                return false;
            m_Screen->Show(*device);
        }
        // Every started device already holds one finished frame, so a test can capture right away.
        DrawFrame(kind);
        return true;
    }

    void DrawFrame(DeviceKind kind)
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        device.Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
        if (kind == DeviceKind::GLES)
        {
            glEnable(GL_SCISSOR_TEST);
            // OpenGL counts window coordinates from the bottom left, so this box covers only the
            // lowest, leftmost pixel and the second clear leaves the rest of the frame alone.
            glScissor(0, 0, 1, 1);
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            // The raw GL calls above changed the clear colour and scissor state without the device
            // knowing. Without this call it could go on trusting values it had cached.
            device.InvalidateState();
        }
        // The frame ends without being presented, because presenting would itself serve a pending
        // request on the recording device.
        device.EndFrame();
    }

    // Requests, serves and waits for one capture; answers what the log got.
    std::vector<LogCapture::Entry> Capture(const std::string& path, int32_t superSize)
    {
        ConsoleCapture quiet;
        LogCapture capture;
        // The callback is static and finds its target through this pointer. The target is a local
        // object, so the pointer must be cleared again before the function returns.
        LogCapture::Current() = &capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        RequestScreenshot(path.c_str(), superSize);
        EXPECT_TRUE(IsScreenshotRequested());
        CaptureRequestedScreenshot();
        EXPECT_FALSE(IsScreenshotRequested()) << "served requests are cleared";
        // Failed writes are logged too, so the wait has to come before the callback is
        // unregistered, or their messages could be missed.
        WaitForScreenshotWriter();
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        return capture.entries;
    }

    std::string m_Folder;
    std::unique_ptr<GLTestScreen> m_Screen;
};

struct SizeCase
{
    const char* what;
    DeviceKind device;
    int32_t superSize;
    int32_t factor; // the picture's size over the screen's
};

// A factor of 0 counts as 1, and both devices are expected to follow the same size rule.
const SizeCase kSizeCases[] = {
    {"recording, factor 0", DeviceKind::Recording, 0, 1},
    {"recording, factor 1", DeviceKind::Recording, 1, 1},
    {"recording, factor 2", DeviceKind::Recording, 2, 2},
    {"gles, factor 1", DeviceKind::GLES, 1, 1},
    {"gles, factor 2", DeviceKind::GLES, 2, 2},
    {"gles, factor 3", DeviceKind::GLES, 3, 3},
};

TEST_F(ScreenshotCaptureTest, ThePictureHasTheScreenSizeTimesTheFactorAndTheClearedColour)
{
    // Odd sides: a row of RGB24 is no multiple of 4 bytes.
    constexpr int32_t kWidth = 37;
    // A row takes 111 bytes at factor 1, 222 at factor 2 and 333 at factor 3. None is a multiple
    // of 4, so readback that pads its rows would skew the picture.
    constexpr int32_t kHeight = 21;
    for (const SizeCase& c : kSizeCases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StartDevice(c.device, kWidth, kHeight));
        const std::string path = m_Folder + "/shot.png";
        const std::vector<LogCapture::Entry> logged = Capture(path, c.superSize);
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(logged.empty()) << logged.front().message;
        const DecodedPNG png = Decode(path);
        ASSERT_EQ(png.width, kWidth * c.factor);
        ASSERT_EQ(png.height, kHeight * c.factor);
        // At factor 3 the picture is 111 x 63, and the marked pixel should fill columns 0 to 2 of
        // rows 60 to 62. The recording device gets no mark, so there the same block has the
        // cleared colour.
        const bool marked = c.device == DeviceKind::GLES;
        // The screen's bottom-left pixel is the file's last row's first block.
        for (int32_t i = 0; i < c.factor; ++i)
            for (int32_t j = 0; j < c.factor; ++j)
                ExpectColour(png, j, png.height - 1 - i, marked ? kMarked : kCleared);
        // The pixels just right of the block and just above it must be cleared, which limits the
        // block to the factor's size. At factor 2 these are (2, 41) and (0, 39), and the last
        // check looks at the opposite corner, (73, 0).
        ExpectColour(png, c.factor, png.height - 1, kCleared);
        ExpectColour(png, 0, png.height - 1 - c.factor, kCleared);
        ExpectColour(png, png.width - 1, 0, kCleared);
        DestroyGfxDevice();
        m_Screen.reset();
        // Every case writes to the same path, so a file left behind could make the next case pass
        // without writing anything.
        std::filesystem::remove(path);
    }
}

// The writer thread: a capture waits for the write before it.
class ScreenshotWriterThreaded : public ScreenshotCaptureTest
{
};

TEST_F(ScreenshotWriterThreaded, CapturesInSuccessiveFramesWriteOneFileEach)
{
    ASSERT_TRUE(StartDevice(DeviceKind::Recording, 16, 8));
    std::vector<std::string> paths;
    for (int frame = 1; frame <= 4; ++frame)
    {
        paths.push_back(m_Folder + "/frame-0000" + std::to_string(frame) + ".png");
        // The factors run 2, 1, 2, 1, so neighbouring files differ in size and one written with
        // another frame's dimensions would be noticed.
        RequestScreenshot(paths.back().c_str(), frame % 2 + 1);
        CaptureRequestedScreenshot(); // no wait: the next capture waits for this write
        DrawFrame(DeviceKind::Recording);
    }
    WaitForScreenshotWriter();
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const DecodedPNG png = Decode(paths[i]);
        // Repeats the factor of the capture loop, where frame is i + 1: index 0 gives 1 % 2 + 1 =
        // 2, a picture of 32 x 16.
        const int32_t factor = int32_t(i + 1) % 2 + 1;
        EXPECT_EQ(png.width, 16 * factor) << paths[i];
        EXPECT_EQ(png.height, 8 * factor) << paths[i];
    }
}

// No display presents for the recording device: it serves the request
// itself as it presents, and leaves the frame without one alone.
TEST_F(ScreenshotCaptureTest, TheRecordingDeviceServesAPendingRequestAsItPresents)
{
    ASSERT_TRUE(StartDevice(DeviceKind::Recording, 6, 4));
    const std::string path = m_Folder + "/presented.png";
    GetGfxDevice().PresentFrame();
    EXPECT_FALSE(std::filesystem::exists(path));
    RequestScreenshot(path.c_str(), 1);
    // PresentFrame takes the place of CaptureRequestedScreenshot here. The file may still be in
    // the writer's hands afterwards, hence the wait before decoding.
    GetGfxDevice().PresentFrame();
    EXPECT_FALSE(IsScreenshotRequested());
    WaitForScreenshotWriter();
    const DecodedPNG png = Decode(path);
    ASSERT_EQ(png.width, 6);
    ASSERT_EQ(png.height, 4);
    ExpectColour(png, 0, 0, kCleared);
}

TEST_F(ScreenshotCaptureTest, FailuresAreLoggedAndClearTheRequest)
{
    struct Case
    {
        const char* what;
        bool device;
        std::string path;
        int32_t superSize;
        std::string logged;
    };
    // The messages tell two stages apart. A path that cannot be written fails while storing and
    // carries the system's reason, while a missing device or an oversized picture (40 * 1000 =
    // 40000 pixels wide) fails while capturing, with no path in the text.
    const Case cases[] = {
        {"unwritable path", true, "/nonexistent/folder/shot.png", 1,
         "Failed to store screen shot \"/nonexistent/folder/shot.png\": No such file or directory"},
        {"a folder as the path", true, m_Folder, 1,
         "Failed to store screen shot \"" + m_Folder + "\": Is a directory"},
        {"no device", false, m_Folder + "/none.png", 1, "Failed to capture screen shot"},
        {"wider than 16384", true, m_Folder + "/huge.png", 1000, "Failed to capture screen shot"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.device)
        {
            ASSERT_TRUE(StartDevice(DeviceKind::Recording, 40, 20));
        }
        // Capture also checks that the request is gone afterwards, so each row proves that a
        // failure does not leave it pending.
        const std::vector<LogCapture::Entry> logged = Capture(c.path, c.superSize);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].message, c.logged);
        EXPECT_EQ(logged[0].type, kLogTypeError);
        // Ending each row without a device is what makes the "no device" row true, since the row
        // before it started one.
        DestroyGfxDevice();
    }
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/none.png"));
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/huge.png"));
}

TEST_F(ScreenshotCaptureTest, ANewRequestReplacesOneNotYetServed)
{
    ASSERT_TRUE(StartDevice(DeviceKind::Recording, 4, 4));
    const std::string replaced = m_Folder + "/replaced.png";
    const std::string kept = m_Folder + "/kept.png";
    RequestScreenshot(replaced.c_str(), 1);
    // Capture makes the second request while the first is still pending. Only the second file
    // appears, 4 * 2 = 8 pixels wide.
    EXPECT_TRUE(Capture(kept, 2).empty());
    EXPECT_FALSE(std::filesystem::exists(replaced));
    EXPECT_EQ(Decode(kept).width, 8);
    CaptureRequestedScreenshot(); // nothing pending: nothing happens
    EXPECT_FALSE(IsScreenshotRequested());
}
} // namespace
