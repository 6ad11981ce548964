#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class WWW;

namespace OrvelEngine::CloudWebService
{

class RestDownloader;

// Header names to values, in byte-wise order of the names.
using WWWRestHeaderMap = std::map<std::string, std::string>;

// One HTTP request at a time, its outcome handed to a downloader. The caller
// that starts a transfer and the caller of Update may be different threads,
// but never at the same time.
class IRestClient
{
public:
    virtual void SetUrl(const std::string& url) = 0;
    // Borrowed: the bytes stay alive until the transfer ends. Null for a GET.
    virtual void SetPostData(const uint8_t* bytes, uint32_t length) = 0;
    virtual void Reset() = 0;
    virtual bool Get() = 0;
    virtual bool Post() = 0;
    virtual bool IsDone() = 0;
    virtual void Cancel() = 0;
    virtual bool IsReady() = 0;
    // Finishes a done transfer exactly once: the downloader gets the body and
    // OnComplete, or OnFailed.
    virtual void Update() = 0;
    virtual uint32_t GetResponseCode() = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    virtual void SetRequestHeader(const std::string& name, const std::string& value) = 0;
    virtual const std::string* GetRequestHeader(const std::string& name) const = 0;
    // The name as given, then upper-cased.
    virtual const std::string* GetResponseHeader(const std::string& name) = 0;
    virtual ~IRestClient() = default;
    virtual WWWRestHeaderMap& GetRequestHeaders() = 0;
    virtual const WWWRestHeaderMap& GetResponseHeaders() = 0;
};

// What a finished transfer's header text and error text say.
struct RestResponse
{
    enum State : uint32_t
    {
        kNotParsed = 0,
        kSuccess = 1,
        kFailure = 2,
    };
    uint32_t code = 0;
    State state = kNotParsed;
    // Names upper-cased (ASCII); a repeated name keeps its last value.
    WWWRestHeaderMap headers;
};

// The status comes from a line beginning "HTTP" before the first header, or
// from the transfer's "Status" entry ("HTTP/1.1 304 Not Modified"); an error
// text gives the code of its leading digits (0 without any); neither gives
// 200. Success is 200 to 204. A trailing carriage return is not part of a
// value. An "ETag" longer than kMaxETagBytes or holding a control character
// fails the response, so that it never goes back into a request.
RestResponse ParseRestResponse(std::string_view headerText, const char* errorText);
inline constexpr size_t kMaxETagBytes = 1024;

// The request side shared by REST clients.
class RestClient : public IRestClient
{
public:
    void SetUrl(const std::string& url) override { m_Url = url; }
    void SetPostData(const uint8_t* bytes, uint32_t length) override
    {
        m_PostData = bytes;
        m_PostDataLength = bytes != nullptr ? length : 0;
    }
    bool IsReady() override { return false; }
    void Update() override {}
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetRequestHeader(const std::string& name, const std::string& value) override
    {
        m_RequestHeaders[name] = value;
    }
    const std::string* GetRequestHeader(const std::string& name) const override;
    const std::string* GetResponseHeader(const std::string& name) override;
    WWWRestHeaderMap& GetRequestHeaders() override { return m_RequestHeaders; }
    const WWWRestHeaderMap& GetResponseHeaders() override;
    const std::string& GetUrl() const { return m_Url; }

protected:
    // Fills m_Response from the finished transfer, once per transfer.
    virtual void ParseResponse() = 0;

    std::string m_Url;
    const uint8_t* m_PostData = nullptr;
    uint32_t m_PostDataLength = 0;
    RestDownloader* m_Downloader = nullptr;
    WWWRestHeaderMap m_RequestHeaders;
    RestResponse m_Response;
};

// A REST client over the engine's web transfer (WWW::Create).
class WWWRestClient : public RestClient
{
public:
    WWWRestClient() = default;
    ~WWWRestClient() override;
    WWWRestClient(const WWWRestClient&) = delete;
    WWWRestClient& operator=(const WWWRestClient&) = delete;

    void Reset() override;
    bool Get() override { return Start(); }
    bool Post() override { return Start(); }
    bool IsDone() override;
    void Cancel() override {}
    bool IsReady() override { return true; }
    void Update() override;
    uint32_t GetResponseCode() override;

private:
    bool Start();
    void ParseResponse() override;
    void ReleaseTransfer();

    WWW* m_Transfer = nullptr;
};

} // namespace OrvelEngine::CloudWebService
