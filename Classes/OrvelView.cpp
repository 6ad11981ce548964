/*
 * Links the game view to the engine: touches and key presses pass straight through, while a layout
 * reports the size in pixels and takes back the content orientation. A changed size only raises
 * m_RecreateView in LayoutSubviews; the surface is rebuilt later, by RecreateGLESSurfaceIfNeeded
 * or at the end of a turn by DidRotate. The first of these also compares the surface in use with
 * the engine's current settings, so a changed setting needs no flag. RecreateGLESSurface does the
 * rebuild, with the render delegate called before and after it, and lowers the flag.
 */
#include "Classes/OrvelView.h"

#include "Classes/Orvel/DisplayManager.h"
#include "Classes/OrvelAppController.h"
#include "Classes/OrvelOrientation.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellState.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

#include <algorithm>

OrvelView::OrvelView(appkit::Rect frame, float scale) : appkit::View(frame)
{
    contentScaleFactor = scale;
    GetLayer().contentsScale = scale;
    // Needs contentScaleFactor set above, as it multiplies by it. It also stores the size, so a
    // first layout at the same size asks for no rebuild.
    OnUpdateSurfaceSize(frame.size);
}

void OrvelView::TouchesBegan(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    GetShellEngine().touchesBegan(touches, event);
}

void OrvelView::TouchesMoved(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    GetShellEngine().touchesMoved(touches, event);
}

void OrvelView::TouchesEnded(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    GetShellEngine().touchesEnded(touches, event);
}

void OrvelView::TouchesCancelled(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    GetShellEngine().touchesCancelled(touches, event);
}

void OrvelView::PressBegan(const std::string& keyName)
{
    ForwardPress(keyName, true);
}

void OrvelView::PressEnded(const std::string& keyName)
{
    ForwardPress(keyName, false);
}

void OrvelView::ForwardPress(const std::string& keyName, bool down)
{
    const int code = GetShellEngine().keyNameToCode(keyName.c_str());
    // Zero and negative codes mean the name is unknown; the press is logged and dropped, so
    // setKeyState gets positive codes only.
    if (code <= 0)
    {
        ORVEL_LOG_WARNING(Format("Unknown key name \"%s\"", keyName.c_str()).c_str());
        return;
    }
    GetShellEngine().setKeyState(code, down);
}

void OrvelView::LayoutSubviews()
{
    const appkit::Size size = GetBounds().size;
    // Compared before OnUpdateSurfaceSize overwrites m_SurfaceSize, or no change would be seen.
    // The flag is only raised here, so a second layout at the same size keeps a request still
    // pending.
    if (m_SurfaceSize.width != size.width || m_SurfaceSize.height != size.height)
        m_RecreateView = true;
    OnUpdateSurfaceSize(size);
    // By index: a listener may add subviews as it lays out.
    for (size_t i = 0; i < GetSubviews().size(); ++i)
        if (auto* listener = dynamic_cast<OrvelViewLayoutListener*>(GetSubviews()[i].get()))
            listener->OnOrvelUpdateViewLayout();
}

void OrvelView::OnUpdateSurfaceSize(appkit::Size points)
{
    m_SurfaceSize = points;
    // Truncated, not rounded: 100.3 points at scale 1.5 are 150.45, reported as 150.
    const auto width = static_cast<unsigned>(points.width * contentScaleFactor);
    const auto height = static_cast<unsigned>(points.height * contentScaleFactor);
    m_ContentOrientation = GetShellEngine().setScreenSize(int(width), int(height), m_ContentOrientation);
}

// Read from the engine anew on each call, which is how RecreateGLESSurfaceIfNeeded notices a
// changed setting.
RenderingSurfaceParams WantedSurfaceParams(const ShellEngine& engine)
{
    RenderingSurfaceParams params;
    // The host may answer any level's raw value.
    params.sampleCount = std::clamp(engine.getAntiAliasing(0), 0, 4);
    engine.getRenderingResolution(&params.renderWidth, &params.renderHeight);
    params.linearColor = engine.isLinearColorSpace() ? 1 : 0;
    params.noDepthStencil = engine.getDisableDepthAndStencil() ? 1 : 0;
    params.useTextureCache = 0;
    return params;
}

bool SurfaceNeedsRebuild(const OrvelDisplaySurfaceBase& surface, const RenderingSurfaceParams& wanted,
                         bool viewResized, bool multisampleSupported)
{
    // Without multisampling a surface may never reach the wanted sample count: with 4 wanted and 1
    // built, comparing them would ask for a rebuild at each check.
    return viewResized || surface.renderWidth != uint32_t(wanted.renderWidth) ||
           surface.renderHeight != uint32_t(wanted.renderHeight) ||
           surface.noDepthStencil != wanted.noDepthStencil ||
           (multisampleSupported && surface.sampleCount != wanted.sampleCount) ||
           surface.linearColor != wanted.linearColor;
}

void OrvelView::RecreateGLESSurfaceIfNeeded()
{
    const OrvelDisplaySurfaceBase* surface = DisplayManager::Instance().GetMainDisplay().GetSurface();
    const RenderingSurfaceParams wanted = WantedSurfaceParams(GetShellEngine());
    // Without a surface only a new size asks for one.
    const bool rebuild = surface != nullptr
                             ? SurfaceNeedsRebuild(*surface, wanted, m_RecreateView,
                                                   GetGLESSurfaceExtensions().hasMultisampleExtension)
                             : m_RecreateView;
    if (rebuild)
        RecreateGLESSurface();
}

void OrvelView::RecreateGLESSurface()
{
    ShellState& state = GetShellState();
    // Before the graphics are initialised there is nothing to rebuild, and the request is simply
    // dropped at the end.
    if (state.graphicsInitialised)
    {
        const ShellEngine& engine = GetShellEngine();
        // Not const: the delegate's first callback gets a pointer to it, and what it changes goes
        // into RecreateSurface.
        RenderingSurfaceParams params = WantedSurfaceParams(engine);
        OrvelAppController* app = OrvelAppController::Current();
        RenderPluginDelegate* delegate = app != nullptr ? app->GetRenderDelegate() : nullptr;
        if (delegate != nullptr &&
            (delegate->AnsweredRenderCallbacks() & kAnswersBeforeMainDisplaySurfaceRecreate))
            delegate->OnBeforeMainDisplaySurfaceRecreate(&params);
        DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
        {
            // The scope ends before the delegate's second callback and the extra frame, so neither
            // runs inside it.
            ScopedMainThreadGraphics graphics;
            main.RecreateSurface(params);
            // Fetched after the rebuild, and reported with the surface's own size, which may
            // differ from the one asked for.
            const OrvelDisplaySurfaceBase* surface = main.GetSurface();
            if (surface != nullptr)
                engine.surfaceRecreated(surface->engineColorBuffer, surface->engineDepthBuffer,
                                        int(surface->renderWidth), int(surface->renderHeight));
        }
        if (delegate != nullptr &&
            (delegate->AnsweredRenderCallbacks() & kAnswersAfterMainDisplaySurfaceRecreate))
            delegate->OnAfterMainDisplaySurfaceRecreate();
        if (state.engineReady && app != nullptr)
        {
            // The frame fills the new buffers; it is not shown.
            state.suppressPresent = true;
            if (!engine.isPaused())
                app->RunEngineFrame();
            state.suppressPresent = false;
        }
    }
    m_RecreateView = false;
}

void OrvelView::WillRotateToOrientation(int32_t to, int32_t from)
{
    to = ClampOrientation(to);
    from = ClampOrientation(from);
    // With no earlier orientation there is no turn to apply, so the content takes the new one.
    // Otherwise it turns by the same transform as the interface, so content that was not at `from`
    // does not simply jump to `to`.
    if (from == appkit::kOrientationUnknown)
        m_ContentOrientation = to;
    else
        m_ContentOrientation =
            int32_t(OrientationAfterTransform(m_ContentOrientation, TransformBetweenOrientations(from, to)));
}

void OrvelView::DidRotate()
{
    // The rebuild comes first so that the frame below is drawn at the new size. The rebuild's own
    // frame is suppressed; this one runs with suppressPresent off again.
    if (m_RecreateView)
        RecreateGLESSurface();
    OrvelAppController* app = OrvelAppController::Current();
    if (GetShellState().engineReady && app != nullptr && !GetShellEngine().isPaused())
        app->RunEngineFrame();
}
