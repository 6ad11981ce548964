/*
 * Works out a frame for an ad banner view and passes the ad's events on to the shell engine. The
 * setters, the end of a rotation and a failed load all finish in LayoutBannerImpl, which measures
 * the view, asks LayoutX and LayoutY for its centre and turns that into a frame. The layout code,
 * the manual centre and the showing flag are the state they share.
 */
#include "Classes/OrvelADBanner.h"

#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

#include <memory>

using appkit::AdType;

namespace
{
// The place along one axis for a field value (0 start, 1 end, 2 centre, 3 manual).
float Place(int32_t field, float parent, float banner, float manual)
{
    // Results are centres, so an edge is inset by half the banner: with parent 480 and banner 50,
    // field 0 gives 25, field 1 gives 455 and field 2 gives 240.
    switch (field)
    {
    case 0:
        return banner * 0.5f;
    case 1:
        return parent - banner * 0.5f;
    case 2:
        return parent * 0.5f;
    default:
        return manual;
    }
}
} // namespace

OrvelADBanner::OrvelADBanner(appkit::View* parent, int32_t layout, AdType type)
{
    OrvelRegisterViewControllerListener(this);
    auto view = std::make_unique<appkit::BannerAdView>(type);
    view->contentScaleFactor = appkit::Screen::Main().GetScale();
    view->SetFrame(parent->GetBounds());
    view->delegate = this;
    m_BannerLayout = layout;
    m_View = static_cast<appkit::BannerAdView*>(parent->AddSubview(std::move(view)));
    // The showing flag is still false here, so this first layout parks the view out of sight until
    // ShowBanner(true).
    LayoutBannerImpl();
    GetShellEngine().addTouchPassView(m_View, 1);
}

OrvelADBanner::~OrvelADBanner()
{
    OrvelUnregisterViewControllerListener(this);
    GetShellEngine().removeTouchPassView(m_View);
    // The view outlives this object until the next turn and must not call a destroyed delegate
    // meanwhile.
    m_View->delegate = nullptr;
    // The view leaves its parent now and is released on the next turn, so a
    // callback of the view that is still running keeps its object.
    std::shared_ptr<appkit::View> removed(m_View->RemoveFromSuperview());
    appkit::RunLoop::Main().PerformOnNextTurn([removed] {});
}

void OrvelADBanner::LayoutBanner(int32_t layout)
{
    m_BannerLayout = layout;
    LayoutBannerImpl();
}

void OrvelADBanner::PositionForUserLayout(appkit::Point center)
{
    m_UserLayoutCenter = center;
    LayoutBannerImpl();
}

void OrvelADBanner::ShowBanner(bool show)
{
    // A rotation leaves a banner that is not shown hidden, so this is cleared whatever show says;
    // position alone then keeps it out of sight.
    m_View->hidden = false;
    m_ShowingBanner = show;
    LayoutBannerImpl();
}

float OrvelADBanner::LayoutX(const appkit::View& parent) const
{
    const float p = parent.GetBounds().size.width;
    const bool rectangle = m_View->GetAdType() == AdType::kMediumRectangle;
    if (m_BannerLayout == -1)
        return rectangle ? m_UserLayoutCenter.x : p * 0.5f;
    if (!rectangle)
        return p * 0.5f;
    return Place((m_BannerLayout >> 2) & 3, p, m_View->GetBounds().size.width, m_UserLayoutCenter.x);
}

float OrvelADBanner::LayoutY(const appkit::View& parent) const
{
    const float p = parent.GetBounds().size.height;
    const float v = m_View->GetBounds().size.height;
    // Tested before the manual case, so a given centre cannot bring the banner back. With parent
    // 480 and banner 50 the centre is 530 and the top edge 505.
    if (!m_ShowingBanner)
        return p + v;
    // Tested before masking: for a plain banner -1 & 1 is 1, which would mean bottom.
    if (m_BannerLayout == -1)
        return m_UserLayoutCenter.y;
    // Code 2 centres a medium rectangle, but 2 & 1 is 0, so it puts a plain banner at the top.
    const int32_t mask = m_View->GetAdType() == AdType::kMediumRectangle ? 3 : 1;
    return Place(m_BannerLayout & mask, p, v, m_UserLayoutCenter.y);
}

void OrvelADBanner::LayoutBannerImpl()
{
    appkit::View* parent = m_View->GetSuperview();
    if (parent == nullptr)
        return;
    // The size first: the centre depends on it.
    const appkit::Size size = m_View->SizeThatFits(parent->GetBounds().size);
    m_View->SetFrame({m_View->GetFrame().origin, size});
    const float x = LayoutX(*parent);
    const float y = LayoutY(*parent);
    // From centre to origin: centre (160, 455) with size 320 x 50 gives origin (0, 430).
    m_View->SetFrame({{x - size.width * 0.5f, y - size.height * 0.5f}, size});
    parent->LayoutSubviews();
}

uint32_t OrvelADBanner::AnsweredViewControllerCallbacks() const
{
    return kAnswersInterfaceWillChangeOrientation | kAnswersInterfaceDidChangeOrientation;
}

void OrvelADBanner::InterfaceWillChangeOrientation(const appkit::Notification&)
{
    // The showing flag stays as it was, so the end of the rotation knows whether to reveal the
    // view.
    m_View->hidden = true;
}

void OrvelADBanner::InterfaceDidChangeOrientation(const appkit::Notification&)
{
    if (m_ShowingBanner)
        m_View->hidden = false;
    LayoutBannerImpl();
}

void OrvelADBanner::BannerViewDidLoadAd(appkit::BannerAdView&)
{
    GetShellEngine().adBannerLoaded();
}

void OrvelADBanner::BannerViewDidFailToReceiveAd(appkit::BannerAdView&, const std::string& description)
{
    ConsolePrintf("ADBannerView error: %s\n", description.c_str());
    // Cleared before the layout below, which then moves the banner off the parent.
    m_ShowingBanner = false;
    GetShellEngine().adBannerFailed();
    LayoutBannerImpl();
}

bool OrvelADBanner::BannerViewActionShouldBegin(appkit::BannerAdView&, bool willLeaveApplication)
{
    if (!willLeaveApplication)
        GetShellEngine().setPausedAndSync(true);
    return true;
}

void OrvelADBanner::BannerViewActionDidFinish(appkit::BannerAdView&)
{
    GetShellEngine().setPausedAndSync(false);
    GetShellEngine().adBannerActionFinished();
}

void Native_DestroyBanner(OrvelADBanner* banner)
{
    if (banner != nullptr)
        delete banner;
}
