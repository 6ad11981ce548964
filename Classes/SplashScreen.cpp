/*
 * Shows the launch screen while the engine starts, and an activity indicator that may sit on any
 * view. ShowSplashScreen reads the supported orientations and the device's shape into one shared
 * state, then builds the view and its controller from it; the rotation handlers read that state to
 * swap the image or turn the view. HideSplashScreen takes everything down again. A view pointer in
 * the state implies a live controller, which is why the handlers test just the view.
 */
#include "Classes/SplashScreen.h"

#include "Classes/OrvelAppController.h"
#include "Classes/OrvelOrientation.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/Device.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/Window.h"
#include "Platform/Folders.h"

#include <algorithm>
#include <memory>

namespace
{
struct SplashState
{
    std::unique_ptr<SplashScreenController> controller;
    SplashScreen* view = nullptr; // owned by the controller
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
    bool perOrientationImages = false;
    bool useLaunchNib = false;
    bool pad = false;
    appkit::ActivityIndicatorView* indicator = nullptr; // owned by its parent
};

SplashState& Splash()
{
    static SplashState s_State;
    return s_State;
}

// Without an application controller the answer is empty, which ListsOrientation takes as nothing
// listed.
std::string ReadInfo(const char* key)
{
    std::string value;
    if (const OrvelAppController* app = OrvelAppController::Current())
        app->ReadInfoValue(key, value);
    return value;
}

// Matches whole words, bounded by a space, a comma or either end of the list. Looking for
// "UIInterfaceOrientationPortrait" in "UIInterfaceOrientationPortraitUpsideDown" finds it at 0,
// but the next character is "U", so it does not count.
bool ListsOrientation(const std::string& list, const std::string& name)
{
    size_t at = 0;
    while ((at = list.find(name, at)) != std::string::npos)
    {
        const size_t end = at + name.size();
        const bool startsWord = at == 0 || list[at - 1] == ' ' || list[at - 1] == ',';
        const bool endsWord = end == list.size() || list[end] == ' ' || list[end] == ',';
        if (startsWord && endsWord)
            return true;
        at = end;
    }
    return false;
}

std::string BundlePath()
{
    const OrvelAppController* app = OrvelAppController::Current();
    const char* bundle = app != nullptr ? app->GetBundlePath() : GetMainBundlePath();
    return bundle != nullptr ? bundle : ".";
}

// The longer side picks the phone's size suffix: the height first, then the width.
float PhoneSizeClass(appkit::Size bounds)
{
    // Exact comparison works because these whole numbers are represented exactly in a float. A 667
    // by 375 screen matches nothing by height and then answers 667 by width.
    for (const float size : {568.0f, 667.0f, 736.0f})
        if (bounds.height == size)
            return size;
    for (const float size : {568.0f, 667.0f, 736.0f})
        if (bounds.width == size)
            return size;
    // Zero leaves the file name without a size part.
    return 0.0f;
}

// An orientation the application does not list falls back to the family it does: 3 with portrait
// alone listed gives "-Portrait". With nothing listed the answer is "-Landscape".
std::string OrientationSuffix(const SplashState& s, int64_t orientation)
{
    if (!s.perOrientationImages)
        return {};
    const bool anyPortrait = s.portrait || s.portraitUpsideDown;
    const bool anyLandscape = s.landscapeRight || s.landscapeLeft;
    if ((orientation == 1 || orientation == 2) && anyPortrait)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && anyLandscape)
        return "-Landscape";
    return anyPortrait ? "-Portrait" : "-Landscape";
}
} // namespace

// For a phone at scale 3 with a 414 by 736 screen and the suffix "-Portrait" this gives
// "LaunchImage-800-Portrait-736h@3x". A pad at scale 2 on system 7.0 or later with "-Landscape"
// gives "LaunchImage-700-Landscape@2x~ipad".
std::string LaunchImageFileName(const LaunchImageQuery& query)
{
    std::string system = query.atLeast7_0 ? "-700" : "";
    if (query.pad)
        return "LaunchImage" + system + query.orientationSuffix + (query.scale > 1.0f ? "@2x" : "") + "~ipad";
    const float scale = std::min(query.scale, 3.0f);
    std::string scaleSuffix = scale <= 1.0f ? "" : scale <= 2.0f ? "@2x" : "@3x";
    std::string size;
    const float sizeClass = PhoneSizeClass(query.screenBounds);
    if (sizeClass == 568.0f)
        size = "-568h";
    else if (sizeClass == 667.0f)
    {
        size = "-667h";
        system = "-800";
        // This size is looked up as "@2x" even on a screen of scale 3.
        if (scale > 2.0f)
            scaleSuffix = "@2x";
    }
    else if (sizeClass == 736.0f)
    {
        size = "-736h";
        system = "-800";
    }
    return "LaunchImage" + system + query.orientationSuffix + size + scaleSuffix;
}

void SplashScreen::UpdateOrientation(int64_t orientation)
{
    const SplashState& s = Splash();
    const std::string bundle = BundlePath();
    const char* nib = s.pad ? "LaunchScreen-iPad" : "LaunchScreen-iPhone";
    // The nib has to be in the bundle as well as chosen; when the file is not found, the launch
    // image is used instead.
    if (s.useLaunchNib && !appkit::PathForResource(bundle, nib, "nib").empty())
    {
        // Nib contents cannot be read here: a plain view stands for it.
        if (m_XibView == nullptr)
            m_XibView = AddSubview(std::make_unique<appkit::View>());
        return;
    }
    // There is no asset catalog of launch images: the files are looked for.
    LaunchImageQuery query;
    query.pad = s.pad;
    query.atLeast7_0 = appkit::GetSystemVersionFlags().atLeast7_0;
    query.orientationSuffix = OrientationSuffix(s, orientation);
    query.scale = appkit::Screen::Main().GetScale();
    query.screenBounds = appkit::Screen::Main().GetBounds().size;
    const std::string path = appkit::PathForResource(bundle, LaunchImageFileName(query), "png");
    // A file that is not found still updates the view, with no image, so the picture of the
    // previous orientation does not stay.
    std::optional<appkit::Image> image = path.empty() ? std::nullopt : appkit::ImageWithContentsOfFile(path);
    // The view is made once and reused, so a rotation exchanges its image instead of stacking
    // another view.
    if (m_ImageView != nullptr)
        m_ImageView->SetImage(std::move(image));
    else
        m_ImageView = static_cast<appkit::ImageView*>(
            AddSubview(std::make_unique<appkit::ImageView>(std::move(image))));
}

void SplashScreen::LayoutSubviews()
{
    if (m_XibView != nullptr)
        m_XibView->SetFrame(GetBounds());
    else if (m_ImageView != nullptr)
        m_ImageView->SetFrame(GetBounds());
}

void SplashScreen::FreeSubviews()
{
    if (m_ImageView != nullptr)
        m_ImageView->RemoveFromSuperview();
    if (m_XibView != nullptr)
        m_XibView->RemoveFromSuperview();
    // Cleared so that LayoutSubviews does not touch removed views and a later UpdateOrientation
    // makes new ones.
    m_ImageView = nullptr;
    m_XibView = nullptr;
}

uint32_t SplashScreenController::SupportedInterfaceOrientations() const
{
    const SplashState& s = Splash();
    // Orientation n is bit n of the mask: portrait (1) gives 2 and landscape left (4) gives 16, so
    // portrait with landscape right gives 10.
    return (s.portrait ? 2u : 0u) + (s.portraitUpsideDown ? 4u : 0u) + (s.landscapeRight ? 8u : 0u) +
           (s.landscapeLeft ? 16u : 0u);
}

namespace
{
// The orientation the splash view shows its content in: the controller's with
// per-orientation images, else landscape right for a landscape-only launch
// nib and portrait for everything else.
int64_t SplashContentOrientation(const SplashState& s)
{
    // The controller must exist by now, so ShowSplashScreen asks for this only after making it.
    if (s.perOrientationImages)
        return s.controller->GetInterfaceOrientation();
    const bool landscapeOnly = !s.portrait && !s.portraitUpsideDown && (s.landscapeRight || s.landscapeLeft);
    return s.useLaunchNib && landscapeOnly ? 3 : 1;
}
} // namespace

void SplashScreenController::ViewWillTransitionToSize(appkit::Size /*size*/,
                                                      appkit::TransitionCoordinator* coordinator)
{
    const SplashState& s = Splash();
    if (coordinator == nullptr || s.view == nullptr)
        return;
    // The turn is still to come, so the target transform is applied to the present orientation to
    // choose the image for the new one.
    if (s.perOrientationImages)
        s.view->UpdateOrientation(
            OrientationAfterTransform(GetInterfaceOrientation(), coordinator->GetTargetTransform()));
    coordinator->AnimateAlongsideTransition(
        []
        {
            // The state is read afresh when the animation runs, so a splash screen hidden in the
            // meantime is noticed by its null view.
            const SplashState& state = Splash();
            if (!state.perOrientationImages && state.view != nullptr)
                OrientView(*state.controller, state.view, SplashContentOrientation(state));
        });
}

// With per-orientation images the picture changes here, before the turn; otherwise
// DidRotateFromInterfaceOrientation orients the fixed content after it. One screen never needs
// both.
void SplashScreenController::WillRotateToInterfaceOrientation(int32_t orientation)
{
    const SplashState& s = Splash();
    if (s.perOrientationImages && s.view != nullptr)
        s.view->UpdateOrientation(ClampOrientation(orientation));
}

void SplashScreenController::DidRotateFromInterfaceOrientation(int32_t /*orientation*/)
{
    const SplashState& s = Splash();
    if (!s.perOrientationImages && s.view != nullptr)
        OrientView(*s.controller, s.view, SplashContentOrientation(s));
}

void ShowSplashScreen(appkit::Window& window)
{
    SplashState& s = Splash();
    const std::string orientations = ReadInfo("UISupportedInterfaceOrientations");
    s.portrait = ListsOrientation(orientations, "UIInterfaceOrientationPortrait");
    s.portraitUpsideDown = ListsOrientation(orientations, "UIInterfaceOrientationPortraitUpsideDown");
    s.landscapeRight = ListsOrientation(orientations, "UIInterfaceOrientationLandscapeRight");
    s.landscapeLeft = ListsOrientation(orientations, "UIInterfaceOrientationLandscapeLeft");
    const appkit::Screen& screen = appkit::Screen::Main();
    const appkit::Size bounds = screen.GetBounds().size;
    s.pad = appkit::Device::Current().userInterfaceIdiom != 0;
    s.perOrientationImages = s.pad || bounds.width == 736.0f || bounds.height == 736.0f;
    const char* storyboard = GetShellEngine().getLaunchStoryboardName();
    // The null test has to come first, since a std::string must not be built from a null pointer.
    s.useLaunchNib = storyboard != nullptr && appkit::GetSystemVersionFlags().atLeast8_0 &&
                     std::string(storyboard) == (s.pad ? "LaunchScreen-iPad" : "LaunchScreen-iPhone");
    if (!s.perOrientationImages)
    {
        // Content with a single orientation prefers portrait: an application listing portrait and
        // both landscapes keeps portrait alone, and the controller's mask becomes 2.
        if (s.portrait || s.portraitUpsideDown)
            s.landscapeRight = s.landscapeLeft = false;
        // Landscape right is kept because SplashContentOrientation shows a landscape-only nib in
        // orientation 3.
        if (s.landscapeRight && s.useLaunchNib)
            s.landscapeLeft = false;
    }

    auto view = std::make_unique<SplashScreen>(screen.GetBounds());
    view->contentScaleFactor = screen.GetScale();
    // Taken before the move below, which hands the view to the controller and leaves the local
    // pointer empty.
    s.view = view.get();
    s.controller = std::make_unique<SplashScreenController>();
    s.controller->SetView(std::move(view));
    window.SetSharedRootViewController(s.controller.get());
    s.view->UpdateOrientation(s.controller->GetInterfaceOrientation());
    OrientView(*s.controller, s.view, SplashContentOrientation(s));
    // Has to follow UpdateOrientation, which creates the content view that is sized here.
    s.view->LayoutSubviews();
}

void HideSplashScreen()
{
    SplashState& s = Splash();
    if (s.view == nullptr)
        return;
    // An indicator still on the splash screen goes with it.
    if (s.indicator != nullptr && s.indicator->GetSuperview() == s.view)
        s.indicator = nullptr;
    // The window was given a plain pointer to the controller, so it must let go before the reset
    // below destroys it. A window that has since received another root controller is left alone.
    if (appkit::Window* window = s.view->GetWindow();
        window != nullptr && window->GetRootViewController() == s.controller.get())
        window->SetSharedRootViewController(nullptr);
    s.view->FreeSubviews();
    s.view = nullptr;
    s.controller.reset();
}

SplashScreen* SplashScreenView()
{
    return Splash().view;
}

SplashScreenController* SplashScreenViewController()
{
    return Splash().controller.get();
}

// One indicator exists at a time: a second request is ignored until the first is hidden, and a
// negative style asks for none.
void ShowActivityIndicator(appkit::View* parent, int32_t style)
{
    SplashState& s = Splash();
    if (s.indicator != nullptr || style < 0 || parent == nullptr)
        return;
    auto indicator = std::make_unique<appkit::ActivityIndicatorView>(style);
    indicator->contentScaleFactor = appkit::Screen::Main().GetScale();
    const appkit::Size size = parent->GetBounds().size;
    // Centred in the parent's own coordinates: bounds of 320 by 568 give (160, 284).
    indicator->center = {size.width / 2.0f, size.height / 2.0f};
    // The parent takes ownership, so the state keeps just the pointer AddSubview returns.
    s.indicator = static_cast<appkit::ActivityIndicatorView*>(parent->AddSubview(std::move(indicator)));
    s.indicator->StartAnimating();
}

void HideActivityIndicator()
{
    SplashState& s = Splash();
    if (s.indicator == nullptr)
        return;
    s.indicator->StopAnimating();
    s.indicator->RemoveFromSuperview();
    // Until this is cleared, ShowActivityIndicator refuses to make another.
    s.indicator = nullptr;
}

appkit::ActivityIndicatorView* ActivityIndicator()
{
    return Splash().indicator;
}
