#pragma once

#include "Classes/Orvel/GlesHelper.h"
#include "Platform/AppKitLinux/NotificationCenter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace appkit
{
class GLESContext;
class Screen;
class View;
class Window;
} // namespace appkit

// A size in pixels as the display connections keep it.
struct DisplaySize
{
    double width = 0.0;
    double height = 0.0;
    friend bool operator==(const DisplaySize&, const DisplaySize&) = default;
};

// One screen the shell renders to: its window, the view whose layer is drawn
// into, and its drawing surface, made on first use and owned. The main
// screen's window and view belong to the application controller; a second
// screen's connection makes and owns its own. Main thread.
class DisplayConnection
{
public:
    // The screen size is the screen's own pixel size until a view is given.
    explicit DisplayConnection(appkit::Screen& screen);
    // Tears the surface down (its buffers, engine surfaces and context).
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The window and view to show on the screen (the main display's come
    // from the application controller); the screen size becomes the view
    // layer's size in pixels.
    void CreateWithWindow(appkit::Window* window, appkit::View* view);
    // Second screens only: a window over the whole screen with a view of the
    // screen's pixel scale, shown at once. Does nothing when a view exists.
    void CreateView();
    // The empty surface record with its own context sharing the engine's;
    // nothing when a surface exists.
    void InitRendering();
    // Builds or rebuilds the surface at the view layer's pixel size; answers
    // what was rebuilt (nothing without a surface).
    SurfaceRebuild RecreateSurface(const RenderingSurfaceParams& params);
    // Presents the finished frame, then applies a requested rendering size.
    void Present();
    // Applied after the next present; 0 or less means the screen size.
    void RequestRenderingResolution(DisplaySize size);

    appkit::Screen& GetScreen() const { return *m_Screen; }
    appkit::Window* GetWindow() const { return m_Window; }
    appkit::View* GetView() const { return m_View; }
    DisplaySize GetScreenSize() const { return m_ScreenSize; }
    // (-1, -1) until a request was applied, then the render size used.
    DisplaySize GetRequestedRenderingSize() const { return m_RequestedRenderingSize; }
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }
    OrvelDisplaySurfaceBase* GetSurface() const { return m_Surface.get(); }
    OrvelDisplaySurfaceGLES* GetSurfaceGLES() const { return m_Surface.get(); }

private:
    bool m_NeedRecreateSurface = false;
    DisplaySize m_RequestedRenderingSize{-1.0, -1.0};
    appkit::Screen* m_Screen;
    appkit::Window* m_Window = nullptr;
    appkit::View* m_View = nullptr;
    DisplaySize m_ScreenSize;
    std::unique_ptr<OrvelDisplaySurfaceGLES> m_Surface;
    // A second screen's window, which owns its view.
    std::unique_ptr<appkit::Window> m_OwnedWindow;
};

// The process's display connections by screen, in the order the screens
// connected: every screen connected at creation, then those that connect
// later (through the notification centre). Brackets each frame on every
// display that has a surface and presents them. Main thread; no lock.
class DisplayManager
{
public:
    // Creates the shared manager while the application launches; a second
    // call is a programming error and keeps the first.
    static void Initialize();
    // The shared manager, created when missing.
    static DisplayManager& Instance();
    // Drops the shared manager with its connections (the application
    // controller at its end, and tests).
    static void Shutdown();

    DisplayManager();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    DisplayConnection& RegisterScreen(appkit::Screen& screen);
    uint64_t GetDisplayCount() const { return m_Connections.size(); }
    DisplayConnection& GetMainDisplay() const { return *m_MainDisplay; }
    // Null for a screen without a connection.
    DisplayConnection* GetDisplay(const appkit::Screen& screen) const;
    bool IsDisplayAvailable(const appkit::Screen& screen) const { return GetDisplay(screen) != nullptr; }
    // Every connection that has a surface, in order.
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const;

    void StartFrameRendering() const;
    void EndFrameRendering() const;
    void Present() const;

    // A connected screen gets a connection without view or surface until its
    // size is first asked for; a disconnected one loses its connection,
    // after no camera draws into its surface any more. Both rebuild the
    // engine's display list.
    void ScreenDidConnect(const appkit::Notification& notification);
    void ScreenDidDisconnect(const appkit::Notification& notification);
    void UpdateDisplayListInEngine() const;

private:
    std::vector<std::unique_ptr<DisplayConnection>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    appkit::NotificationCenter::Token m_ConnectObserver = 0;
    appkit::NotificationCenter::Token m_DisconnectObserver = 0;
};

// What the engine asks of the displays, over the shared manager.
uint64_t GetDisplayCount();
bool IsDisplayAvailable(const appkit::Screen& screen);
// Sets the display up first (EnsureDisplayIsInited); 0 by 0 for a screen
// without a connection. On the Metal device the main display answers the
// size the Metal shell builds its main surface at (the screen's).
void GetDisplaySystemResolution(const appkit::Screen& screen, int32_t* width, int32_t* height);
void GetDisplayRenderingResolution(const appkit::Screen& screen, int32_t* width, int32_t* height);
// A second display gets its view and surface on first use; afterwards the
// main display's context is current again and its frame goes on.
void EnsureDisplayIsInited(DisplayConnection& connection);
// The main display's surface context; null before that surface exists.
appkit::GLESContext* GetMainDisplayContextGLES();
appkit::GLESContext* GetMainDisplayEAGLContext();
// The engine calls it as each frame starts.
void StartDisplaysFrameRendering();
// Pixels per point of the screen (1 when its scale is not a number).
float ScreenPixelScale(const appkit::Screen& screen);
