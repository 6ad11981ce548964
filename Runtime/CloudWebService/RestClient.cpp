#include "Runtime/CloudWebService/RestClient.h"

#include "Runtime/CloudWebService/RestDownloader.h"
#include "Runtime/Core/Containers/StringMap.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Player/WWW.h"

namespace OrvelEngine::CloudWebService
{
namespace
{

std::string UpperCased(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

// The leading decimal digits, 0 without any; saturates rather than wraps.
uint32_t LeadingNumber(std::string_view text)
{
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = std::min<uint64_t>(value * 10 + uint64_t(c - '0'), UINT32_MAX);
    }
    return uint32_t(value);
}

// "HTTP/1.1 404 Not Found": the second part read as a number, when there is one.
bool ReadStatusLine(std::string_view line, uint32_t& code)
{
    size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    std::string_view rest = line.substr(space + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty())
        return false;
    code = LeadingNumber(rest);
    return true;
}

bool IsUnsafeETag(std::string_view value)
{
    if (value.size() > kMaxETagBytes)
        return true;
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace

RestResponse ParseRestResponse(std::string_view headerText, const char* errorText)
{
    RestResponse response;
    bool sawStatus = false;
    bool sawHeader = false;
    while (!headerText.empty())
    {
        size_t end = headerText.find('\n');
        std::string_view line = headerText.substr(0, end);
        headerText.remove_prefix(end == std::string_view::npos ? headerText.size() : end + 1);
        // A line may end in more than one carriage return; none belongs to the value.
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (!sawHeader && line.starts_with("HTTP"))
        {
            uint32_t code = 0;
            sawStatus = true;
            response.code = ReadStatusLine(line, code) ? code : 0;
            continue;
        }
        size_t separator = line.find(": ");
        if (line.size() < 2 || separator == std::string_view::npos)
            continue;
        sawHeader = true;
        response.headers[UpperCased(line.substr(0, separator))] = std::string(line.substr(separator + 2));
    }
    // The web transfer reports its status line as a "Status" entry.
    auto status = response.headers.find("STATUS");
    if (!sawStatus && status != response.headers.end() && status->second.starts_with("HTTP"))
    {
        uint32_t code = 0;
        sawStatus = true;
        response.code = ReadStatusLine(status->second, code) ? code : 0;
    }
    if (errorText != nullptr)
        response.code = LeadingNumber(errorText);
    else if (!sawStatus)
        response.code = 200;
    response.state =
        response.code >= 200 && response.code <= 204 ? RestResponse::kSuccess : RestResponse::kFailure;
    auto etag = response.headers.find("ETAG");
    if (etag != response.headers.end() && IsUnsafeETag(etag->second))
    {
        response.headers.erase(etag);
        response.state = RestResponse::kFailure;
    }
    return response;
}

const std::string* RestClient::GetRequestHeader(const std::string& name) const
{
    auto found = m_RequestHeaders.find(name);
    return found != m_RequestHeaders.end() ? &found->second : nullptr;
}

const std::string* RestClient::GetResponseHeader(const std::string& name)
{
    const WWWRestHeaderMap& headers = GetResponseHeaders();
    auto found = headers.find(name);
    if (found == headers.end())
        found = headers.find(UpperCased(name));
    return found != headers.end() ? &found->second : nullptr;
}

const WWWRestHeaderMap& RestClient::GetResponseHeaders()
{
    ParseResponse();
    return m_Response.headers;
}

WWWRestClient::~WWWRestClient()
{
    ReleaseTransfer();
}

void WWWRestClient::ReleaseTransfer()
{
    if (m_Transfer == nullptr)
        return;
    m_Transfer->Release();
    m_Transfer = nullptr;
}

void WWWRestClient::Reset()
{
    m_Response = RestResponse();
    ReleaseTransfer();
    if (m_Downloader != nullptr)
        m_Downloader->Reset();
}

bool WWWRestClient::Start()
{
    Reset();
    StringMap headers;
    for (const auto& [name, value] : m_RequestHeaders)
        headers[String(name)] = String(value);
    int64_t length = m_PostData != nullptr ? int64_t(m_PostDataLength) : -1;
    m_Transfer = WWW::Create(m_Url.c_str(), m_PostData, length, headers, false, Hash128(), 0);
    return m_Transfer != nullptr;
}

bool WWWRestClient::IsDone()
{
    return m_Transfer != nullptr && m_Transfer->IsDone();
}

void WWWRestClient::ParseResponse()
{
    if (m_Response.state != RestResponse::kNotParsed || m_Transfer == nullptr)
        return;
    const char* error = m_Transfer->GetError();
    if (!m_Transfer->IsDone() && error == nullptr)
        return;
    String headerText = m_Transfer->GetResponseHeaders();
    m_Response = ParseRestResponse(std::string_view(headerText.data(), headerText.size()), error);
    // A body that ended before it was complete is no success, whatever the status said.
    if (m_Response.state == RestResponse::kSuccess && !m_Transfer->HasDownloadedData())
        m_Response.state = RestResponse::kFailure;
}

uint32_t WWWRestClient::GetResponseCode()
{
    ParseResponse();
    return m_Response.code;
}

void WWWRestClient::Update()
{
    if (m_Downloader == nullptr || m_Transfer == nullptr)
        return;
    if (!m_Transfer->IsDone() && m_Transfer->GetError() == nullptr)
        return;
    ParseResponse();
    RestDownloader* downloader = m_Downloader;
    if (m_Response.state == RestResponse::kSuccess)
    {
        downloader->OnReceiveData(m_Transfer->GetData(), m_Transfer->GetSize());
        ReleaseTransfer();
        downloader->OnComplete();
        return;
    }
    ReleaseTransfer();
    downloader->OnFailed();
}

} // namespace OrvelEngine::CloudWebService
