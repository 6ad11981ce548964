#pragma once

#include "Platform/AppKitLinux/Geometry.h"
#include "Platform/AppKitLinux/Touch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace appkit
{
class Window;

// What a view draws into: a size in pixels and the scale from points. The
// headless back end keeps only the numbers; a windowed back end puts its
// drawing surface behind it.
class Layer
{
public:
    virtual ~Layer() = default;
    Size bounds;
    float contentsScale = 1.0f;
    Size DrawableSize() const { return {bounds.width * contentsScale, bounds.height * contentsScale}; }
};

// A rectangle of the window that receives touches and key presses. Views form
// a tree: a view owns its subviews. Frames are in the superview's points.
class View
{
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Rect GetFrame() const { return m_Frame; }
    // The view's own coordinate space: origin (0, 0) and the frame's size
    // before the transform (a quarter turn swaps the two).
    Rect GetBounds() const { return {{}, m_BoundsSize}; }
    // Changing the size lays the view out again.
    void SetFrame(Rect frame);
    // The bounds' size; the frame keeps its centre and takes the turned size.
    void SetBounds(Rect bounds);
    // How the bounds show in the superview, about the frame's centre (only
    // the rotation and scale parts count); the bounds stay, the frame follows.
    const AffineTransform& GetTransform() const { return m_Transform; }
    void SetTransform(const AffineTransform& transform);

    View* GetSuperview() const { return m_Superview; }
    Window* GetWindow() const;
    const std::vector<std::unique_ptr<View>>& GetSubviews() const { return m_Subviews; }
    // Takes ownership; the view moves from any previous superview.
    View* AddSubview(std::unique_ptr<View> view);
    // Gives the view back to the caller; null when it has no superview.
    std::unique_ptr<View> RemoveFromSuperview();

    Layer& GetLayer() { return *m_Layer; }
    bool userInteractionEnabled = true;
    // A hidden view and its subviews take no touches.
    bool hidden = false;
    bool multipleTouchEnabled = true;
    float contentScaleFactor = 1.0f;
    // Whether touches on this view report pressure: 1 no, 2 yes.
    int32_t forceTouchCapability = 1;

    // The window origin of this view's top-left corner.
    Point OriginInWindow() const;
    // The deepest view under the window point that takes touches, or null.
    View* HitTest(Point windowPoint);

    virtual void TouchesBegan(const TouchSet& /*touches*/, const TouchEvent& /*event*/) {}
    virtual void TouchesMoved(const TouchSet& /*touches*/, const TouchEvent& /*event*/) {}
    virtual void TouchesEnded(const TouchSet& /*touches*/, const TouchEvent& /*event*/) {}
    virtual void TouchesCancelled(const TouchSet& /*touches*/, const TouchEvent& /*event*/) {}
    // Hardware keys, by the engine's key name ("space", "a", "left").
    virtual void PressBegan(const std::string& /*keyName*/) {}
    virtual void PressEnded(const std::string& /*keyName*/) {}
    // After the size changed.
    virtual void LayoutSubviews() {}

protected:
    friend class Window;
    View* m_Superview = nullptr;
    Window* m_Window = nullptr; // set on the root view of a window only

private:
    // The frame of the bounds under the transform, centred where the frame's centre is now.
    void PlaceBounds(Size bounds);

    Rect m_Frame;
    Size m_BoundsSize;
    AffineTransform m_Transform;
    std::vector<std::unique_ptr<View>> m_Subviews;
    std::unique_ptr<Layer> m_Layer;
};
} // namespace appkit
