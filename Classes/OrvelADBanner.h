#pragma once

#include "Classes/LifeCycleListener.h"
#include "Platform/AppKitLinux/AdKit.h"

#include <cstdint>

// An ad banner placed in a parent view by a layout code. Code -1 is manual
// (the centre given to PositionForUserLayout); otherwise bits 0-1 place it
// vertically (0 top, 1 bottom, 2 centre, 3 manual) and bits 2-3
// horizontally (0 left, 1 right, 2 centre, 3 manual). A plain banner uses
// only bit 0 vertically and is always centred horizontally. A banner not
// shown sits below the parent's bottom edge rather than hidden. Its ad
// events reach scripts in the next frame; an ad action that stays in the
// application pauses the engine until it finishes. Main thread only.
class OrvelADBanner final : public appkit::BannerAdViewDelegate, public OrvelViewControllerListener
{
public:
    OrvelADBanner(appkit::View* parent, int32_t layout, appkit::AdType type = appkit::AdType::kBanner);
    // The banner view leaves its parent on the next run-loop turn.
    ~OrvelADBanner() override;

    appkit::BannerAdView* GetView() const { return m_View; }
    bool IsAdVisible() const { return m_ShowingBanner; }
    void LayoutBanner(int32_t layout);
    void PositionForUserLayout(appkit::Point center);
    void ShowBanner(bool show);

    uint32_t AnsweredViewControllerCallbacks() const override;
    void InterfaceWillChangeOrientation(const appkit::Notification& notification) override;
    void InterfaceDidChangeOrientation(const appkit::Notification& notification) override;

    void BannerViewDidLoadAd(appkit::BannerAdView& banner) override;
    void BannerViewDidFailToReceiveAd(appkit::BannerAdView& banner, const std::string& description) override;
    bool BannerViewActionShouldBegin(appkit::BannerAdView& banner, bool willLeaveApplication) override;
    void BannerViewActionDidFinish(appkit::BannerAdView& banner) override;

private:
    float LayoutX(const appkit::View& parent) const;
    float LayoutY(const appkit::View& parent) const;
    void LayoutBannerImpl();

    appkit::BannerAdView* m_View = nullptr; // owned by the parent
    appkit::Point m_UserLayoutCenter;
    int32_t m_BannerLayout = 0;
    bool m_ShowingBanner = false;
};

// The scripting interface's release of a banner; null is ignored.
void Native_DestroyBanner(OrvelADBanner* banner);
