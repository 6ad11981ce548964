/*
 * Turns the view controller callbacks into notifications and calls on the application controller.
 * A rotation arrives either through ViewWillTransitionToSize or through the older WillRotate and
 * DidRotate pair. Both put the keyboard's StartReorientation and FinishReorientation around the
 * turn, and both lay the view out before the application hears that the turn is over. Only the
 * older pair posts the interface orientation notifications.
 */
#include "Classes/OrvelViewControllers.h"

#include "Classes/KeyboardDelegate.h"
#include "Classes/LifeCycleListener.h"
#include "Classes/OrvelAppController.h"
#include "Classes/OrvelOrientation.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/NotificationCenter.h"

namespace
{
// The sender is the application's root view controller, whichever controller called; it is null
// while there is no application controller.
void PostViewNotification(const char* name)
{
    const OrvelAppController* app = OrvelAppController::Current();
    const void* root = app != nullptr ? app->GetRootViewController() : nullptr;
    appkit::NotificationCenter::Default().Post(name, root);
}
} // namespace

bool OrvelViewControllerBase::PrefersStatusBarHidden() const
{
    const OrvelAppController* app = OrvelAppController::Current();
    std::string value;
    if (app == nullptr || !app->ReadInfoValue("UIStatusBarHidden", value))
        return true;
    // The match is exact: a value such as "yes" or "TRUE" counts as no, and the bar is shown.
    return value == "YES" || value == "true" || value == "1";
}

int32_t OrvelViewControllerBase::PreferredStatusBarStyle() const
{
    const OrvelAppController* app = OrvelAppController::Current();
    std::string value;
    if (app == nullptr || !app->ReadInfoValue("UIStatusBarStyle", value))
        return 0;
    return value == "UIStatusBarStyleBlackOpaque" || value == "UIStatusBarStyleBlackTranslucent" ? 1 : 0;
}

void OrvelViewControllerBase::ViewWillAppear()
{
    PostViewNotification(kOrvelViewWillAppear);
}

void OrvelViewControllerBase::ViewDidAppear()
{
    PostViewNotification(kOrvelViewDidAppear);
}

void OrvelViewControllerBase::ViewWillDisappear()
{
    PostViewNotification(kOrvelViewWillDisappear);
}

void OrvelViewControllerBase::ViewDidDisappear()
{
    PostViewNotification(kOrvelViewDidDisappear);
}

void OrvelViewControllerBase::ViewWillTransitionToSize(appkit::Size /*size*/,
                                                       appkit::TransitionCoordinator* coordinator)
{
    const int64_t from = ClampInterfaceOrientation(GetInterfaceOrientation());
    // Stands in when there is no coordinator. The result then only reaches the check below, as the
    // method returns before turning anything.
    const appkit::AffineTransform none{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const int64_t to =
        OrientationAfterTransform(from, coordinator != nullptr ? coordinator->GetTargetTransform() : none);
    // Bit n stands for orientation n: a mask of 24 (8 + 16) accepts 3 and 4, while a turn to 1
    // tests bit 2 and returns.
    if ((SupportedInterfaceOrientations() & (1u << ClampOrientation(int32_t(to)))) == 0)
        return;
    OrvelAppController* app = OrvelAppController::Current();
    if (app == nullptr || coordinator == nullptr)
        return;
    KeyboardDelegate::StartReorientation();
    app->InterfaceWillChangeOrientationTo(ClampOrientation(int32_t(to)));
    // `from` is captured by value, because the interface orientation may have changed by the time
    // this runs. The application controller is looked up again for the same reason: it may be
    // gone.
    coordinator->AnimateAlongsideTransition(
        [this, from]
        {
            GetView()->LayoutSubviews();
            if (OrvelAppController* current = OrvelAppController::Current())
                current->InterfaceDidChangeOrientationFrom(ClampOrientation(int32_t(from)));
            KeyboardDelegate::FinishReorientation();
        });
}

void OrvelViewControllerBase::WillRotateToInterfaceOrientation(int32_t orientation)
{
    if (OrvelAppController* app = OrvelAppController::Current())
        app->InterfaceWillChangeOrientationTo(orientation);
    KeyboardDelegate::StartReorientation();
    PostViewNotification(kOrvelInterfaceWillChangeOrientation);
}

void OrvelViewControllerBase::DidRotateFromInterfaceOrientation(int32_t orientation)
{
    // Laid out first, so that a game view has its new size, and has asked for a rebuild, before
    // the application is told.
    GetView()->LayoutSubviews();
    if (OrvelAppController* app = OrvelAppController::Current())
        app->InterfaceDidChangeOrientationFrom(orientation);
    KeyboardDelegate::FinishReorientation();
    PostViewNotification(kOrvelInterfaceDidChangeOrientation);
}

uint32_t OrvelDefaultViewController::SupportedInterfaceOrientations() const
{
    const ShellEngine& engine = GetShellEngine();
    if (!engine.isAutorotating())
        ShellAssertionFailure("OrvelDefaultViewController should be used only if orvel is set to autorotate");
    // Portrait and both landscapes give 2 + 8 + 16 = 26. With nothing enabled the mask is 0, and
    // ViewWillTransitionToSize refuses every turn.
    uint32_t mask = 0;
    for (int32_t orientation = 1; orientation <= 4; ++orientation)
        if (engine.isOrientationEnabled(orientation))
            mask |= 1u << orientation;
    return mask;
}

OrvelLockedViewController::OrvelLockedViewController(int32_t orientation) : m_Orientation(orientation)
{
    // ViewWillTransitionToSize starts from this value, so it has to be the locked orientation from
    // the beginning.
    SetInterfaceOrientation(orientation);
}

void OrvelLockedViewController::ViewWillAppear()
{
    // The application is turned before the base class posts its notification, so listeners run
    // after the change.
    if (OrvelAppController* app = OrvelAppController::Current())
        app->UpdateAppOrientation(m_Orientation);
    OrvelViewControllerBase::ViewWillAppear();
}
