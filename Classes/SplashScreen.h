#pragma once

#include "Classes/OrvelViewControllers.h"
#include "Platform/AppKitLinux/ImageView.h"

#include <string>

namespace appkit
{
class Window;
}

// A copy of the launch screen shown from launch until the first scene runs
// (the launch nib named by the bundle, else the matching launch image), with
// an optional activity indicator in its middle. One of each at most; main
// thread only.

// What the launch image's file name depends on.
struct LaunchImageQuery
{
    bool pad = false;
    bool atLeast7_0 = false;
    // "-Portrait", "-Landscape" or empty.
    std::string orientationSuffix;
    float scale = 1.0f;
    appkit::Size screenBounds;
};
// The PNG resource name of the launch image, without its type.
std::string LaunchImageFileName(const LaunchImageQuery& query);

class SplashScreen : public appkit::ImageView
{
public:
    using appkit::ImageView::ImageView;
    // Shows the launch nib or the launch image for the orientation.
    void UpdateOrientation(int64_t orientation);
    void LayoutSubviews() override;
    void FreeSubviews();
    appkit::ImageView* GetImageView() const { return m_ImageView; }
    appkit::View* GetXibView() const { return m_XibView; }

private:
    appkit::ImageView* m_ImageView = nullptr;
    appkit::View* m_XibView = nullptr;
};

class SplashScreenController : public OrvelViewControllerBase
{
public:
    // The orientations of the launch screen still allowed.
    uint32_t SupportedInterfaceOrientations() const override;
    // A device with per-orientation launch images shows the turned one;
    // the application's interface is not turned.
    void ViewWillTransitionToSize(appkit::Size size, appkit::TransitionCoordinator* coordinator) override;
    void WillRotateToInterfaceOrientation(int32_t orientation) override;
    void DidRotateFromInterfaceOrientation(int32_t orientation) override;
};

// Makes the splash screen the window's root (replacing any before).
void ShowSplashScreen(appkit::Window& window);
void HideSplashScreen();
// Null while none is shown.
SplashScreen* SplashScreenView();
SplashScreenController* SplashScreenViewController();

// On the parent, with the style; none when one exists or the style is negative.
void ShowActivityIndicator(appkit::View* parent, int32_t style);
void HideActivityIndicator();
// Null while none is shown.
appkit::ActivityIndicatorView* ActivityIndicator();
