/*
 * Runs the OpenGL ES device from start-up to teardown on a small off-screen screen buffer and
 * checks the pixels, the surfaces' load actions and the context bookkeeping. A test first sets
 * s_ShellAPI, which start-up asks for through the shell callback, then starts a GLTestScreen,
 * creates the device and connects the two with Show. Device, shell callbacks and command line
 * belong to the whole process, so the fixture resets them after each test.
 */
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The callback installed in SetUp captures nothing and reads this when it is called, so a test may
// still change the value after SetUp has run, as the table loop does for each row.
int s_ShellAPI = 0;

// The shell's API and, optionally, "-no-extensions" on the command line;
// undone with the device.
class GfxDeviceGLESStartUp : public testing::Test
{
protected:
    void SetUp() override
    {
        ShellCallbacks shell;
        shell.selectedRenderingAPI = [] { return s_ShellAPI; };
        SetShellCallbacks(shell);
    }
    void TearDown() override
    {
        // The device goes first, while the shell callbacks it was started with are still
        // installed. This also runs when a test has already destroyed its device or never got one.
        DestroyGfxDevice();
        SetShellCallbacks(ShellCallbacks());
        // Without this, a "-no-extensions" from the last table row would still apply to the next
        // test's device.
        SetupCommandLine(0, nullptr);
    }
    // The first entry fills the program-name slot of an argument list; the switch itself is the
    // second, hence the count of 2 passed with it.
    static constexpr const char* kNoExtensions[] = {"orvel_tests", "-no-extensions"};
};

struct MainRoadCase
{
    const char* what;
    int shellAPI;
    // The API the test context is started with, which may differ from the device's level: the
    // level 4 row runs on context 3.
    int contextAPI;
    // Through start-up, or through back-end creation (the shell has no API 5).
    bool startUp;
    int32_t level;
    // The renderer the device must report; on the back-end road it is also the one asked for.
    int32_t renderer;
    bool noExtensions;
};

const MainRoadCase kMainRoadCases[] = {
    {"level 1", 2, 2, true, 1, kGfxRendererOpenGLES20, false},
    {"level 2", 3, 3, true, 2, kGfxRendererOpenGLES3x, false},
    {"level 4", 5, 3, false, 4, kGfxRendererOpenGLES3x, false},
    {"level 1 without extensions", 2, 2, true, 1, kGfxRendererOpenGLES20, true},
    {"level 2 without extensions", 3, 3, true, 2, kGfxRendererOpenGLES3x, true},
};

// Each row makes a device from nothing and destroys it at the end of the loop body, so no state
// carries over from one level to the next.
TEST_F(GfxDeviceGLESStartUp, AFrameClearsTheScreenBufferAtEveryLevel)
{
    for (const MainRoadCase& c : kMainRoadCases)
    {
        SCOPED_TRACE(c.what);
        SetupCommandLine(c.noExtensions ? 2 : 0, c.noExtensions ? kNoExtensions : nullptr);
        s_ShellAPI = c.shellAPI;
        GLTestScreen screen;
        ASSERT_TRUE(screen.Start(c.contextAPI, 37, 21));
        appkit::GLESContext::ClearCurrent(); // the device makes the main context current itself
        GfxDevice* device = nullptr;
        std::string printed;
        {
            // Captures only what creation prints; the text is copied out because the capture ends
            // with this block.
            ConsoleCapture console;
            device = c.startUp ? InitializeGfxDevice(0) : CreateBackendGfxDevice(c.renderer, 0);
            printed = console.Text();
        }
        ASSERT_NE(device, nullptr);
        // Back-end creation hands back a device without a call here that registers it, so the test
        // does that itself before using the device.
        if (!c.startUp)
            SetGfxDevice(device);
        auto* gles = dynamic_cast<GfxDeviceGLES*>(device);
        ASSERT_NE(gles, nullptr);
        screen.Show(*gles);
        EXPECT_EQ(device->GetRenderer(), c.renderer);
        EXPECT_EQ(device->GetGLAPILevel(), c.level);
        EXPECT_TRUE(device->IsThreadable());

        const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
        char line[96];
        std::snprintf(line, sizeof(line), "OPENGL LOG: Creating OpenGL ES %d.%d graphics device\n",
                      caps.majorVersion, caps.minorVersion);
        // A lower bound, since a driver may answer a request for an ES version with a later
        // compatible one.
        EXPECT_GE(caps.majorVersion, c.level == 1 ? 2 : 3);
        const size_t creating = printed.find(line);
        ASSERT_NE(creating, std::string::npos) << printed;
        // A missing "Renderer: " line fails here too: find then gives npos, the largest size_t,
        // which is not below creating.
        EXPECT_LT(printed.find("Renderer: "), creating) << "the capability lines come first";

        if (c.noExtensions)
        {
            // The switch has to hide these names even where the driver offers them, so the wrapper
            // is asked and not GL.
            for (const char* name : {"GL_EXT_texture_rg", "GL_EXT_debug_label", "GL_OES_texture_3D",
                                     "GL_KHR_blend_equation_advanced", "GL_EXT_color_buffer_float"})
                EXPECT_FALSE(gles->GetWrapper().HasExtension(name)) << name;
        }

        device->BeginFrame();
        EXPECT_TRUE(device->IsInsideFrame());
        device->Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
        device->EndFrame();
        EXPECT_FALSE(device->IsInsideFrame());
        device->PresentFrame();
        EXPECT_EQ(screen.storage.GetPresentCount(), 1u);
        // The buffer is 37 by 21, so these are two opposite corners and the middle; a clear cut
        // short by a scissor or a wrong size would miss one.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{36, 20}, std::pair{18, 10}})
        {
            const std::array<int, 4> pixel = screen.ReadPixel(x, y);
            // The clear colour in bytes: 0.25 * 255 = 63.75 gives 64, 127.5 gives 128 and 191.25
            // gives 191. Drivers may round differently, hence the tolerance of one.
            const int expected[4] = {64, 128, 191, 255};
            for (int i = 0; i < 4; ++i)
                EXPECT_LE(std::abs(pixel[i] - expected[i]), 1) << x << "," << y << " channel " << i;
        }
        DestroyGfxDevice();
    }
}

TEST_F(GfxDeviceGLESStartUp, WithoutAContextStartUpMakesNoDevice)
{
    PinSoftwareGL();
    s_ShellAPI = 3;
    appkit::GLESContext::ClearCurrent();
    EXPECT_EQ(InitializeGfxDevice(0), nullptr);
    EXPECT_FALSE(HasGfxDevice());
    // A failed start-up must leave no half-made state behind, so the state pointer is checked as
    // well as the device.
    EXPECT_EQ(g_DeviceStateGLES, nullptr);
}

TEST_F(GfxDeviceGLESStartUp, BeginFrameStartsTheBackBufferWithoutItsContents)
{
    s_ShellAPI = 3;
    GLTestScreen screen;
    ASSERT_TRUE(screen.Start(3, 8, 8));
    ConsoleCapture quiet;
    auto* device = dynamic_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
    ASSERT_NE(device, nullptr);
    screen.Show(*device);
    device->BeginFrame();
    // Both surfaces start the frame with action 2, discard, so last frame's pixels need not be
    // loaded back.
    EXPECT_EQ(device->GetBackBufferColorSurface()->loadAction, 2);
    EXPECT_EQ(device->GetBackBufferDepthSurface()->loadAction, 2);
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(device->GetBackBufferColorSurface()->loadAction, 0) << "the clear prepared the target";
    EXPECT_EQ(device->GetBackBufferDepthSurface()->loadAction, 2)
        << "a colour-only clear keeps depth discarded";
    device->EndFrame();
}

TEST_F(GfxDeviceGLESStartUp, EachNativeContextKeepsItsOwnFramebufferState)
{
    s_ShellAPI = 3;
    GLTestScreen screen;
    ASSERT_TRUE(screen.Start(3, 8, 8));
    ConsoleCapture quiet;
    auto* device = dynamic_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
    ASSERT_NE(device, nullptr);
    screen.Show(*device);
    RenderSurfaceBase* mainColor = device->GetBackBufferColorSurface();
    EXPECT_EQ(device->GetCurrentContextValue(), screen.framebuffer);
    int other = 0;
    // The address of a local serves as the native context key. It has not been seen before, so it
    // gets a state of its own beside the main one.
    device->SetActiveContext(&other);
    EXPECT_EQ(device->GetContextCount(), 2u);
    EXPECT_NE(device->GetBackBufferColorSurface(), mainColor);
    // Show gave the screen's framebuffer to the main context's state; the new state starts at
    // framebuffer 0.
    EXPECT_EQ(device->GetCurrentContextValue(), 0u);
    device->SetActiveContext(GfxDeviceGLES::kMainContext);
    EXPECT_EQ(device->GetContextCount(), 2u) << "the main context's state is found again";
    EXPECT_EQ(device->GetBackBufferColorSurface(), mainColor);
    EXPECT_EQ(device->GetCurrentContextValue(), screen.framebuffer);
}
TEST_F(GfxDeviceGLESStartUp, OwnershipLeavesAndRetakesTheMainContext)
{
    s_ShellAPI = 3;
    GLTestScreen screen;
    ASSERT_TRUE(screen.Start(3, 8, 8));
    ConsoleCapture quiet;
    auto* device = dynamic_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
    ASSERT_NE(device, nullptr);
    screen.Show(*device);
    device->ReleaseThreadOwnership();
    // A context has to be let go on one thread before another can make it current.
    EXPECT_EQ(appkit::GLESContext::GetCurrent(), nullptr);
    device->AcquireThreadOwnership();
    EXPECT_EQ(appkit::GLESContext::GetCurrent(), screen.context.get());
    // Drawing and reading back show that the retaken context really works, beyond the pointer
    // being the right one.
    device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_EQ(screen.ReadPixel(3, 3), (std::array<int, 4>{0, 255, 0, 255}));
}
} // namespace
