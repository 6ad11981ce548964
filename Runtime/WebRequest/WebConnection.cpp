#include "Runtime/WebRequest/WebConnection.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/URLWithoutCredentials.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/WebConnectionCalls.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebHeaderMap.h"

#include <curl/curl.h>

#include <cstring>
#include <string>

#include <strings.h>

namespace
{
const char* MethodName(WebConnection::Method method, const char* customMethod)
{
    switch (method)
    {
    case WebConnection::kGet:
        return "GET";
    case WebConnection::kPost:
        return "POST";
    case WebConnection::kPut:
        return "PUT";
    case WebConnection::kHead:
        return "HEAD";
    case WebConnection::kCustom:
        return customMethod != nullptr ? customMethod : "";
    }
    return "unknown";
}

bool SplitsRequest(const String& text)
{
    return text.view().find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A header name as error text, its control bytes spelt out.
std::string Printable(const String& text)
{
    std::string out;
    for (char c : text.view())
    {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

bool IsFollowed(int32_t status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool DropsBody(int64_t status)
{
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 305 || status == 307;
}

// "code reason", unless the reason already starts with the code.
String StatusError(int32_t code, std::string_view reason)
{
    std::string digits = std::to_string(code);
    if (reason.substr(0, digits.size()) == digits)
        return String(reason);
    return String(Format("%d %.*s", code, static_cast<int>(reason.size()), reason.data()));
}

// The reason of a "Status" value "HTTP/1.1 404 Not Found".
std::string_view StatusReason(const String* statusLine)
{
    if (statusLine == nullptr)
        return {};
    std::string_view line = statusLine->view();
    size_t code = line.find(' ');
    size_t reason = code != std::string_view::npos ? line.find(' ', code + 1) : std::string_view::npos;
    return reason != std::string_view::npos ? line.substr(reason + 1) : std::string_view();
}

// The Location resolved against the URL it came from; false when either is no URL.
bool ResolveLocation(const String& base, const String& location, String& target, String& scheme)
{
    CURLU* url = curl_url();
    if (url == nullptr)
        return false;
    char* text = nullptr;
    char* schemeText = nullptr;
    bool resolved = curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
                    curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
                    curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK &&
                    curl_url_get(url, CURLUPART_SCHEME, &schemeText, 0) == CURLUE_OK;
    if (resolved)
    {
        target = text;
        scheme = schemeText;
    }
    curl_free(text);
    curl_free(schemeText);
    curl_url_cleanup(url);
    return resolved;
}

// "scheme://host:port" of a URL, its scheme's port when it names none; empty when it is no URL.
std::string OriginOf(const String& text)
{
    CURLU* url = curl_url();
    if (url == nullptr)
        return std::string();
    std::string origin;
    char* parts[3] = {};
    if (curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_SCHEME, &parts[0], 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &parts[1], 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_PORT, &parts[2], CURLU_DEFAULT_PORT) == CURLUE_OK)
        origin = std::string(parts[0]) + "://" + parts[1] + ":" + parts[2];
    for (char* part : parts)
        curl_free(part);
    curl_url_cleanup(url);
    return origin;
}

// Headers that carry a script's credentials for the site it asked.
bool IsCredential(const std::string& name)
{
    return strcasecmp(name.c_str(), "Authorization") == 0 ||
           strcasecmp(name.c_str(), "Proxy-Authorization") == 0 || strcasecmp(name.c_str(), "Cookie") == 0;
}

WebConnection& Connection(void* userData)
{
    return *static_cast<WebConnection*>(userData);
}

} // namespace

WebConnection::~WebConnection()
{
    Close();
}

void WebConnection::Close()
{
    if (m_Delegate != nullptr)
        m_Shell->destroy(m_Delegate);
    m_Delegate = nullptr;
    m_Upload = nullptr;
    m_Download = nullptr;
    m_Target = nullptr;
    m_Redirect = String();
}

bool WebConnection::Start(const char* url, bool completeBody, Method method, const char* customMethod,
                          const WebHeaderMap* headers, UploadHandler* upload, DownloadHandler* download,
                          WebResponseTarget* target, bool wait)
{
    if (m_Aborted)
        return false;
    m_Upload = upload;
    m_Download = download;
    m_Target = target;
    m_CompletePending = completeBody && download != nullptr;
    m_URL = url != nullptr ? url : "";
    m_Method = MethodName(method, customMethod);
    if (headers != nullptr)
    {
        for (const auto& [name, value] : headers->GetEntries())
        {
            if (SplitsRequest(name) || SplitsRequest(value))
            {
                Refuse(
                    String(Format("Request header '%s' refused: its name or value holds a line break or NUL",
                                  Printable(name).c_str())));
                return false;
            }
            m_Headers.emplace_back(std::string(name.view()), std::string(value.view()));
        }
    }
    if (upload != nullptr)
    {
        uint64_t remaining = upload->GetRemaining();
        if (!m_Body.resize_uninitialized(static_cast<size_t>(remaining)))
            return false;
        uint64_t read = 0;
        while (read < remaining)
        {
            uint64_t count = upload->Read(m_Body.data() + read, 1, static_cast<size_t>(remaining - read));
            if (count == UploadHandler::kReadFailed)
            {
                m_Body.clear();
                return false;
            }
            if (count == 0)
                break;
            read += count;
        }
        m_Body.resize_uninitialized(static_cast<size_t>(read));
    }
    if (!StartHop())
        return false;
    if (wait)
        WaitUntilEnded();
    return true;
}

bool WebConnection::StartHop()
{
    m_Shell = ShellWebConnection();
    m_Delegate =
        m_Shell != nullptr ? m_Shell->create(this, m_Method.c_str(), &m_Headers, m_URL.c_str()) : nullptr;
    if (m_Delegate == nullptr)
    {
        Refuse(
            String(Format("No web connection could be made for %s", URLWithoutCredentials(m_URL).c_str())));
        return false;
    }
    m_Shell->start(m_Delegate, m_Body.empty() ? nullptr : m_Body.data(), m_Body.size(), false);
    return true;
}

void WebConnection::Abort()
{
    if (m_Delegate == nullptr)
        return;
    m_Shell->abort(m_Delegate);
    m_Aborted = true;
}

bool WebConnection::HasEnded()
{
    if (m_Delegate == nullptr)
        return true;
    if (!m_Shell->isDone(m_Delegate))
        return false;
    if (m_Redirect.empty() || m_Aborted)
        return true;
    m_Shell->destroy(m_Delegate);
    m_Delegate = nullptr;
    m_URL = std::move(m_Redirect);
    m_Redirect = String();
    ++m_Redirects;
    if (m_Target != nullptr && m_Target->headers != nullptr)
        m_Target->headers->clear();
    return !StartHop();
}

void WebConnection::WaitUntilEnded()
{
    while (m_Delegate != nullptr)
    {
        m_Shell->wait(m_Delegate);
        if (HasEnded())
            return;
    }
}

void WebConnection::Refuse(const String& error)
{
    m_Error = error;
    m_Refused = true;
    WarnFailed();
}

void WebConnection::WarnFailed() const
{
    // A download that fails is the game's matter, not an engine fault; yet scripts' WWW shows no error,
    // so this line is where a developer learns why.
    ORVEL_LOG_WARNING(
        Format("Web transfer of %s failed: %s", URLWithoutCredentials(m_URL).c_str(), m_Error.c_str())
            .c_str());
}

void WebConnection::FollowRedirect(int32_t status, const String& location)
{
    if (m_Redirects >= kMaxRedirects)
    {
        Refuse(String("Too many redirects"));
        return;
    }
    String target;
    String scheme;
    if (!ResolveLocation(m_URL, location, target, scheme))
    {
        Refuse(String(
            Format("Redirect to '%s' refused: it is not a URL", URLWithoutCredentials(location).c_str())));
        return;
    }
    if (scheme != "http" && scheme != "https")
    {
        Refuse(String(Format("Redirect to '%s' refused: only http and https are followed",
                             URLWithoutCredentials(target).c_str())));
        return;
    }
    if (scheme == "http" && m_URL.view().substr(0, 6) == "https:")
    {
        Refuse(String(Format("Redirect to '%s' refused: it leaves https for http",
                             URLWithoutCredentials(target).c_str())));
        return;
    }
    // Credentials given for one site never travel to another that a redirect names.
    if (OriginOf(target) != OriginOf(m_URL))
        std::erase_if(m_Headers, [](const auto& header) { return IsCredential(header.first); });
    if (status == 303 || ((status == 301 || status == 302) && m_Method == "POST"))
    {
        if (m_Method != "HEAD")
            m_Method = "GET";
        m_Body.clear();
    }
    m_Redirect = target;
}

void WebConnection::OnResponse(int32_t status, uint64_t expectedLength, const char* headerText)
{
    WebHeaderMap headers;
    headers.Parse(headerText);
    if (m_Target != nullptr)
    {
        if (m_Target->status != nullptr)
            m_Target->status->SetStatusCode(status);
        if (m_Target->headers != nullptr)
            for (const auto& [name, value] : headers.GetEntries())
                m_Target->headers->Set(name, value);
    }
    if (status >= 400 && m_Error.empty())
        m_Error = StatusError(status, StatusReason(headers.Find("Status")));
    if (IsFollowed(status) && !m_Aborted)
    {
        const String* location = headers.Find("Location");
        if (location != nullptr && !location->empty())
        {
            FollowRedirect(status, *location);
            return;
        }
    }
    if (expectedLength != 0 && m_Download != nullptr)
        m_Download->OnReceiveContentLength(expectedLength);
}

void WebConnection::OnError(int32_t code, const char* message)
{
    if (m_Target != nullptr && m_Target->status != nullptr)
        m_Target->status->SetStatusCode(code);
    if (message == nullptr)
        return;
    if (code >= 400 && code <= 999)
    {
        // A status: the response and its body still follow.
        m_Error = StatusError(code, message);
        return;
    }
    m_Error = message;
    if (!m_Aborted)
        WarnFailed();
}

void WebConnection::OnData(const uint8_t* bytes, size_t length, uint64_t expectedLength)
{
    if (m_Aborted || m_Refused || !m_Redirect.empty())
        return;
    int64_t status =
        m_Target != nullptr && m_Target->status != nullptr ? m_Target->status->GetStatusCode() : -1;
    if (DropsBody(status) || m_Download == nullptr)
        return;
    m_Download->OnReceiveContentLength(expectedLength);
    m_Download->OnReceiveData(bytes, length);
}

void WebConnection::OnFinished()
{
    if (!m_Redirect.empty())
        return;
    if (m_CompletePending && !m_Refused && m_Download != nullptr)
        m_Download->OnCompleteContent();
    m_CompletePending = false;
    m_Download = nullptr;
}

void WebConnection::OnBytesSent(uint64_t totalSent)
{
    if (m_Upload != nullptr)
        m_Upload->OnBytesSent(totalSent);
}

void WebConnectionOnResponse(void* connection, int32_t status, uint32_t expectedLength,
                             const char* headerText)
{
    Connection(connection).OnResponse(status, expectedLength, headerText);
}

void WebConnectionOnError(void* connection, int32_t code, const char* message)
{
    Connection(connection).OnError(code, message);
}

void WebConnectionOnData(void* connection, const uint8_t* bytes, uint32_t length, uint32_t expectedLength)
{
    Connection(connection).OnData(bytes, length, expectedLength);
}

void WebConnectionOnFinished(void* connection)
{
    Connection(connection).OnFinished();
}

void WebConnectionOnBytesSent(void* connection, uint32_t totalBytesWritten)
{
    Connection(connection).OnBytesSent(totalBytesWritten);
}

void InstallWebConnectionCalls()
{
    WebConnectionCalls calls;
    calls.onResponse = &WebConnectionOnResponse;
    calls.onError = &WebConnectionOnError;
    calls.onData = &WebConnectionOnData;
    calls.onFinished = &WebConnectionOnFinished;
    calls.onBytesSent = &WebConnectionOnBytesSent;
    SetWebConnectionCalls(calls);
}
