/*
 * Carries the reports of a transfer from the loading thread to a delegate on the main thread. The
 * sink queues them under its own mutex and schedules a run loop turn; that turn, or
 * WaitUntilEnded, moves them to m_Ready and delivers them in order under m_DeliveryMutex. The
 * sink's mutex is free while the delegate runs, so loading can go on meanwhile. A redirect or a
 * credential may replace the transfer midway, and the attempt number then tells its reports from
 * the old ones.
 */
#include "Platform/AppKitLinux/URLConnection.h"

#include "Platform/AppKitLinux/RunLoop.h"

#include <algorithm>
#include <condition_variable>
#include <curl/curl.h>

namespace appkit
{
namespace
{
constexpr size_t kDataBatchBytes = 256 * 1024;
} // namespace

// The loading thread's reports for one connection, waiting for the main thread.
class URLConnection::Sink final : public URLLoadSink
{
public:
    explicit Sink(std::weak_ptr<URLConnection> owner) : m_Owner(std::move(owner)) {}

    void Report(URLLoadEvent event) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        const bool wasEmpty = m_Arrived.empty();
        m_Arrived.push_back(std::move(event));
        Announce(lock, wasEmpty);
    }

    void ReportData(uint32_t attempt, const uint8_t* bytes, size_t length) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        const bool wasEmpty = m_Arrived.empty();
        // Chunks that arrive before the main thread took the last ones go out as one, in batches of a
        // set size: one that grew with a slow main thread would be moved, and mapped afresh each time.
        if (m_Arrived.empty() || m_Arrived.back().kind != URLLoadEvent::Kind::kData ||
            m_Arrived.back().attempt != attempt ||
            m_Arrived.back().data.size() + length > m_Arrived.back().data.capacity())
        {
            URLLoadEvent event;
            event.kind = URLLoadEvent::Kind::kData;
            event.attempt = attempt;
            // A chunk longer than a batch gets room for its full length, so the insert below does
            // not reallocate.
            event.data.reserve(std::max(length, kDataBatchBytes));
            m_Arrived.push_back(std::move(event));
        }
        std::vector<uint8_t>& data = m_Arrived.back().data;
        data.insert(data.end(), bytes, bytes + length);
        Announce(lock, wasEmpty);
    }

    void TakeArrived(std::deque<URLLoadEvent>& into)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        // Appends, so events still waiting in the destination keep their place ahead of the new
        // ones.
        std::move(m_Arrived.begin(), m_Arrived.end(), std::back_inserter(into));
        m_Arrived.clear();
        // Reset under the same lock that empties the queue: a report arriving after this queues a
        // new turn, and none is left without one.
        m_TurnQueued = false;
    }

    // Until a report arrives or Wake is called.
    void WaitForArrival()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The predicate also covers a report or Wake that came before the wait began. m_Woken is
        // not reset, so later waits return at once.
        m_Signal.wait(lock, [this] { return !m_Arrived.empty() || m_Woken; });
    }

    // A cancelled connection hears nothing more: its waiter must not wait for a report.
    void Wake()
    {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_Woken = true;
        }
        m_Signal.notify_all();
    }

private:
    // A waiter finds reports already queued without waiting: only the first wakes it.
    void Announce(std::unique_lock<std::mutex>& lock, bool wasEmpty)
    {
        // One turn serves all the reports that arrive before the queue is next taken.
        const bool queueTurn = !m_TurnQueued;
        m_TurnQueued = true;
        // Released first, so the woken waiter and the run loop are not entered with the mutex
        // held.
        lock.unlock();
        if (wasEmpty)
            m_Signal.notify_all();
        if (queueTurn)
            RunLoop::Main().PerformFromAnyThread(
                [owner = m_Owner]
                {
                    if (const std::shared_ptr<URLConnection> connection = owner.lock())
                        connection->DeliverArrivedCalls();
                });
    }

    // Weak because the connection owns the sink; a strong pointer would keep both alive forever. A
    // turn that runs after the connection is gone does nothing.
    const std::weak_ptr<URLConnection> m_Owner;
    std::mutex m_Mutex;
    std::condition_variable m_Signal;
    std::deque<URLLoadEvent> m_Arrived;
    bool m_TurnQueued = false;
    bool m_Woken = false;
};

namespace
{
bool IsRedirectStatus(int32_t code)
{
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

// The Location of a response resolved against the URL it answers; false when it cannot be.
bool ResolveLocation(const std::string& base, const std::string& location, std::string& target)
{
    CURLU* url = curl_url();
    char* text = nullptr;
    // Setting a relative URL on a handle that already holds one resolves it: base path /a/b with
    // Location "c" gives /a/c.
    const bool resolved = curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
                          curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
                          curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK;
    if (resolved)
        target = text;
    // The text was allocated by curl and has been copied into target; freeing null after a failure
    // is allowed.
    curl_free(text);
    curl_url_cleanup(url);
    return resolved;
}

void DropBody(URLRequest& request)
{
    request.method = "GET";
    request.body.clear();
    // These fields describe the body just removed and would be wrong on the new GET.
    std::erase_if(request.headers,
                  [](const auto& field) {
                      return HeaderNamesEqual(field.first, "Content-Length") ||
                             HeaderNamesEqual(field.first, "Content-Type");
                  });
}
} // namespace

URLConnection::URLConnection(URLConnectionDelegate* delegate) : m_Delegate(delegate)
{
}

URLConnection::~URLConnection()
{
    Cancel();
}

std::shared_ptr<URLConnection> URLConnection::Start(URLRequest request, URLConnectionDelegate* delegate)
{
    // Made before the loading thread, the main run loop outlives it at exit.
    RunLoop::Main();
    std::shared_ptr<URLConnection> connection(new URLConnection(delegate));
    connection->m_Sink = std::make_shared<Sink>(connection);
    // Held until m_Transfer is set: the loading thread may report at once, and a delivery on the
    // main thread has to wait for the finished setup.
    const std::lock_guard<std::recursive_mutex> lock(connection->m_DeliveryMutex);
    connection->m_Request = std::move(request);
    connection->m_Transfer = URLLoading::Start(connection->m_Request, nullptr, 0, connection->m_Sink);
    return connection;
}

void URLConnection::Cancel()
{
    // Recursive, so a delegate may cancel from within a call; another thread waits here until that
    // call returns.
    const std::lock_guard<std::recursive_mutex> lock(m_DeliveryMutex);
    if (m_Cancelled.exchange(true))
        return;
    m_Ended = true;
    URLLoading::Cancel(m_Transfer);
    // Releases a thread blocked in WaitForArrival, which then sees HasEnded and leaves its loop.
    m_Sink->Wake();
}

void URLConnection::WaitUntilEnded()
{
    // Keeps the connection alive through the loop, even if the delegate lets go of it.
    const std::shared_ptr<URLConnection> self = shared_from_this();
    DeliverArrivedCalls();
    while (!HasEnded())
    {
        m_Sink->WaitForArrival();
        DeliverArrivedCalls();
    }
}

void URLConnection::DeliverArrivedCalls()
{
    // The delegate may drop its last reference in a call.
    const std::shared_ptr<URLConnection> self = shared_from_this();
    // Declared after self, so it is released first; otherwise the last reference could destroy the
    // mutex while it is locked.
    const std::lock_guard<std::recursive_mutex> lock(m_DeliveryMutex);
    m_Sink->TakeArrived(m_Ready);
    while (!m_Ready.empty() && !m_Cancelled)
    {
        // Taken off the queue before delivery, because a delegate that calls WaitUntilEnded
        // re-enters this loop and must continue with the next event.
        URLLoadEvent event = std::move(m_Ready.front());
        m_Ready.pop_front();
        Deliver(event);
    }
}

void URLConnection::Deliver(URLLoadEvent& event)
{
    // Reports of a transfer this connection replaced (a redirect followed, a challenge answered) are stale.
    if (event.attempt != m_Attempt || m_Ended)
        return;
    switch (event.kind)
    {
    case URLLoadEvent::Kind::kResponse:
        // Only a response that neither step dealt with reaches the delegate.
        if (!FollowRedirect(event.response) && !AnswerChallenge(event.response))
            m_Delegate->DidReceiveResponse(*this, event.response);
        break;
    case URLLoadEvent::Kind::kData:
        m_Delegate->DidReceiveData(*this, event.data.data(), event.data.size());
        break;
    case URLLoadEvent::Kind::kBytesSent:
        m_Delegate->DidSendBodyData(*this, event.bytesSent, event.bytesExpected);
        break;
    case URLLoadEvent::Kind::kFinished:
        // Set before the call, so the delegate already sees HasEnded as true.
        m_Ended = true;
        m_Delegate->DidFinishLoading(*this);
        break;
    case URLLoadEvent::Kind::kFailed:
        m_Ended = true;
        m_Delegate->DidFailWithError(*this, event.error);
        break;
    }
}

bool URLConnection::FollowRedirect(const URLResponse& response)
{
    const std::string* location = response.ValueFor("Location");
    std::string target;
    if (!IsRedirectStatus(response.statusCode) || location == nullptr ||
        !ResolveLocation(response.url, *location, target))
        return false;
    URLRequest proposed = m_Request;
    proposed.url = target;
    const int32_t code = response.statusCode;
    // A 303 becomes a GET whatever the method was, 301 and 302 only for a POST; 307 and 308 keep
    // method and body.
    if (code == 303 || ((code == 301 || code == 302) && m_Request.method == "POST"))
        DropBody(proposed);
    std::optional<URLRequest> next = m_Delegate->WillSendRequest(*this, proposed, response);
    // The delegate may have cancelled inside the call; restarting now would bring a cancelled load
    // back to life.
    if (m_Cancelled)
        return true;
    // Declined: the redirect response itself goes on to the delegate as the answer.
    if (!next)
        return false;
    // Counts accepted redirects only: the 16th is followed, the 17th fails the load.
    if (++m_Redirects > kMaxRedirects)
        Fail(kURLErrorHTTPTooManyRedirects, "There were too many redirects.");
    else
        Restart(std::move(*next), nullptr);
    return true;
}

bool URLConnection::AnswerChallenge(const URLResponse& response)
{
    const std::string* offer = response.ValueFor("WWW-Authenticate");
    if (response.statusCode != 401 || offer == nullptr)
        return false;
    AuthenticationChallenge challenge;
    // "Basic realm=..." gives "Basic"; without a space the whole value is taken.
    challenge.scheme = offer->substr(0, offer->find(' '));
    // The first challenge carries 0 and the next 1, which tells the delegate that an earlier one
    // was already answered.
    challenge.previousFailureCount = m_Challenges++;
    const ChallengeAnswer answer = m_Delegate->DidReceiveAuthenticationChallenge(*this, challenge);
    if (m_Cancelled)
        return true;
    switch (answer.disposition)
    {
    case ChallengeAnswer::Disposition::kUseCredential:
        // The request is passed by value, so Restart can move it back into m_Request. A redirect
        // restarts with null instead, so this credential is not passed along to the new target.
        Restart(m_Request, &answer.credential);
        return true;
    case ChallengeAnswer::Disposition::kCancel:
        Fail(kURLErrorUserCancelledAuthentication, "The server's request for credentials was cancelled.");
        return true;
    case ChallengeAnswer::Disposition::kPerformDefaultHandling:
        break;
    }
    return false;
}

void URLConnection::Restart(URLRequest request, const URLCredential* credential)
{
    URLLoading::Cancel(m_Transfer);
    m_Request = std::move(request);
    // Raised before the new transfer starts: events of attempt 0 still queued no longer match 1,
    // and Deliver drops them.
    ++m_Attempt;
    m_Transfer = URLLoading::Start(m_Request, credential, m_Attempt, m_Sink);
}

void URLConnection::Fail(int32_t code, const char* description)
{
    URLLoading::Cancel(m_Transfer);
    // Whatever the stopped transfer had already reported is ignored from here on, so the failure
    // is the last call the delegate gets.
    m_Ended = true;
    m_Delegate->DidFailWithError(*this, {code, description});
}
} // namespace appkit
