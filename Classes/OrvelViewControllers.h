#pragma once

#include "Platform/AppKitLinux/ViewController.h"

#include <cstdint>

// The shell's root view controllers. The base one announces its appearance
// through the shell's view-controller notifications and answers the status
// bar from the bundle's information; the default one rotates within what
// the engine allows; the others are locked to one orientation and set the
// interface orientation when they are about to appear. They never own the
// main view: the application controller moves it between them.
class OrvelViewControllerBase : public appkit::ViewController
{
public:
    bool ShouldAutorotate() const override { return true; }
    // "UIStatusBarHidden" as a yes/no; hidden when the key is absent.
    bool PrefersStatusBarHidden() const override;
    // 1 (light content) for the black "UIStatusBarStyle" values, else 0.
    int32_t PreferredStatusBarStyle() const;

    void ViewWillAppear() override;
    void ViewDidAppear() override;
    void ViewWillDisappear() override;
    void ViewDidDisappear() override;
    // A rotation to an orientation the controller supports turns the
    // application's interface; any other leaves everything as it was.
    void ViewWillTransitionToSize(appkit::Size size, appkit::TransitionCoordinator* coordinator) override;
    // Older interface versions: the application turns with the interface and
    // "kOrvelInterfaceWillChangeOrientation" / "kOrvelInterfaceDidChangeOrientation"
    // are posted around the turn.
    void WillRotateToInterfaceOrientation(int32_t orientation) override;
    void DidRotateFromInterfaceOrientation(int32_t orientation) override;
};

class OrvelDefaultViewController : public OrvelViewControllerBase
{
public:
    // Bit (1 << n) for each orientation n the engine allows for autorotation.
    uint32_t SupportedInterfaceOrientations() const override;
};

// Locked to one orientation code (1 to 4).
class OrvelLockedViewController : public OrvelViewControllerBase
{
public:
    explicit OrvelLockedViewController(int32_t orientation);
    int32_t GetLockedOrientation() const { return m_Orientation; }
    uint32_t SupportedInterfaceOrientations() const override { return 1u << m_Orientation; }
    void ViewWillAppear() override;

private:
    int32_t m_Orientation;
};

class OrvelPortraitOnlyViewController : public OrvelLockedViewController
{
public:
    OrvelPortraitOnlyViewController() : OrvelLockedViewController(appkit::kOrientationPortrait) {}
};

class OrvelPortraitUpsideDownOnlyViewController : public OrvelLockedViewController
{
public:
    OrvelPortraitUpsideDownOnlyViewController()
        : OrvelLockedViewController(appkit::kOrientationPortraitUpsideDown)
    {
    }
};

class OrvelLandscapeRightOnlyViewController : public OrvelLockedViewController
{
public:
    OrvelLandscapeRightOnlyViewController() : OrvelLockedViewController(appkit::kOrientationLandscapeRight) {}
};

class OrvelLandscapeLeftOnlyViewController : public OrvelLockedViewController
{
public:
    OrvelLandscapeLeftOnlyViewController() : OrvelLockedViewController(appkit::kOrientationLandscapeLeft) {}
};
