#include "Classes/Orvel/DisplayManager.h"
#include "Classes/Orvel/GlesHelper.h"
#include "Classes/Orvel/MetalHelper.h"
#include "Classes/OrvelAppController.h"
#include "Classes/OrvelView.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellState.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/Backend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/Services/DeviceInfo.h"

#include <chrono>
#include <string>

namespace
{
int s_SelectedAPI = kRenderingAPINone;
// Why no API was chosen: each candidate's failure, in the order tried.
std::string s_APIFailure;
constexpr int kMaxAPICandidates = 3;

// False with the reason when the candidate cannot be used.
bool TryRenderingAPI(appkit::Backend* backend, int api, std::string& why)
{
    const appkit::SystemVersionFlags& flags = appkit::GetSystemVersionFlags();
    const bool supported = api == kRenderingAPIOpenGLES2 ||
                           (api == kRenderingAPIOpenGLES3 && flags.atLeast7_0) ||
                           (api == kRenderingAPIMetal && flags.atLeast8_0);
    if (backend == nullptr || !supported)
    {
        why = backend == nullptr ? "the application has no back end"
                                 : "graphics API " + std::to_string(api) + " is not supported on this system";
        return false;
    }
    const bool made = api == kRenderingAPIMetal
                          ? backend->CreateMetalDevice()
                          : backend->CreateGLESContext(api == kRenderingAPIOpenGLES3 ? 3 : 2);
    if (!made)
        why = backend->GetGraphicsFailure();
    return made;
}

// The display refreshes 60 times a second; a frame takes whole refreshes.
int FrameIntervalForRate(float frameRate)
{
    return frameRate < 1.0f ? 1 : int(60.0f / frameRate);
}
} // namespace

int OrvelSelectedRenderingAPI()
{
    return s_SelectedAPI;
}

const char* OrvelRenderingAPIFailure()
{
    return s_APIFailure.c_str();
}

void ResetSelectedRenderingAPI()
{
    s_SelectedAPI = kRenderingAPINone;
    s_APIFailure.clear();
}

void OrvelAppController::SelectRenderingAPI()
{
    if (s_SelectedAPI != kRenderingAPINone)
        ShellAssertionFailure("[OrvelAppController selectRenderingApi] called twice");
    int candidates[kMaxAPICandidates] = {};
    const int count = GetShellEngine().selectRenderingAPIs(kMaxAPICandidates, candidates);
    appkit::Backend* backend = appkit::Application::Shared().GetBackend();
    s_APIFailure.clear();
    for (int i = 0; i < count && i < kMaxAPICandidates; ++i)
    {
        std::string why;
        if (TryRenderingAPI(backend, candidates[i], why))
        {
            s_SelectedAPI = candidates[i];
            s_APIFailure.clear();
            if (s_SelectedAPI == kRenderingAPIMetal)
                InstallMetalShell(*backend);
            return;
        }
        s_APIFailure += (s_APIFailure.empty() ? "" : "; ") + why;
    }
    if (s_APIFailure.empty())
        s_APIFailure = "no graphics API is a candidate";
}

int OrvelAppController::RenderingAPI() const
{
    if (s_SelectedAPI == kRenderingAPINone)
        ShellAssertionFailure(
            "[OrvelAppController renderingAPI] called before [OrvelAppController selectRenderingApi]");
    return s_SelectedAPI;
}

void OrvelAppController::CreateDisplayLink()
{
    int frameRate = GetShellEngine().getTargetFrameRate();
    if (frameRate < 1)
        frameRate = 30;
    if (frameRate > 60)
        frameRate = 60;
    int interval = int(60.0f / float(frameRate));
    if (interval < 1)
    {
        ShellAssertionFailure("animationFrameInterval >= 1");
        interval = 1;
    }
    m_DisplayLink = std::make_unique<appkit::DisplayLink>([this] { RepaintDisplayLink(); });
    m_DisplayLink->SetFrameInterval(interval);
    m_DisplayLink->AddToRunLoop(appkit::RunLoop::Main());
    m_InputWait = interval == 1 && OrvelDeviceCPUCount() > 1;
}

void OrvelAppController::RepaintDisplayLink()
{
    // Paused while a slow frame runs, so ticks do not queue up behind it.
    m_DisplayLink->SetPaused(true);
    if (!GetShellState().inactive)
        Repaint();
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetPaused(false);
}

void OrvelAppController::Repaint()
{
    // Before launch there is no view to orient or rebuild.
    if (m_OrvelView != nullptr)
    {
        CheckOrientationRequest();
        m_OrvelView->RecreateGLESSurfaceIfNeeded();
    }
    const ShellEngine& engine = GetShellEngine();
    if (engine.processKeyboardRequest != nullptr)
        engine.processKeyboardRequest();
    if (!engine.isPaused())
        RunEngineFrame();
}

void OrvelAppController::DeliverScriptedInput()
{
    // The input script counts this controller's frames, so that its frame N
    // is the one scripts see as Time.frameCount N, whatever frames the
    // start-up or a surface rebuild runs outside the display link.
    appkit::Application& application = appkit::Application::Shared();
    appkit::Backend* backend = application.GetBackend();
    appkit::Window* window = application.GetKeyWindow();
    // A scripted turn of the device rebuilds the surface with a frame of its
    // own while the frame's input is handed on: that frame takes the input
    // handed on so far, and the frame after it gets its own.
    if (backend == nullptr || window == nullptr || m_DeliveringInput)
        return;
    m_DeliveringInput = true;
    uint64_t frame = 0;
    do
    {
        frame = m_FrameStats.frames + 1;
        backend->DeliverInput(frame, *window);
    } while (m_FrameStats.frames + 1 != frame);
    m_DeliveringInput = false;
}

void OrvelAppController::RunEngineFrame()
{
    DeliverScriptedInput();
    const ShellEngine& engine = GetShellEngine();
    const auto begin = std::chrono::steady_clock::now();
    engine.updateInput();
    const OrvelDisplaySurfaceGLES* surface = GetMainDisplaySurface();
    {
        // The back buffer is set on the device itself, not through a worker's stream.
        ScopedMainThreadGraphics graphics;
        engine.beginFrameRendering(surface != nullptr ? surface->engineColorBuffer : nullptr,
                                   surface != nullptr ? surface->engineDepthBuffer : nullptr);
    }
    engine.runFrame();
    // A quit in this frame has shut the engine down: the frame ends here.
    if (!GetShellState().engineQuit)
    {
        engine.endFrameRendering();
        if (m_InputWait)
            appkit::RunLoop::Main().AcceptInput();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ++m_FrameStats.frames;
    m_FrameStats.totalSeconds += seconds;
    if (seconds > m_FrameStats.worstSeconds)
        m_FrameStats.worstSeconds = seconds;
    if (m_FrameObserver)
        m_FrameObserver();
}

void OrvelAppController::InitMainDisplayRendering()
{
    DisplayManager::Instance().GetMainDisplay().InitRendering();
}

OrvelDisplaySurfaceGLES* OrvelAppController::GetMainDisplaySurface() const
{
    return DisplayManager::Instance().GetMainDisplay().GetSurfaceGLES();
}

void OrvelAppController::ReleaseDisplaySurfaces()
{
    ScopedMainThreadGraphics graphics;
    DisplayManager::Instance().EnumerateDisplays([](DisplayConnection& display)
                                                 { DestroySurfaceGLES(*display.GetSurfaceGLES()); });
}

void OrvelAppController::CallbackGfxInited()
{
    OrvelDisplaySurfaceGLES* surface = DisplayManager::Instance().GetMainDisplay().GetSurfaceGLES();
    if (surface == nullptr)
        return;
    InitRenderingGLES(surface->api);
    GetShellState().graphicsInitialised = true;
    if (m_RenderDelegate != nullptr)
        m_RenderDelegate->MainDisplayInited(surface);
    // The main display's first surface, at the view's pixel size.
    m_OrvelView->RecreateGLESSurface();
    surface->screenshotEnabled = 1;
}

void OrvelAppController::CallbackPresent(const void* /*frameStats*/)
{
    const ShellState& state = GetShellState();
    if (state.suppressPresent || state.inactive)
        return;
    DisplayManager::Instance().Present();
    if (appkit::Backend* backend = appkit::Application::Shared().GetBackend())
        backend->Present();
}

void OrvelAppController::CallbackFramerateChange(float frameRate)
{
    if (m_DisplayLink == nullptr)
        return;
    const int interval = FrameIntervalForRate(frameRate);
    m_DisplayLink->SetFrameInterval(interval < 1 ? 1 : interval);
}
