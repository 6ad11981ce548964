#include "Classes/OrvelViewControllers.h"

#include "Classes/LifeCycleListener.h"
#include "Classes/OrvelAppController.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/NotificationCenter.h"

namespace
{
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

uint32_t OrvelDefaultViewController::SupportedInterfaceOrientations() const
{
    const ShellEngine& engine = GetShellEngine();
    if (!engine.isAutorotating())
        ShellAssertionFailure("OrvelDefaultViewController should be used only if orvel is set to autorotate");
    uint32_t mask = 0;
    for (int32_t orientation = 1; orientation <= 4; ++orientation)
        if (engine.isOrientationEnabled(orientation))
            mask |= 1u << orientation;
    return mask;
}

OrvelLockedViewController::OrvelLockedViewController(int32_t orientation) : m_Orientation(orientation)
{
    SetInterfaceOrientation(orientation);
}

void OrvelLockedViewController::ViewWillAppear()
{
    if (OrvelAppController* app = OrvelAppController::Current())
        app->UpdateAppOrientation(m_Orientation);
    OrvelViewControllerBase::ViewWillAppear();
}
