/*
 * Keeps one connection per screen, each with a view and a lazily built OpenGL ES surface, and runs
 * frame start, frame end and present over those that have a surface. Screen notifications add and
 * remove connections and then refresh the engine's display list. The size queries at the end build
 * a missing surface before they answer, unless the Metal shell supplies the main display's size.
 * All of it goes through one shared manager, whose main display pointer stays fixed for its
 * lifetime.
 */
#include "Classes/Orvel/DisplayManager.h"

#include "Classes/Orvel/MetalHelper.h"
#include "Classes/OrvelAppController.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/View.h"
#include "Platform/AppKitLinux/ViewController.h"
#include "Platform/AppKitLinux/Window.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"

#include <algorithm>
#include <cmath>

namespace
{
std::unique_ptr<DisplayManager> s_Manager;

bool ShellDisplayAvailable(const appkit::Screen& screen)
{
    // Reads the pointer directly instead of calling Instance(), so a query after Shutdown answers
    // false and does not create a new manager.
    return s_Manager != nullptr && s_Manager->IsDisplayAvailable(screen);
}

DisplayConnection* ConnectionOf(const appkit::Screen& screen)
{
    return DisplayManager::Instance().GetDisplay(screen);
}

// On the Metal device the Metal shell keeps the main display's surface, not
// the connection: the main display answers the size that surface is built at.
bool ReadMetalMainDisplaySize(const DisplayConnection& connection, int32_t* width, int32_t* height)
{
    // The sizes land in locals first, so the caller's values stay untouched when this answers
    // false.
    uint32_t pixelsWide = 0;
    uint32_t pixelsHigh = 0;
    if (&connection != &DisplayManager::Instance().GetMainDisplay() ||
        !GetMainDisplaySizeMTL(pixelsWide, pixelsHigh))
        return false;
    *width = static_cast<int32_t>(pixelsWide);
    *height = static_cast<int32_t>(pixelsHigh);
    return true;
}
} // namespace

DisplayConnection::DisplayConnection(appkit::Screen& screen) : m_Screen(&screen)
{
    const appkit::Size pixels = screen.GetNativeSize();
    m_ScreenSize = {pixels.width, pixels.height};
}

DisplayConnection::~DisplayConnection()
{
    if (m_Surface != nullptr)
        DestroySurfaceGLES(*m_Surface);
    // The record's context goes with it; the layer stays the view's.
    m_Surface.reset();
    // Last, because the surface record points at the layer of a view that this window owns on a
    // second screen.
    m_OwnedWindow.reset();
}

void DisplayConnection::CreateWithWindow(appkit::Window* window, appkit::View* view)
{
    m_Window = window;
    m_View = view;
    const appkit::Size points = view->GetLayer().bounds;
    const double scale = view->contentScaleFactor;
    // Points are rounded before scaling: 375.4 points at scale 2 give 750 pixels. RecreateSurface
    // later replaces this with the unrounded product.
    m_ScreenSize = {std::round(points.width) * scale, std::round(points.height) * scale};
}

void DisplayConnection::CreateView()
{
    if (m_Screen == &appkit::Screen::Main())
    {
        ShellAssertionFailure(
            "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    if (m_View != nullptr)
        return;
    auto window = std::make_unique<appkit::Window>(*m_Screen);
    auto view = std::make_unique<appkit::View>(m_Screen->GetBounds());
    const float scale = ScreenPixelScale(*m_Screen);
    // The scale has to be on the view before CreateWithWindow below, which reads it to work out
    // the pixel size.
    view->contentScaleFactor = scale;
    view->GetLayer().contentsScale = scale;
    // Taken before the move: ownership passes from here to the controller and then to the window,
    // while the connection keeps a plain pointer.
    appkit::View* shown = view.get();
    auto controller = std::make_unique<appkit::ViewController>();
    controller->SetView(std::move(view));
    window->SetRootViewController(std::move(controller));
    // Input stays with the main screen's window, the key one.
    window->MakeVisible();
    m_OwnedWindow = std::move(window);
    CreateWithWindow(m_OwnedWindow.get(), shown);
}

void DisplayConnection::InitRendering()
{
    // Without the shell's OpenGL ES context (Metal, or no API) there is no
    // surface of this kind to make.
    const appkit::GLESContext* engineContext = ShellMasterGLESContext();
    // Requiring a view here means that an existing surface implies a view, which RecreateSurface
    // relies on when it reads the layer without a check.
    if (m_Surface != nullptr || engineContext == nullptr || m_View == nullptr)
        return;
    auto surface = std::make_unique<OrvelDisplaySurfaceGLES>();
    surface->layer = &m_View->GetLayer();
    surface->context = CreateSharedEAGLContext(*engineContext);
    surface->api = engineContext->GetAPI();
    // A record without a context is dropped, so m_Surface stays null and the next call tries
    // again.
    if (surface->context != nullptr)
        m_Surface = std::move(surface);
}

SurfaceRebuild DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    if (m_Surface == nullptr)
        return {};
    // The layer is measured anew on each rebuild, so a view that was resized since the last one
    // gets a surface of its current size.
    const appkit::Size points = m_View->GetLayer().bounds;
    const double scale = ScreenPixelScale(*m_Screen);
    m_ScreenSize = {points.width * scale, points.height * scale};
    return RecreateSurfaceGLES(*m_Surface, params, m_ScreenSize.width, m_ScreenSize.height);
}

void DisplayConnection::Present()
{
    if (m_Surface == nullptr)
        return;
    PreparePresentGLES(*m_Surface, GetMainDisplayContextGLES());
    PresentSurfaceGLES(*m_Surface);
    // The rebuild waits until the finished frame has been presented, since it works on the surface
    // that held that frame.
    if (!m_NeedRecreateSurface)
        return;
    RenderingSurfaceParams params;
    // Everything except the render size is carried over from the present surface, so a resolution
    // change keeps sampling, colour space, depth and texture cache settings.
    params.sampleCount = m_Surface->sampleCount;
    params.renderWidth = static_cast<int32_t>(m_RequestedRenderingSize.width);
    params.renderHeight = static_cast<int32_t>(m_RequestedRenderingSize.height);
    params.linearColor = m_Surface->linearColor;
    params.noDepthStencil = m_Surface->noDepthStencil;
    params.useTextureCache = m_Surface->cvTextureCache != nullptr ? 1 : 0;
    RecreateSurface(params);
    m_NeedRecreateSurface = false;
    // Stores the size really used in place of the request: a request of 0 by 0 on a 1920 by 1080
    // surface reads back as 1920 by 1080.
    m_RequestedRenderingSize = {static_cast<double>(m_Surface->renderWidth),
                                static_cast<double>(m_Surface->renderHeight)};
}

void DisplayConnection::RequestRenderingResolution(DisplaySize size)
{
    // Nothing is rebuilt here. Of several requests before one present, the last wins.
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

void DisplayManager::Initialize()
{
    if (s_Manager != nullptr)
    {
        ShellAssertionFailure("[DisplayManager Initialize] called after creating handler");
        return;
    }
    s_Manager = std::make_unique<DisplayManager>();
}

DisplayManager& DisplayManager::Instance()
{
    // The pointer is assigned only after the constructor returns, so code run by that constructor
    // must not call Instance(): it would find null and start another manager.
    if (s_Manager == nullptr)
        s_Manager = std::make_unique<DisplayManager>();
    return *s_Manager;
}

void DisplayManager::Shutdown()
{
    s_Manager.reset();
}

DisplayManager::DisplayManager()
{
    // Both observers capture this, which is why the destructor removes them by token.
    appkit::NotificationCenter& center = appkit::NotificationCenter::Default();
    m_ConnectObserver = center.AddObserver(appkit::kScreenDidConnectNotification,
                                           [this](const appkit::Notification& n) { ScreenDidConnect(n); });
    m_DisconnectObserver =
        center.AddObserver(appkit::kScreenDidDisconnectNotification,
                           [this](const appkit::Notification& n) { ScreenDidDisconnect(n); });
    for (appkit::Screen* screen : appkit::Screen::Screens())
        RegisterScreen(*screen);
    // GetMainDisplay dereferences this pointer unchecked, so the main screen has to be among the
    // screens registered just above.
    m_MainDisplay = GetDisplay(appkit::Screen::Main());
}

DisplayManager::~DisplayManager()
{
    appkit::NotificationCenter& center = appkit::NotificationCenter::Default();
    center.RemoveObserver(m_ConnectObserver);
    center.RemoveObserver(m_DisconnectObserver);
}

DisplayConnection& DisplayManager::RegisterScreen(appkit::Screen& screen)
{
    // Makes registering repeatable: a screen already known keeps its connection, with its view and
    // surface.
    if (DisplayConnection* existing = GetDisplay(screen))
        return *existing;
    // Connections are held by pointer, so references to them and m_MainDisplay stay valid when the
    // vector grows.
    m_Connections.push_back(std::make_unique<DisplayConnection>(screen));
    return *m_Connections.back();
}

DisplayConnection* DisplayManager::GetDisplay(const appkit::Screen& screen) const
{
    for (const std::unique_ptr<DisplayConnection>& connection : m_Connections)
        if (&connection->GetScreen() == &screen)
            return connection.get();
    return nullptr;
}

void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const
{
    // Connections without a surface are skipped, which lets the frame callbacks below dereference
    // GetSurfaceGLES() unchecked. The block must not add or remove connections, as the loop walks
    // the live vector.
    for (const std::unique_ptr<DisplayConnection>& connection : m_Connections)
        if (connection->GetSurface() != nullptr)
            block(*connection);
}

void DisplayManager::StartFrameRendering() const
{
    EnumerateDisplays([](DisplayConnection& display) { BeginSurfaceFrameGLES(*display.GetSurfaceGLES()); });
}

void DisplayManager::EndFrameRendering() const
{
    EnumerateDisplays([](DisplayConnection& display) { EndSurfaceFrameGLES(*display.GetSurfaceGLES()); });
}

void DisplayManager::Present() const
{
    EnumerateDisplays([](DisplayConnection& display) { display.Present(); });
}

void DisplayManager::ScreenDidConnect(const appkit::Notification& notification)
{
    // The notification's object is only compared with the connected screens, so one that is not in
    // the list is ignored.
    for (appkit::Screen* screen : appkit::Screen::Screens())
        if (screen == notification.object)
        {
            RegisterScreen(*screen);
            UpdateDisplayListInEngine();
        }
}

void DisplayManager::ScreenDidDisconnect(const appkit::Notification& notification)
{
    const auto* screen = static_cast<const appkit::Screen*>(notification.object);
    const auto it = std::find_if(m_Connections.begin(), m_Connections.end(),
                                 [screen](const std::unique_ptr<DisplayConnection>& connection)
                                 { return &connection->GetScreen() == screen; });
    // The main display is kept even when its screen goes, because m_MainDisplay would dangle
    // otherwise.
    if (it == m_Connections.end() || it->get() == m_MainDisplay)
        return;
    // The cameras are released while the colour and depth buffers still exist; the erase below
    // destroys the surface that holds them.
    if (const OrvelDisplaySurfaceBase* surface = (*it)->GetSurface())
        GetShellEngine().releaseSurfaceCameras(surface->engineColorBuffer, surface->engineDepthBuffer);
    m_Connections.erase(it);
    // Comes after the erase, so the availability callback already answers false for the lost
    // screen.
    UpdateDisplayListInEngine();
}

void DisplayManager::UpdateDisplayListInEngine() const
{
    // The engine gets a plain function, not a manager pointer, so the callback looks up whichever
    // manager is current when it runs.
    GetShellEngine().updateDisplayList(&ShellDisplayAvailable);
}

uint64_t GetDisplayCount()
{
    return DisplayManager::Instance().GetDisplayCount();
}

bool IsDisplayAvailable(const appkit::Screen& screen)
{
    return DisplayManager::Instance().IsDisplayAvailable(screen);
}

void EnsureDisplayIsInited(DisplayConnection& connection)
{
    if (connection.GetView() == nullptr)
        connection.CreateView();
    // A record alone is not enough: InitRendering leaves one without a framebuffer, and a nonzero
    // screenFramebuffer marks a surface as built.
    const OrvelDisplaySurfaceGLES* surface = connection.GetSurfaceGLES();
    if (surface != nullptr && surface->screenFramebuffer != 0)
        return;
    RenderingSurfaceParams params;
    params.sampleCount = 0;
    // A negative size asks for no scaling: the surface renders at the screen's size.
    params.renderWidth = -1;
    params.renderHeight = -1;
    params.linearColor = 0;
    params.noDepthStencil = GetShellEngine().getDisableDepthAndStencil() ? 1 : 0;
    params.useTextureCache = 0;
    connection.RecreateSurface(params);
    // The main frame goes on after the second surface was built.
    if (OrvelDisplaySurfaceGLES* main = DisplayManager::Instance().GetMainDisplay().GetSurfaceGLES())
    {
        // The context must be current before the main frame is begun again, since OpenGL ES calls
        // act on the current context.
        SetCurrentEAGLContext(main->context.get());
        BeginSurfaceFrameGLES(*main);
    }
}

void GetDisplaySystemResolution(const appkit::Screen& screen, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    DisplayConnection* connection = ConnectionOf(screen);
    // An unknown screen leaves the zeros in place. A Metal answer returns before any OpenGL ES
    // setup is attempted.
    if (connection == nullptr || ReadMetalMainDisplaySize(*connection, width, height))
        return;
    EnsureDisplayIsInited(*connection);
    if (const OrvelDisplaySurfaceBase* surface = connection->GetSurface())
    {
        *width = static_cast<int32_t>(surface->screenWidth);
        *height = static_cast<int32_t>(surface->screenHeight);
    }
}

void GetDisplayRenderingResolution(const appkit::Screen& screen, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    DisplayConnection* connection = ConnectionOf(screen);
    if (connection == nullptr || ReadMetalMainDisplaySize(*connection, width, height))
        return;
    // Same path as the system size, but the answer follows resolution requests: with 1280 by 720
    // applied on a 1920 by 1080 screen, this gives 1280 by 720 and the other 1920 by 1080.
    EnsureDisplayIsInited(*connection);
    if (const OrvelDisplaySurfaceBase* surface = connection->GetSurface())
    {
        *width = static_cast<int32_t>(surface->renderWidth);
        *height = static_cast<int32_t>(surface->renderHeight);
    }
}

appkit::GLESContext* GetMainDisplayContextGLES()
{
    const OrvelDisplaySurfaceGLES* surface = DisplayManager::Instance().GetMainDisplay().GetSurfaceGLES();
    // The surface record owns the context, so the pointer must not be kept beyond that surface.
    return surface != nullptr ? surface->context.get() : nullptr;
}

appkit::GLESContext* GetMainDisplayEAGLContext()
{
    return GetMainDisplayContextGLES();
}

void StartDisplaysFrameRendering()
{
    DisplayManager::Instance().StartFrameRendering();
}

float ScreenPixelScale(const appkit::Screen& screen)
{
    const float scale = screen.GetScale();
    // A NaN scale would otherwise spread through each size multiplied by it.
    return std::isnan(scale) ? 1.0f : scale;
}
