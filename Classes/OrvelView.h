#pragma once

#include "Platform/AppKitLinux/View.h"
#include "Platform/AppKitLinux/ViewController.h"

// The game's main view: it hands every touch and key press to the engine and
// reports its size in pixels, with the orientation shown, whenever it changes.
class OrvelView : public appkit::View
{
public:
    explicit OrvelView(appkit::Rect frame);

    void TouchesBegan(const appkit::TouchSet& touches, const appkit::TouchEvent& event) override;
    void TouchesMoved(const appkit::TouchSet& touches, const appkit::TouchEvent& event) override;
    void TouchesEnded(const appkit::TouchSet& touches, const appkit::TouchEvent& event) override;
    void TouchesCancelled(const appkit::TouchSet& touches, const appkit::TouchEvent& event) override;
    void PressBegan(const std::string& keyName) override;
    void PressEnded(const std::string& keyName) override;
    void LayoutSubviews() override;

    // Tells the engine the drawable size and orientation now.
    void ReportSize();
    void SetContentOrientation(int32_t orientation) { m_ContentOrientation = orientation; }
    int32_t GetContentOrientation() const { return m_ContentOrientation; }

private:
    void ForwardPress(const std::string& keyName, bool down);

    int32_t m_ContentOrientation = appkit::kOrientationPortrait;
};

// The root controller: it shows the main view it was given.
class OrvelViewController : public appkit::ViewController
{
public:
    void ViewWillTransitionToSize(appkit::Size size) override;
};
