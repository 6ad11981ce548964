#pragma once

#include "Classes/Orvel/GlesHelper.h"
#include "Platform/AppKitLinux/View.h"
#include "Platform/AppKitLinux/ViewController.h"

struct ShellEngine;

// A subview of the game view (a plugin's overlay) that lays itself out again
// each time the game view does.
class OrvelViewLayoutListener
{
public:
    virtual ~OrvelViewLayoutListener() = default;
    virtual void OnOrvelUpdateViewLayout() = 0;
};

// The game's main view: it hands every touch and key press to the engine,
// reports its size in pixels with the orientation shown whenever it lays
// out, and rebuilds the main display's surface when its size or the
// engine's surface settings changed.
class OrvelView : public appkit::View
{
public:
    // Reports its size at once.
    OrvelView(appkit::Rect frame, float scale);

    void TouchesBegan(const appkit::TouchSet& touches, const appkit::TouchEvent& event) override;
    void TouchesMoved(const appkit::TouchSet& touches, const appkit::TouchEvent& event) override;
    void TouchesEnded(const appkit::TouchSet& touches, const appkit::TouchEvent& event) override;
    void TouchesCancelled(const appkit::TouchSet& touches, const appkit::TouchEvent& event) override;
    void PressBegan(const std::string& keyName) override;
    void PressEnded(const std::string& keyName) override;
    // A change of size asks for a surface rebuild; the size is reported;
    // then every subview that is a layout listener hears of it, in order.
    void LayoutSubviews() override;

    // Tells the engine the size in pixels (points times the scale, truncated)
    // and keeps the orientation the engine answers for its shape.
    void OnUpdateSurfaceSize(appkit::Size points);
    int32_t GetContentOrientation() const { return m_ContentOrientation; }
    bool NeedsRecreateView() const { return m_RecreateView; }

    // Before every frame: rebuilds when the size changed or the surface no
    // longer matches the engine's settings.
    void RecreateGLESSurfaceIfNeeded();
    // Rebuilds the main display's surface (only clears the request before
    // the graphics device is ready), telling the render delegate around it;
    // once the game shows, one unpresented frame follows.
    void RecreateGLESSurface();

    // The interface turns to `to` from `from` (0: it had none yet).
    void WillRotateToOrientation(int32_t to, int32_t from);
    void DidRotate();

private:
    void ForwardPress(const std::string& keyName, bool down);

    appkit::Size m_SurfaceSize;
    int32_t m_ContentOrientation = appkit::kOrientationPortrait;
    bool m_RecreateView = false;
};

// The surface the engine's settings ask for: antialiasing (clamped to 0..4)
// as samples, the rendering resolution, the colour space, depth and stencil.
RenderingSurfaceParams WantedSurfaceParams(const ShellEngine& engine);
// Whether a surface built as `surface` must be rebuilt for `wanted`; the
// sample count counts only where multisampling is supported.
bool SurfaceNeedsRebuild(const OrvelDisplaySurfaceBase& surface, const RenderingSurfaceParams& wanted,
                         bool viewResized, bool multisampleSupported);
