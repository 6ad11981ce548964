#pragma once

#include "Platform/AppKitLinux/URLLoading.h"
#include "Platform/AppKitLinux/URLRequest.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace appkit
{
class URLConnection;

// A server's demand for credentials: a 401 response with its WWW-Authenticate offer.
struct AuthenticationChallenge
{
    // The first scheme the server offers ("Basic", "Digest").
    std::string scheme;
    // How many challenges of this connection were answered before this one.
    int32_t previousFailureCount = 0;
};

struct ChallengeAnswer
{
    enum class Disposition
    {
        // The request goes out again with the credential (Basic authentication).
        kUseCredential,
        // The 401 response is the answer, as if there had been no challenge.
        kPerformDefaultHandling,
        // The load fails with kURLErrorUserCancelledAuthentication.
        kCancel,
    };
    Disposition disposition = Disposition::kPerformDefaultHandling;
    URLCredential credential;
};

// What a connection tells about its load, on the main thread only: redirects and challenges as they
// come, then one response, its body in chunks, and one finish or one failure; bytes sent while the
// body goes out. Server certificates are checked by the layer itself and never reach the delegate.
class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;

    // The server answered 301, 302, 303, 307 or 308 with a Location: the request to go on with (the
    // proposed one has the target resolved against the response's URL, and is a GET without a body
    // after 303, or after 301 and 302 of a POST), or none to take the redirect response as the answer.
    virtual std::optional<URLRequest> WillSendRequest(URLConnection& /*connection*/,
                                                      const URLRequest& request,
                                                      const URLResponse& /*redirectResponse*/)
    {
        return request;
    }
    virtual ChallengeAnswer DidReceiveAuthenticationChallenge(URLConnection& /*connection*/,
                                                              const AuthenticationChallenge& /*challenge*/)
    {
        return {};
    }
    virtual void DidReceiveResponse(URLConnection& /*connection*/, const URLResponse& /*response*/) {}
    virtual void DidReceiveData(URLConnection& /*connection*/, const uint8_t* /*bytes*/, size_t /*length*/) {}
    virtual void DidSendBodyData(URLConnection& /*connection*/, int64_t /*totalBytesWritten*/,
                                 int64_t /*totalBytesExpectedToWrite*/)
    {
    }
    virtual void DidFinishLoading(URLConnection& /*connection*/) {}
    virtual void DidFailWithError(URLConnection& /*connection*/, const URLError& /*error*/) {}
};

// One load of a request on the loading thread (URLLoading.h), its delegate told on the main thread:
// each report of the loading thread queues a turn of the main run loop that delivers what arrived.
// A connection follows redirects only as its delegate answers, at most 16 of them.
class URLConnection : public std::enable_shared_from_this<URLConnection>
{
public:
    static constexpr int32_t kMaxRedirects = 16;

    // Any thread: the load starts at once. The delegate must stay until the connection has ended.
    static std::shared_ptr<URLConnection> Start(URLRequest request, URLConnectionDelegate* delegate);
    // Cancels.
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Any thread: the transfer stops and the delegate hears nothing more once this returns (a call
    // being delivered on the main thread finishes first).
    void Cancel();
    // Finished, failed or cancelled.
    bool HasEnded() const { return m_Ended.load(); }
    // The request being loaded: the one started with, or the redirect target last followed.
    const URLRequest& GetCurrentRequest() const { return m_Request; }

    // Main thread: delivers this connection's calls as they arrive, without waiting for the run loop,
    // until the connection has ended.
    void WaitUntilEnded();
    // Main thread: delivers the calls that have arrived (what the run loop's turn does).
    void DeliverArrivedCalls();

private:
    class Sink;
    explicit URLConnection(URLConnectionDelegate* delegate);

    void Deliver(URLLoadEvent& event);
    // True when the response was dealt with here.
    bool FollowRedirect(const URLResponse& response);
    bool AnswerChallenge(const URLResponse& response);
    void Restart(URLRequest request, const URLCredential* credential);
    void Fail(int32_t code, const char* description);

    URLConnectionDelegate* m_Delegate;
    std::shared_ptr<Sink> m_Sink;
    // Held while the delegate is told, so that Cancel waits for a call in progress.
    std::recursive_mutex m_DeliveryMutex;
    std::deque<URLLoadEvent> m_Ready;
    URLRequest m_Request;
    uint64_t m_Transfer = 0;
    uint32_t m_Attempt = 0;
    int32_t m_Redirects = 0;
    int32_t m_Challenges = 0;
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_Ended{false};
};
} // namespace appkit
