/*
 * Gathers a page's bytes as the connection delivers them and makes them the shown page only when
 * the load finishes, so a failed or stopped load leaves the previous page and its URL in place.
 */
#include "Platform/AppKitLinux/WebView.h"

namespace appkit
{
WebView::WebView(Rect frame) : View(frame)
{
}

WebView::~WebView()
{
    // The connection holds this view as its delegate, so it is cancelled before the view goes
    // away.
    StopLoading();
}

void WebView::LoadRequest(URLRequest request)
{
    StopLoading();
    m_Loading.clear();
    // Copied before the request is moved from.
    m_LoadingURL = request.url;
    m_Connection = URLConnection::Start(std::move(request), this);
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidStartLoad(*this);
}

void WebView::LoadHTMLString(const std::string& html, const std::string& baseURL)
{
    StopLoading();
    m_Page = html;
    m_PageURL = baseURL;
}

void WebView::StopLoading()
{
    if (m_Connection != nullptr)
        m_Connection->Cancel();
    m_Connection.reset();
}

void WebView::DidReceiveResponse(URLConnection&, const URLResponse& response)
{
    m_LoadingURL = response.url;
}

void WebView::DidReceiveData(URLConnection&, const uint8_t* bytes, size_t length)
{
    m_Loading.append(reinterpret_cast<const char*>(bytes), length);
}

void WebView::DidFinishLoading(URLConnection&)
{
    // Reset before the delegate hears of it, so IsLoading is false by then and a load the delegate
    // starts is not wiped afterwards.
    m_Connection.reset();
    m_Page = std::move(m_Loading);
    m_PageURL = m_LoadingURL;
    m_Loading.clear();
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFinishLoad(*this);
}

void WebView::DidFailWithError(URLConnection&, const URLError& error)
{
    m_Connection.reset();
    m_Loading.clear();
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFailLoad(*this, error);
}
} // namespace appkit
