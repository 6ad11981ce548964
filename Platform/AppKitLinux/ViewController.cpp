/*
 * Turns orientation codes into rotations and keeps a controller's view, which is loaded on first
 * use and is either owned or only pointed to.
 */
#include "Platform/AppKitLinux/ViewController.h"

#include <numbers>

namespace appkit
{
namespace
{
double OrientationAngle(int32_t orientation)
{
    switch (orientation)
    {
    case kOrientationPortraitUpsideDown:
        return std::numbers::pi;
    case kOrientationLandscapeRight:
        return std::numbers::pi / 2.0;
    case kOrientationLandscapeLeft:
        return -std::numbers::pi / 2.0;
    default:
        return 0.0;
    }
}
} // namespace

AffineTransform RotationBetweenOrientations(int32_t from, int32_t to)
{
    // From landscape right to landscape left this is -pi/2 - pi/2 = -pi, a half turn.
    return AffineTransformMakeRotation(OrientationAngle(to) - OrientationAngle(from));
}

void TransitionCoordinator::Complete()
{
    std::vector<std::function<void()>> completions;
    // Swapped out first, so a completion that registers another one cannot disturb the loop; the
    // new one waits for the next Complete.
    completions.swap(m_Completions);
    for (const auto& completion : completions)
        completion();
}

ViewController::~ViewController() = default;

View* ViewController::GetView()
{
    if (m_View == nullptr)
        SetView(LoadView());
    return m_View;
}

void ViewController::SetView(std::unique_ptr<View> view)
{
    m_OwnedView = std::move(view);
    m_View = m_OwnedView.get();
}

void ViewController::SetSharedView(View* view)
{
    m_OwnedView.reset();
    m_View = view;
}
} // namespace appkit
