/*
 * Moves a web view and its close button between the controller and the key window's root view.
 * Load hands both over and starts the request; Action takes them back, hides the status bar and
 * resumes the player. Raw pointers reach the views in either place, while the held pointers are
 * non-null only when the controller owns them.
 */
#include "Classes/WebViewController.h"

#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/Window.h"
#include "Runtime/SceneManager/PlayerPause.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr int32_t kRoundedRectButton = 1;

// Null when there is no key window or it has no root controller.
appkit::View* KeyWindowView()
{
    appkit::Window* window = appkit::Application::Shared().GetKeyWindow();
    appkit::ViewController* root = window != nullptr ? window->GetRootViewController() : nullptr;
    return root != nullptr ? root->GetView() : nullptr;
}

// The cast is unchecked, so ViewType must be the view's real type. Ownership passes from one
// pointer to the other without destroying the view.
template <class ViewType> std::unique_ptr<ViewType> TakeFromSuperview(ViewType* view)
{
    std::unique_ptr<appkit::View> taken = view->RemoveFromSuperview();
    return std::unique_ptr<ViewType>(static_cast<ViewType*>(taken.release()));
}
} // namespace

WebViewController::WebViewController()
    : m_HeldWebView(std::make_unique<appkit::WebView>(appkit::Rect{{0.0f, 16.0f}, {320.0f, 432.0f}})),
      m_HeldCloseButton(
          std::make_unique<appkit::Button>(kRoundedRectButton, appkit::Rect{{0.0f, 448.0f}, {320.0f, 32.0f}}))
{
    m_WebView = m_HeldWebView.get();
    m_CloseButton = m_HeldCloseButton.get();
    std::copy(std::begin(kWhite), std::end(kWhite), m_WebView->backgroundColor);
    m_WebView->scalesPageToFit = true;
    m_WebView->SetDelegate(this);
    m_CloseButton->SetTitle("Close");
    m_CloseButton->SetAction([this] { Action(); });
}

WebViewController::~WebViewController()
{
    // Taking the views back first makes the controller their owner, so m_WebView is still valid on
    // the next line.
    RemoveViews();
    m_WebView->SetDelegate(nullptr);
}

void WebViewController::Load(const std::string& url)
{
    if (appkit::View* parent = KeyWindowView())
    {
        // Already moved out when Load is called again while shown; then only the new request
        // matters.
        if (m_HeldWebView != nullptr)
            parent->AddSubview(std::move(m_HeldWebView));
        if (m_HeldCloseButton != nullptr)
            parent->AddSubview(std::move(m_HeldCloseButton));
    }
    appkit::Application::Shared().statusBarHidden = false;
    appkit::URLRequest request;
    request.url = url;
    m_WebView->LoadRequest(std::move(request));
}

void WebViewController::Action()
{
    // The button whose action is running is kept by the controller, not destroyed here.
    RemoveViews();
    appkit::Application::Shared().statusBarHidden = true;
    GetShellEngine().setPlayerPause(kPlayerRunning);
}

void WebViewController::RemoveViews()
{
    if (m_HeldWebView == nullptr)
        m_HeldWebView = TakeFromSuperview(m_WebView);
    if (m_HeldCloseButton == nullptr)
        m_HeldCloseButton = TakeFromSuperview(m_CloseButton);
}

void WebViewController::WebViewDidFailLoad(appkit::WebView& view, const appkit::URLError& error)
{
    view.LoadHTMLString("<html><center><font size=+5 color='red'>An error occurred:<br>" + error.description +
                            "</font></center></html>",
                        "");
}
