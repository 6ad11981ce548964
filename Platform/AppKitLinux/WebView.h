#pragma once

#include "Platform/AppKitLinux/URLConnection.h"
#include "Platform/AppKitLinux/View.h"

#include <memory>
#include <string>

namespace appkit
{
class WebView;

// What a web view tells about its loads, on the main thread.
class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;
    virtual void WebViewDidStartLoad(WebView& /*view*/) {}
    virtual void WebViewDidFinishLoad(WebView& /*view*/) {}
    virtual void WebViewDidFailLoad(WebView& /*view*/, const URLError& /*error*/) {}
};

// A view that shows a web page. It loads the page through the URL-loading layer, following redirects,
// and keeps the page's text (or HTML given to it); it renders nothing. A new load replaces the one in
// progress, which then tells nothing more.
class WebView : public View, private URLConnectionDelegate
{
public:
    explicit WebView(Rect frame = {});
    ~WebView() override;

    void SetDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }
    bool scalesPageToFit = false;
    // Red, green, blue, alpha from 0 to 1.
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    void LoadRequest(URLRequest request);
    // Shows the HTML at once, as from the base URL (empty: none); a load in progress stops untold.
    void LoadHTMLString(const std::string& html, const std::string& baseURL);
    void StopLoading();
    bool IsLoading() const { return m_Connection != nullptr; }

    // The page shown: the body of the last finished load, or the HTML given.
    const std::string& GetPage() const { return m_Page; }
    // Where the page came from: the URL of the last response or the base URL given.
    const std::string& GetPageURL() const { return m_PageURL; }

private:
    void DidReceiveResponse(URLConnection& connection, const URLResponse& response) override;
    void DidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) override;
    void DidFinishLoading(URLConnection& connection) override;
    void DidFailWithError(URLConnection& connection, const URLError& error) override;

    WebViewDelegate* m_Delegate = nullptr;
    std::shared_ptr<URLConnection> m_Connection;
    std::string m_Loading;
    std::string m_LoadingURL;
    std::string m_Page;
    std::string m_PageURL;
};
} // namespace appkit
