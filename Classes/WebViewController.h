#pragma once

#include "Platform/AppKitLinux/Button.h"
#include "Platform/AppKitLinux/ViewController.h"
#include "Platform/AppKitLinux/WebView.h"

#include <memory>
#include <string>

// A web page shown over the game: a fixed 320 x 432 web view at (0, 16) with
// a "Close" button beneath it (0, 448, 320 x 32), placed on the key window's
// root view while shown. Closing removes both, hides the status bar again and
// resumes the player. A page that fails to load shows the error's description
// in large red text instead. Nothing in the shell makes one by itself.
class WebViewController : public appkit::ViewController, private appkit::WebViewDelegate
{
public:
    WebViewController();
    // Both views leave the window.
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Shows the web view and the button on the key window, shows the status
    // bar, and loads the URL.
    void Load(const std::string& url);
    // The button's action: both views leave the window, the status bar hides
    // and the player runs again.
    void Action();

    appkit::WebView& GetWebView() const { return *m_WebView; }
    appkit::Button& GetCloseButton() const { return *m_CloseButton; }

private:
    void WebViewDidFailLoad(appkit::WebView& view, const appkit::URLError& error) override;
    // Takes both views back from wherever they are shown.
    void RemoveViews();

    appkit::WebView* m_WebView;
    appkit::Button* m_CloseButton;
    // While not shown, the controller holds its views itself.
    std::unique_ptr<appkit::WebView> m_HeldWebView;
    std::unique_ptr<appkit::Button> m_HeldCloseButton;
};
