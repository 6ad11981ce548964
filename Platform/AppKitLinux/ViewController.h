#pragma once

#include "Platform/AppKitLinux/Geometry.h"
#include "Platform/AppKitLinux/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace appkit
{
// Orientation codes: 0 unknown, 1 portrait, 2 portrait upside down,
// 3 landscape right, 4 landscape left. An orientation mask has bit (1 << code)
// for each orientation it allows.
enum InterfaceOrientation : int32_t
{
    kOrientationUnknown = 0,
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeRight = 3,
    kOrientationLandscapeLeft = 4,
};
constexpr uint32_t kOrientationMaskAll = 30; // 1 << 1 | 1 << 2 | 1 << 3 | 1 << 4

// The rotation taking content drawn for `from` to `to` (codes 1 to 4).
AffineTransform RotationBetweenOrientations(int32_t from, int32_t to);

// A rotation in progress: the transform the interface turns by, and work to
// run once the view has its new size and was laid out.
class TransitionCoordinator
{
public:
    explicit TransitionCoordinator(AffineTransform target) : m_Target(target) {}
    AffineTransform GetTargetTransform() const { return m_Target; }
    void AnimateAlongsideTransition(std::function<void()> completion)
    {
        m_Completions.push_back(std::move(completion));
    }
    void Complete();

private:
    AffineTransform m_Target;
    std::vector<std::function<void()>> m_Completions;
};

// Owns one view and decides which orientations it may show in. The window
// tells it when its size changes (a rotation or a resize of the screen).
class ViewController
{
public:
    virtual ~ViewController();

    // The view, made by LoadView on first use.
    View* GetView();
    bool IsViewLoaded() const { return m_View != nullptr; }
    // The controller owns the view.
    void SetView(std::unique_ptr<View> view);
    // A view someone else owns and may move between controllers; null lets
    // the next GetView load a new one.
    void SetSharedView(View* view);

    virtual uint32_t SupportedInterfaceOrientations() const { return kOrientationMaskAll; }
    virtual bool ShouldAutorotate() const { return true; }
    // The application's status bar hides while a root controller answers true.
    virtual bool PrefersStatusBarHidden() const { return false; }
    int32_t GetInterfaceOrientation() const { return m_Orientation; }
    void SetInterfaceOrientation(int32_t orientation) { m_Orientation = orientation; }

    // Called before the view takes the new size (its frame is then set);
    // the coordinator is null for a resize without rotation.
    virtual void ViewWillTransitionToSize(Size /*size*/, TransitionCoordinator* /*coordinator*/) {}
    // Before interface version 8 a device rotation comes as these two calls
    // around the turn instead of a size transition.
    virtual void WillRotateToInterfaceOrientation(int32_t /*orientation*/) {}
    virtual void DidRotateFromInterfaceOrientation(int32_t /*orientation*/) {}
    virtual void ViewWillAppear() {}
    virtual void ViewDidAppear() {}
    virtual void ViewWillDisappear() {}
    virtual void ViewDidDisappear() {}

protected:
    // Makes the view; the default is a plain view of no size.
    virtual std::unique_ptr<View> LoadView() { return std::make_unique<View>(); }

private:
    View* m_View = nullptr;
    std::unique_ptr<View> m_OwnedView;
    int32_t m_Orientation = kOrientationPortrait;
};
} // namespace appkit
