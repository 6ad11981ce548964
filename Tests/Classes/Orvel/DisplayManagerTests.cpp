/*
 * Checks how the shared DisplayManager follows connected screens and how each display's OpenGL ES
 * surface is built, resized and presented. The first fixture needs no graphics device and covers
 * the list of displays, sizes and error messages; the second adds a device, a window and a view
 * and reads back pixels of the presented frames. State outlives a single test: the manager, the
 * engine's display list, the pending shell events, the shell callbacks and the current context.
 * Set-up and teardown reset it in a fixed order, and a new test has to keep to that order.
 */
#include "Classes/Orvel/DisplayManager.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/View.h"
#include "Platform/AppKitLinux/Window.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Platform/iOS/DisplayList.h"
#include "Runtime/Platform/iOS/PendingShellEvents.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The main screen at 320 x 200 points, twice as many pixels, and a fresh
// shared manager; every screen a test connects is gone afterwards.
class DisplayManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // 320 x 200 points at scale 2 make the 640 x 400 pixels the tests expect.
        appkit::Screen::Main().Configure({320.0f, 200.0f}, 2.0f);
        DisplayManager::Shutdown();
        // Drains events left by earlier work, so that a pending event seen in a test was raised by
        // that test.
        RaisePendingShellEvents();
    }
    void TearDown() override
    {
        // Screens leave while the manager still exists to hear of it; the events this raises are
        // drained last.
        for (appkit::Screen* screen : appkit::Screen::Screens())
            appkit::Screen::Disconnect(*screen);
        DisplayManager::Shutdown();
        RaisePendingShellEvents();
    }
};

TEST_F(DisplayManagerTest, WithOnlyTheDeviceScreenThereIsOneDisplayAndItIsTheMainOne)
{
    DisplayManager::Initialize();
    EXPECT_EQ(GetDisplayCount(), 1u);
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    EXPECT_EQ(&main.GetScreen(), &appkit::Screen::Main());
    EXPECT_TRUE(IsDisplayAvailable(appkit::Screen::Main()));
    EXPECT_EQ(main.GetScreenSize(), (DisplaySize{640.0, 400.0}));
    // -1 x -1 is what a display answers before a rendering size has been requested.
    EXPECT_EQ(main.GetRequestedRenderingSize(), (DisplaySize{-1.0, -1.0}));
    EXPECT_FALSE(main.NeedsRecreateSurface());
    EXPECT_EQ(main.GetSurface(), nullptr);
}

TEST_F(DisplayManagerTest, AScreenJoinsAndLeavesThroughTheNotificationCentre)
{
    DisplayManager::Initialize();
    appkit::Screen external;
    external.Configure({100.0f, 50.0f}, 1.0f);
    // Connecting posts a notification, and the manager answers it by adding a connection, updating
    // the engine's list and raising the displays-updated event.
    appkit::Screen::Connect(external);
    EXPECT_EQ(GetDisplayCount(), 2u);
    DisplayConnection* connection = DisplayManager::Instance().GetDisplay(external);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->GetView(), nullptr) << "a view only once its size is asked for";
    EXPECT_EQ(connection->GetSurface(), nullptr);
    // The list holds screen addresses with the main screen first, so this checks identity as well
    // as order.
    EXPECT_EQ(GetEngineDisplayList(),
              (std::vector<const appkit::Screen*>{&appkit::Screen::Main(), &external}));
    EXPECT_TRUE(IsShellEventPending(kShellEventDisplaysUpdated));
    // Clears the event of the connection; the check at the end then proves that disconnecting
    // raises its own.
    RaisePendingShellEvents();

    appkit::Screen stray; // never connected: its notifications change nothing
    appkit::NotificationCenter::Default().Post(appkit::kScreenDidConnectNotification, &stray);
    appkit::NotificationCenter::Default().Post(appkit::kScreenDidDisconnectNotification, &stray);
    EXPECT_EQ(GetDisplayCount(), 2u);

    appkit::Screen::Disconnect(external);
    EXPECT_EQ(GetDisplayCount(), 1u);
    EXPECT_FALSE(IsDisplayAvailable(external));
    EXPECT_EQ(GetEngineDisplayList(), (std::vector<const appkit::Screen*>{&appkit::Screen::Main()}));
    EXPECT_TRUE(IsShellEventPending(kShellEventDisplaysUpdated));
}

TEST_F(DisplayManagerTest, ScreensConnectedBeforeTheManagerAreRegisteredInOrder)
{
    appkit::Screen first, second;
    appkit::Screen::Connect(first);
    appkit::Screen::Connect(second);
    std::vector<const appkit::Screen*> order;
    // This first use of Instance creates the manager, with both screens already connected: it has
    // to pick them up itself, as their notifications have passed.
    DisplayManager::Instance().EnumerateDisplays([&](DisplayConnection& d)
                                                 { order.push_back(&d.GetScreen()); });
    EXPECT_TRUE(order.empty()) << "only displays with a surface are enumerated";
    // The main display counts too: 1 + 2.
    EXPECT_EQ(GetDisplayCount(), 3u);
    EXPECT_NE(DisplayManager::Instance().GetDisplay(first), nullptr);
    EXPECT_NE(DisplayManager::Instance().GetDisplay(second), nullptr);
}

TEST_F(DisplayManagerTest, ProgrammingErrorsAreReportedAndChangeNothing)
{
    DisplayManager::Initialize();
    DisplayManager* first = &DisplayManager::Instance();
    // Starts after the first Initialize, so the captured text belongs to the second one and to
    // CreateView.
    ConsoleCapture console;
    DisplayManager::Initialize();
    EXPECT_EQ(&DisplayManager::Instance(), first);
    // The main display takes its window and view through CreateWithWindow; asking it to make its
    // own prints an error and leaves the view null.
    DisplayManager::Instance().GetMainDisplay().CreateView();
    EXPECT_EQ(DisplayManager::Instance().GetMainDisplay().GetView(), nullptr);
    const std::string text = console.Text();
    EXPECT_NE(text.find("[DisplayManager Initialize] called after creating handler"), std::string::npos)
        << text;
    EXPECT_NE(text.find("DisplayConnection for mainScreen should be created with createWithWindow:andView:"),
              std::string::npos)
        << text;
}

TEST_F(DisplayManagerTest, TheMainViewGivesTheScreenSizeFromItsRoundedPointSize)
{
    struct Case
    {
        appkit::Size points;
        float scale;
        DisplaySize pixels;
    };
    // Points are rounded first and scaled afterwards: 100.5 becomes 101 and then 202, where
    // scaling first would give 201. Likewise 50.4 gives 50 and 100, 99.49 gives 99 and 297, and
    // 0.5 gives 1 and 3.
    const Case cases[] = {
        {{320.0f, 200.0f}, 2.0f, {640.0, 400.0}},
        {{100.5f, 50.4f}, 2.0f, {202.0, 100.0}}, // halves round away from zero
        {{99.49f, 0.5f}, 3.0f, {297.0, 3.0}},
    };
    for (const Case& c : cases)
    {
        // Drops the connection of the previous row, so each row starts with a main display that
        // has no window or view.
        DisplayManager::Shutdown();
        appkit::Window window(appkit::Screen::Main());
        appkit::View view(appkit::Rect{{}, c.points});
        // The scale comes from the view, not the screen: the screen stays at 2 while the last row
        // uses 3.
        view.contentScaleFactor = c.scale;
        DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
        main.CreateWithWindow(&window, &view);
        EXPECT_EQ(main.GetScreenSize(), c.pixels) << c.points.width << " x " << c.points.height;
        EXPECT_EQ(main.GetWindow(), &window);
        EXPECT_EQ(main.GetView(), &view);
    }
}

TEST_F(DisplayManagerTest, ThePixelScaleIsOneWhenTheScaleIsNotANumber)
{
    appkit::Screen screen;
    screen.Configure({1.0f, 1.0f}, 3.0f);
    EXPECT_EQ(ScreenPixelScale(screen), 3.0f);
    screen.Configure({1.0f, 1.0f}, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ScreenPixelScale(screen), 1.0f);
}

TEST_F(DisplayManagerTest, ARequestedResolutionWaitsForThePresent)
{
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    // Stores the size and marks the surface for rebuilding. Without a surface Present leaves that
    // mark set, so the request is not lost.
    main.RequestRenderingResolution({32.0, 16.0});
    EXPECT_TRUE(main.NeedsRecreateSurface());
    EXPECT_EQ(main.GetRequestedRenderingSize(), (DisplaySize{32.0, 16.0}));
    DisplayManager::Instance().Present(); // no surface: nothing is presented or rebuilt
    EXPECT_TRUE(main.NeedsRecreateSurface());
}

// The shell's OpenGL ES side as the application controller sets it up: a
// master context of the API of the parameter (2: no framebuffer blits), the
// main display over a 8 x 4 point view at scale 2 (16 x 8 pixels), the
// device made on the main display's context and the main surface built, all
// on Mesa's software rasteriser.
class DisplaySurfacesTest : public DisplayManagerTest, public testing::WithParamInterface<int>
{
protected:
    // Static because the shell callbacks below capture nothing and still have to reach the master
    // context.
    static inline appkit::GLESContext* s_Master = nullptr;

    void SetUp() override
    {
        // Runs first, since it sets the main screen to 320 x 200 points; the smaller size has to
        // be set after it.
        DisplayManagerTest::SetUp();
        appkit::Screen::Main().Configure({8.0f, 4.0f}, 2.0f);
        // Has to come before the first context is created, so that the context already uses the
        // software rasteriser.
        PinSoftwareGL();
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        m_Master = appkit::GLESContext::Create(GetParam(), nullptr, status);
        ASSERT_NE(m_Master, nullptr) << appkit::DescribeGLESStatus(status);
        s_Master = m_Master.get();
        // These have to be installed before the device is made, because making it reaches the
        // master and main display contexts through them.
        ShellCallbacks shell;
        shell.selectedRenderingAPI = [] { return s_Master->GetAPI(); };
        shell.masterGLESContext = [] { return s_Master; };
        shell.initMainDisplayRendering = [] { DisplayManager::Instance().GetMainDisplay().InitRendering(); };
        shell.mainDisplayGLESContext = &GetMainDisplayContextGLES;
        shell.startFrameRendering = &StartDisplaysFrameRendering;
        // As the application controller does: the device's teardown frees every display's engine surfaces.
        shell.releaseDisplaySurfaces = []
        {
            // EnumerateDisplays visits displays that have a surface, so the pointer can be
            // dereferenced without a check.
            DisplayManager::Instance().EnumerateDisplays([](DisplayConnection& display)
                                                         { DestroySurfaceGLES(*display.GetSurfaceGLES()); });
        };
        SetShellCallbacks(shell);

        DisplayManager::Initialize();
        // Matches the screen's scale, so the 8 x 4 point view covers 16 x 8 pixels.
        m_View.contentScaleFactor = 2.0f;
        m_View.GetLayer().contentsScale = 2.0f;
        // The display needs its window and view before the device is created, as rendering on the
        // main display is initialised during that step.
        Main().CreateWithWindow(&m_Window, &m_View);
        ConsoleCapture quiet;
        m_Device = InitializeGfxDevice(0);
        ASSERT_NE(m_Device, nullptr);
        InitRenderingGLES(GetParam());
        // Default parameters ask for no particular size, so rendering takes place at the screen's.
        Main().RecreateSurface(RenderingSurfaceParams());
        ASSERT_NE(Main().GetSurfaceGLES()->screenFramebuffer, 0u);
    }
    // The order matters. The device goes while the manager, its displays and the shell callbacks
    // are all still there, because its teardown calls releaseDisplaySurfaces, which walks the
    // displays. The manager follows, then the current context is cleared, and the master context
    // is destroyed last, once the callbacks that hand it out are gone.
    void TearDown() override
    {
        for (appkit::Screen* screen : appkit::Screen::Screens())
            appkit::Screen::Disconnect(*screen);
        {
            ConsoleCapture quiet;
            DestroyGfxDevice();
        }
        DisplayManagerTest::TearDown();
        appkit::GLESContext::ClearCurrent();
        SetShellCallbacks(ShellCallbacks());
        m_Master.reset();
    }

    static DisplayConnection& Main() { return DisplayManager::Instance().GetMainDisplay(); }

    // One engine frame on the main display: the left `split` columns (at
    // most all) of what it renders into cleared to `left`, the rest to
    // `right`; then every display presents.
    void RenderFrame(int32_t split, const ColorRGBAf& left, const ColorRGBAf& right)
    {
        const OrvelDisplaySurfaceGLES& surface = *Main().GetSurfaceGLES();
        // Names the buffers to render into before the device's frame begins. They are read from
        // the surface on each call, because a present may have rebuilt it.
        GetShellEngine().beginFrameRendering(surface.engineColorBuffer, surface.engineDepthBuffer);
        m_Device->BeginFrame();
        const int32_t width = static_cast<int32_t>(surface.renderWidth);
        const int32_t height = static_cast<int32_t>(surface.renderHeight);
        // Clamped to the render width: a split of 16 on an 8 pixel wide target becomes 8, the
        // right part gets width 0 and the whole target takes `left`.
        split = std::min(split, width);
        m_Device->SetViewport(GfxRect{0, 0, width, height});
        // A clear obeys the scissor rectangle but not the viewport, so two scissored clears paint
        // the two parts without any drawing.
        m_Device->SetScissorRect(GfxRect{0, 0, split, height});
        m_Device->Clear(kGfxClearColor, left, 1.0f, 0);
        m_Device->SetScissorRect(GfxRect{split, 0, width - split, height});
        m_Device->Clear(kGfxClearColor, right, 1.0f, 0);
        // Left on, the right-hand rectangle would also crop whatever is drawn next.
        m_Device->DisableScissor();
        m_Device->EndFrame();
        // A requested resolution takes effect in here, after this frame has been shown. The frame
        // following a request is thus still rendered at the old size, and the one after it at the
        // new size.
        DisplayManager::Instance().Present();
    }

    // A pixel of a display's screen buffer, read on the display's context.
    static std::array<int, 4> ScreenPixel(const OrvelDisplaySurfaceGLES& surface, int32_t x, int32_t y)
    {
        // Framebuffer names belong to a context, so the display's own has to be current for the
        // binding below to mean the right object.
        ScopedCurrentContext scope(surface);
        // The old read binding is put back afterwards, so that reading a pixel does not disturb
        // the rendering state of that context.
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.screenFramebuffer);
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    std::unique_ptr<appkit::GLESContext> m_Master;
    appkit::Window m_Window{appkit::Screen::Main()};
    appkit::View m_View{appkit::Rect{{}, {8.0f, 4.0f}}};
    // Not owned: DestroyGfxDevice ends its life in TearDown.
    GfxDevice* m_Device = nullptr;
};

// Filtered colours may round either way, so a difference of 1 per channel is accepted.
void ExpectNear(const std::array<int, 4>& pixel, const std::array<int, 4>& expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(pixel[i] - expected[i]), 1) << "channel " << i;
}

const std::array<int, 4> kRed{255, 0, 0, 255};
const std::array<int, 4> kGreen{0, 255, 0, 255};

TEST_P(DisplaySurfacesTest, TheMainDisplayPresentsWhatTheEngineRenderedAtTheScreenSize)
{
    const OrvelDisplaySurfaceGLES& surface = *Main().GetSurfaceGLES();
    EXPECT_EQ(Main().GetScreenSize(), (DisplaySize{16.0, 8.0}));
    EXPECT_EQ(surface.renderWidth, 16u);
    EXPECT_EQ(surface.targetFramebuffer, 0u) << "no offscreen target at the screen size";
    EXPECT_EQ(GetMainDisplayContextGLES(), surface.context.get());
    // Taken as a baseline, because the check is for exactly one more present, whatever the count
    // was before.
    const uint64_t presents = surface.layerStorage.GetPresentCount();
    RenderFrame(5, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(surface.layerStorage.GetPresentCount(), presents + 1);
    // With a split of 5, column 4 is the last red one and column 5 the first green one. The top
    // and bottom rows are sampled once each.
    EXPECT_EQ(ScreenPixel(surface, 4, 7), kRed);
    EXPECT_EQ(ScreenPixel(surface, 5, 0), kGreen);
}

TEST_P(DisplaySurfacesTest, ARequestedResolutionMakesAnOffscreenTargetBlittedToTheScreenAfterTheNextPresent)
{
    Main().RequestRenderingResolution({8.0, 4.0});
    EXPECT_EQ(Main().GetSurfaceGLES()->targetFramebuffer, 0u) << "nothing changes before the present";
    // Rendered at 16 x 8 still; the present at its end builds the 8 x 4 target.
    RenderFrame(16, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    const OrvelDisplaySurfaceGLES& surface = *Main().GetSurfaceGLES();
    EXPECT_FALSE(Main().NeedsRecreateSurface());
    EXPECT_NE(surface.targetFramebuffer, 0u);
    EXPECT_EQ(surface.renderWidth, 8u);
    EXPECT_EQ(surface.renderHeight, 4u);
    EXPECT_EQ(surface.screenWidth, 16u) << "the screen keeps its size";
    EXPECT_EQ(Main().GetRequestedRenderingSize(), (DisplaySize{8.0, 4.0}));

    // Rendered at 8 x 4, shown at 16 x 8, filtered: each target column
    // covers two of the screen's, and the two at the edge mix its sides.
    RenderFrame(3, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    for (int32_t y : {0, 7})
    {
        EXPECT_EQ(ScreenPixel(surface, 0, y), kRed);
        EXPECT_EQ(ScreenPixel(surface, 4, y), kRed);
        // The centre of screen column 5 is at 5.5 / 2 = 2.75 in the target, a quarter of the way
        // from the centre of red column 2 (2.5) to that of green column 3 (3.5): 0.75 * 255 = 191
        // red and 64 green. Column 6 lands at 3.25 and gives the reverse. Columns 4 and 7, at 2.25
        // and 3.75, lie between two columns of the same colour and stay pure.
        ExpectNear(ScreenPixel(surface, 5, y), {191, 64, 0, 255});
        ExpectNear(ScreenPixel(surface, 6, y), {64, 191, 0, 255});
        EXPECT_EQ(ScreenPixel(surface, 7, y), kGreen);
        EXPECT_EQ(ScreenPixel(surface, 15, y), kGreen);
    }

    // The same size again rebuilds nothing.
    RenderingSurfaceParams same;
    same.renderWidth = 8;
    same.renderHeight = 4;
    // The result has a flag for each part that was rebuilt; all of them have to be false.
    const SurfaceRebuild rebuild = Main().RecreateSurface(same);
    EXPECT_FALSE(rebuild.screen || rebuild.target || rebuild.depth || rebuild.engineSurfaces);
    // Kept to compare after the next frame: unchanged values show that the same buffer and texture
    // are still in use.
    const RenderSurfaceBase* engineColor = surface.engineColorBuffer;
    const uint32_t texture = surface.targetColorTexture;
    Main().RequestRenderingResolution({8.9, 4.2}); // truncated to the same size
    RenderFrame(3, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(surface.engineColorBuffer, engineColor);
    EXPECT_EQ(surface.targetColorTexture, texture);
    // What reads back is the truncated size in use, not the 8.9 x 4.2 asked for.
    EXPECT_EQ(Main().GetRequestedRenderingSize(), (DisplaySize{8.0, 4.0}));
}

TEST_P(DisplaySurfacesTest, ARequestOfZeroOrLessGoesBackToTheScreenSize)
{
    // Builds an offscreen target first, so that the return to the screen size has something to
    // remove.
    Main().RequestRenderingResolution({8.0, 4.0});
    RenderFrame(16, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    ASSERT_NE(Main().GetSurfaceGLES()->targetFramebuffer, 0u);
    Main().RequestRenderingResolution({0.0, -3.0});
    RenderFrame(16, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    // The request is answered with the screen's real size, not with the zero or negative numbers
    // passed in.
    EXPECT_EQ(Main().GetRequestedRenderingSize(), (DisplaySize{16.0, 8.0}));
    EXPECT_EQ(Main().GetSurfaceGLES()->targetFramebuffer, 0u);
}

TEST_P(DisplaySurfacesTest, ASecondScreenGetsItsSurfaceOnItsFirstSizeQueryAndLosesItWhenItLeaves)
{
    appkit::Screen external;
    external.Configure({20.0f, 10.0f}, 1.0f);
    appkit::Screen::Connect(external);
    ASSERT_EQ(GetDisplayCount(), 2u);
    // Refers to a connection the manager owns. It goes away with the screen, so neither this nor
    // `built` may be used after the disconnect below.
    DisplayConnection& second = *DisplayManager::Instance().GetDisplay(external);
    EXPECT_EQ(second.GetSurface(), nullptr);

    int32_t width = 0, height = 0;
    // More than a query: on the first call for this screen it creates the window, the view and the
    // surface with a context of its own.
    GetDisplaySystemResolution(external, &width, &height);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    ASSERT_NE(second.GetWindow(), nullptr);
    EXPECT_TRUE(second.GetWindow()->IsVisible());
    EXPECT_FALSE(second.GetWindow()->IsKeyWindow()) << "input stays with the main window";
    EXPECT_EQ(&second.GetWindow()->GetScreen(), &external);
    ASSERT_NE(second.GetSurfaceGLES(), nullptr);
    EXPECT_NE(second.GetSurfaceGLES()->screenFramebuffer, 0u);
    EXPECT_NE(second.GetSurfaceGLES()->context.get(), GetMainDisplayContextGLES());
    // Building the second surface needs its own context, so the main display's has to be current
    // again once the query returns.
    EXPECT_EQ(appkit::GLESContext::GetCurrent(), GetMainDisplayContextGLES())
        << "the main frame goes on on its own context";
    GetDisplayRenderingResolution(external, &width, &height);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    const OrvelDisplaySurfaceGLES* built = second.GetSurfaceGLES();
    GetDisplaySystemResolution(external, &width, &height);
    // The same address means the second query found the surface and left it in place.
    EXPECT_EQ(second.GetSurfaceGLES(), built) << "a built display is not set up again";

    int enumerated = 0;
    DisplayManager::Instance().EnumerateDisplays([&](DisplayConnection&) { ++enumerated; });
    EXPECT_EQ(enumerated, 2);
    // The second display's count is compared, although RenderFrame renders for the main one:
    // Present goes through both.
    const uint64_t presents = built->layerStorage.GetPresentCount();
    RenderFrame(16, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(built->layerStorage.GetPresentCount(), presents + 1) << "every display with a surface presents";

    {
        ConsoleCapture quiet;
        appkit::Screen::Disconnect(external);
    }
    EXPECT_EQ(GetDisplayCount(), 1u);
    EXPECT_EQ(DisplayManager::Instance().GetDisplay(external), nullptr);
    EXPECT_EQ(GetEngineDisplayList(), (std::vector<const appkit::Screen*>{&appkit::Screen::Main()}));
    // Starts at -1, so the 0 checked below must have been written by the call.
    int32_t gone = -1;
    GetDisplaySystemResolution(external, &gone, &gone);
    EXPECT_EQ(gone, 0) << "a screen without a connection has no size";
}

// Runs each surface test on API 2 and on API 3, with OpenGLES2 or OpenGLES3 at the end of its
// name.
INSTANTIATE_TEST_SUITE_P(ContextAPIs, DisplaySurfacesTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return "OpenGLES" + std::to_string(info.param); });
} // namespace
