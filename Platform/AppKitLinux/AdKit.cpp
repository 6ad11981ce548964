/*
 * Passes simulated ad network events to whichever delegate is set on the banner or the full-screen
 * ad. Each call runs the delegate synchronously, and without a delegate the plain notifications do
 * nothing, while the questions about starting an action answer true.
 */
#include "Platform/AppKitLinux/AdKit.h"

namespace appkit
{
// The given height is ignored: a banner offered 320 by 480 answers 320 by 50, a medium rectangle
// 300 by 250.
Size BannerAdView::SizeThatFits(Size size) const
{
    if (m_Type == AdType::kMediumRectangle)
        return {300.0f, 250.0f};
    return {size.width, 50.0f};
}

void BannerAdView::FireLoaded()
{
    if (delegate != nullptr)
        delegate->BannerViewDidLoadAd(*this);
}

void BannerAdView::FireFailed(const std::string& description)
{
    if (delegate != nullptr)
        delegate->BannerViewDidFailToReceiveAd(*this, description);
}

bool BannerAdView::FireActionBegins(bool willLeaveApplication)
{
    return delegate == nullptr || delegate->BannerViewActionShouldBegin(*this, willLeaveApplication);
}

void BannerAdView::FireActionFinished()
{
    if (delegate != nullptr)
        delegate->BannerViewActionDidFinish(*this);
}

void InterstitialAd::FireLoaded()
{
    if (delegate != nullptr)
        delegate->InterstitialAdDidLoad(*this);
}

bool InterstitialAd::FireActionBegins(bool willLeaveApplication)
{
    // The delegate is asked only when present; its answer is returned unchanged.
    return delegate == nullptr || delegate->InterstitialAdActionShouldBegin(*this, willLeaveApplication);
}

void InterstitialAd::FireFailed(const std::string& description)
{
    if (delegate != nullptr)
        delegate->InterstitialAdDidFail(*this, description);
}

void InterstitialAd::FireUnloaded()
{
    if (delegate != nullptr)
        delegate->InterstitialAdDidUnload(*this);
}

void InterstitialAd::FireActionFinished()
{
    if (delegate != nullptr)
        delegate->InterstitialAdActionDidFinish(*this);
}
} // namespace appkit
