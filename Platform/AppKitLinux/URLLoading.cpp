/*
 * Runs HTTP and HTTPS requests on one background thread that drives a curl multi handle and turns
 * curl's callbacks into events on each request's sink. Other threads only append to two queues
 * under a mutex and wake the poll; the loading thread swaps the queues out and works on the
 * running transfers without a lock. Each turn takes commands, lets curl move bytes, which fires
 * the header, body and progress callbacks, then reports ended transfers and expires idle ones.
 * Curl holds raw pointers into a Transfer, so it must stay at its address until its easy handle
 * has left the multi handle.
 */
#include "Platform/AppKitLinux/URLLoading.h"

#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string_view>
#include <thread>

namespace appkit
{
namespace
{
using Clock = std::chrono::steady_clock;

// 262144 bytes, summed over all that the header callback receives for one transfer: status lines,
// interim answers and trailers count too.
constexpr size_t kMaxResponseHeaderBytes = 256 * 1024;
// How long the thread sleeps at most between its checks for idle transfers.
constexpr int kPollMilliseconds = 50;
constexpr const char* kProtocols = "http,https";

// Guards the path below, which any thread may set while the loading thread reads it in SetUp.
std::mutex s_SettingsMutex;
std::string s_CertificateAuthorityFile;

// One request on the loading thread, with the response read so far.
struct Transfer
{
    // Stays 0 until LoadingThread::Start numbers the transfer; real ids begin at 1.
    uint64_t id = 0;
    uint32_t attempt = 0;
    URLRequest request;
    bool hasCredential = false;
    URLCredential credential;
    std::shared_ptr<URLLoadSink> sink;

    // Owned. Created by SetUp on the loading thread, so it is still null in a transfer that was
    // refused.
    CURL* easy = nullptr;
    // Owned. Curl keeps the pointer and does not copy the list, so it has to outlive the easy
    // handle's use of it.
    curl_slist* headerList = nullptr;
    // Curl writes its detailed message here while the transfer runs; an empty string means it gave
    // none.
    char errorText[CURL_ERROR_SIZE] = {};
    URLResponse response;
    bool responseReported = false;
    size_t headerBytes = 0;
    // Tells ErrorFor why the header callback refused a line, because curl itself reports just a
    // failed write.
    bool headerLimitHit = false;
    curl_off_t bytesSentReported = 0;
    // Set in Begin and refreshed by the callbacks; ExpireIdleTransfers measures the idle time from
    // it.
    Clock::time_point lastActivity;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    // The easy handle goes first because it still refers to the header list. It must already be
    // out of the multi handle. Freeing a null list does nothing.
    ~Transfer()
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    // Only reports the failure; the caller must still drop the transfer, or more events could
    // follow.
    void Fail(int32_t code, std::string description)
    {
        URLLoadEvent event;
        event.kind = URLLoadEvent::Kind::kFailed;
        event.attempt = attempt;
        event.error = {code, std::move(description)};
        sink->Report(std::move(event));
    }
};

// The result is a view into the caller's characters, so it must not outlive them. Text made only
// of blanks gives an empty view.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A header name as an error message shows it: line breaks and NULs spelled out.
std::string Printable(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\r'   ? std::string("\\r")
               : c == '\n' ? std::string("\\n")
               : c == '\0' ? std::string("\\0")
                           : std::string(1, c);
    return out;
}

// Runs at the blank line that ends a header block. For a code below 200 it leaves responseReported
// false, so the next block is collected and reported in its turn.
void ReportResponse(Transfer& t)
{
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    if (code < 200)
    {
        // An interim answer (100 Continue): the final one follows.
        t.response.headers.clear();
        return;
    }
    // This string belongs to the easy handle and must not be freed; the response takes a copy.
    char* url = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url);
    // Curl also answers -1 for an unknown length, which is what expectedContentLength uses for
    // that case.
    curl_off_t length = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.response.url = url != nullptr ? url : t.request.url;
    t.response.statusCode = int32_t(code);
    t.response.expectedContentLength = length;
    // From here on OnHeaderLine leaves t.response alone, which matters because its contents are
    // moved into the event below.
    t.responseReported = true;
    URLLoadEvent event;
    event.kind = URLLoadEvent::Kind::kResponse;
    event.attempt = t.attempt;
    event.response = std::move(t.response);
    t.sink->Report(std::move(event));
}

// Curl passes one header line per call, with its line ending and without a terminating NUL.
// Returning anything but n makes curl abort the transfer. For example, "Content-Type:
// text/html\r\n" is stored as the name "Content-Type" and the value "text/html".
size_t OnHeaderLine(char* bytes, size_t size, size_t count, void* user)
{
    Transfer& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    t.lastActivity = Clock::now();
    t.headerBytes += n;
    if (t.headerBytes > kMaxResponseHeaderBytes)
    {
        t.headerLimitHit = true;
        return 0;
    }
    // Trailers of a chunked body come after the response was reported.
    if (t.responseReported)
        return n;
    std::string_view line(bytes, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // A status line opens a new block, so fields gathered from an earlier block are dropped. A
    // blank line closes the block and reports it.
    if (line.starts_with("HTTP/"))
        t.response.headers.clear();
    else if (line.empty())
        ReportResponse(t);
    else if ((line.front() == ' ' || line.front() == '\t') && !t.response.headers.empty())
    {
        // A folded line continues the field before it.
        t.response.headers.back().second += ' ';
        // The blanks around the continuation shrink to the one space added above: "a" followed by
        // the line "\t b" becomes "a b".
        t.response.headers.back().second += TrimBlanks(line);
    }
    else if (const size_t colon = line.find(':'); colon != std::string_view::npos)
        t.response.headers.emplace_back(std::string(line.substr(0, colon)),
                                        std::string(TrimBlanks(line.substr(colon + 1))));
    // A line without a colon is skipped, yet it counts as consumed so that the transfer goes on.
    return n;
}

// The bytes lie in curl's own buffer, valid only during this call, so the sink has to copy them
// before it returns.
size_t OnBody(char* bytes, size_t size, size_t count, void* user)
{
    Transfer& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    t.lastActivity = Clock::now();
    t.sink->ReportData(t.attempt, reinterpret_cast<const uint8_t*>(bytes), n);
    return n;
}

// Curl calls this repeatedly, also when nothing has moved, so only growth is reported: the counts
// 0, 4096, 4096, 10000 give two events, for 4096 and 10000. The download counts are ignored
// because OnHeaderLine and OnBody already note received bytes. A nonzero return would abort the
// transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t bytesExpected, curl_off_t bytesSent)
{
    Transfer& t = *static_cast<Transfer*>(user);
    if (bytesSent > t.bytesSentReported)
    {
        t.bytesSentReported = bytesSent;
        t.lastActivity = Clock::now();
        URLLoadEvent event;
        event.kind = URLLoadEvent::Kind::kBytesSent;
        event.attempt = t.attempt;
        event.bytesSent = int64_t(bytesSent);
        event.bytesExpected = int64_t(bytesExpected);
        t.sink->Report(std::move(event));
    }
    return 0;
}

// Turns curl's result into a code and a sentence. The header limit is tested first, since curl's
// own result does not name it. Other results get a general text with curl's detail in brackets,
// such as "Could not connect to the server (Connection refused)."
URLError ErrorFor(const Transfer& t, CURLcode result)
{
    if (t.headerLimitHit)
        return {kURLErrorDataLengthExceedsMaximum, "The response headers are larger than 256 KiB."};
    int32_t code = kURLErrorUnknown;
    const char* text = "The operation couldn't be completed";
    switch (result)
    {
    // Returned without curl's detail, so the text matches the one ExpireIdleTransfers reports.
    case CURLE_OPERATION_TIMEDOUT:
        return {kURLErrorTimedOut, "The request timed out."};
    case CURLE_URL_MALFORMAT:
        code = kURLErrorBadURL;
        text = "The URL is malformed";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        code = kURLErrorCannotFindHost;
        text = "A server with the specified hostname could not be found";
        break;
    case CURLE_COULDNT_CONNECT:
        code = kURLErrorCannotConnectToHost;
        text = "Could not connect to the server";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    // A certificate authority file that cannot be loaded lands here too, since the server's
    // certificate cannot be checked against it.
    case CURLE_SSL_CACERT_BADFILE:
        code = kURLErrorServerCertificateUntrusted;
        text = "The server's certificate failed verification";
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        code = kURLErrorSecureConnectionFailed;
        text = "A secure connection to the server could not be made";
        break;
    // The scheme was checked before the start: curl refuses a reply without a status line so.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        code = kURLErrorBadServerResponse;
        text = "The server's response could not be understood";
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        code = kURLErrorNetworkConnectionLost;
        text = "The network connection was lost";
        break;
    default:
        break;
    }
    std::string description = text;
    const char* detail = t.errorText[0] != '\0' ? t.errorText : curl_easy_strerror(result);
    description += " (";
    description += detail;
    // Trailing line feeds are cut so that the closing bracket stays on the same line.
    while (!description.empty() && description.back() == '\n')
        description.pop_back();
    description += ").";
    return {code, std::move(description)};
}

// Why the request cannot go out, or empty.
std::string RefusalOf(const URLRequest& request, int32_t& code)
{
    // Applies to the header and method refusals below; the two URL branches replace it. When the
    // answer is empty the code means nothing. The flags of 0 make a URL without a scheme fail to
    // parse, so it counts as malformed. In the method check the explicit length 5 keeps the NUL in
    // the set of forbidden characters.
    code = kURLErrorUnknown;
    CURLU* url = curl_url();
    std::string why;
    char* scheme = nullptr;
    if (curl_url_set(url, CURLUPART_URL, request.url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
    {
        code = kURLErrorBadURL;
        why = "The URL \"" + request.url + "\" is malformed.";
    }
    else if (std::strcmp(scheme, "http") != 0 && std::strcmp(scheme, "https") != 0)
    {
        code = kURLErrorUnsupportedURL;
        why = "The URL \"" + request.url + "\" has the unsupported scheme \"" + scheme + "\".";
    }
    else if (const std::string* name = FindUnsafeHeaderField(request.headers))
        why = "The request header \"" + Printable(*name) +
              "\" holds a carriage return, line feed or NUL; the request was not sent.";
    else if (request.method.empty() ||
             request.method.find_first_of(std::string(" \t\r\n\0", 5)) != std::string::npos)
        why = "The request method \"" + Printable(request.method) +
              "\" is not a token; the request was not sent.";
    // Curl allocated the scheme, so curl must free it; it is null when parsing failed, which
    // curl_free accepts.
    curl_free(scheme);
    curl_url_cleanup(url);
    return why;
}

// A GET that has a body takes the last branch, as PUT and DELETE do: curl is put in POST mode to
// send the body, and CUSTOMREQUEST then replaces the word on the request line. A PUT of 10 bytes
// thus goes out as "PUT" with a length of 10.
void SetMethodAndBody(Transfer& t)
{
    CURL* e = t.easy;
    const URLRequest& r = t.request;
    if (r.method == "GET" && r.body.empty())
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    else if (r.method == "HEAD")
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    else
    {
        // An empty vector's data() may be null, and null POSTFIELDS would make curl ask its read
        // callback for the body instead.
        static const char kEmpty[] = "";
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // Without a size curl would measure the body with strlen and stop at its first NUL byte.
        // Curl does not copy the body either; it stays in t.request for the transfer's life.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                         r.body.empty() ? kEmpty : reinterpret_cast<const char*>(r.body.data()));
        if (r.method != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }
}

void SetHeaders(Transfer& t)
{
    for (const auto& [name, value] : t.request.headers)
    {
        // "Name:" alone would remove curl's own field of that name; "Name;" sends it empty.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // The list takes its own copy of the line, so the temporary string may go.
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    // The platform's loader sends bodies at once, without waiting for a 100 Continue.
    if (t.request.ValueFor("Expect") == nullptr)
        t.headerList = curl_slist_append(t.headerList, "Expect:");
    curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headerList);
}

// Called by Begin once RefusalOf has passed the request. The error buffer, callback data, body and
// header list are handed to curl as pointers into t, so t must not move or die before the handle
// does. False means that curl gave no handle.
bool SetUp(Transfer& t)
{
    t.easy = curl_easy_init();
    if (t.easy == nullptr)
        return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    // Lets EndDoneTransfers find the Transfer again from the easy handle in curl's message.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    // Signals act on the whole process, so curl must not use them for time-outs in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    // A redirect therefore reaches the sink as an ordinary response with its 3xx status.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host that was asked for.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string authorities = URLLoading::GetCertificateAuthorityFile(); !authorities.empty())
    {
        curl_easy_setopt(e, CURLOPT_CAINFO, authorities.c_str());
        // Clears curl's built-in directory of authorities, which would otherwise be trusted beside
        // the file.
        curl_easy_setopt(e, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        // Curl keeps a file's authorities by path for a day: a file rewritten in place must be read again.
        curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default; without this OnProgress would never run and uploads would
    // look idle.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    // A flag rather than a test for an empty user, so a credential with empty strings is still
    // sent.
    if (t.hasCredential)
    {
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(e, CURLOPT_USERNAME, t.credential.user.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, t.credential.password.c_str());
    }
    SetMethodAndBody(t);
    SetHeaders(t);
    return true;
}

// Start and Cancel may be called from other threads because they touch only the queues; the
// private methods run on the loading thread.
class LoadingThread
{
public:
    // The static is built once, on first use, even when several threads arrive together.
    static LoadingThread& Shared()
    {
        static LoadingThread s_Thread;
        return s_Thread;
    }

    // The thread starts last because Run uses the multi handle at once.
    LoadingThread()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_Multi = curl_multi_init();
        m_Thread = std::thread([this] { Run(); });
    }

    // After the join no other thread touches m_Running, so no lock is needed. Each easy handle
    // leaves the multi handle before clear() destroys its Transfer, and the multi handle goes
    // last.
    ~LoadingThread()
    {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        curl_multi_wakeup(m_Multi);
        m_Thread.join();
        for (auto& [id, transfer] : m_Running)
            curl_multi_remove_handle(m_Multi, transfer->easy);
        m_Running.clear();
        curl_multi_cleanup(m_Multi);
    }

    // Ids are given under the lock, so they are unique and rise in queue order. The sink may hear
    // its first event before this returns the id, and a refused request is also reported there,
    // not here.
    uint64_t Start(std::unique_ptr<Transfer> transfer)
    {
        uint64_t id = 0;
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            id = ++m_LastId;
            transfer->id = id;
            m_Starts.push_back(std::move(transfer));
        }
        // Ends the poll in Run early; without it the command could wait up to 50 ms.
        curl_multi_wakeup(m_Multi);
        return id;
    }

    void Cancel(uint64_t id)
    {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_Cancels.push_back(id);
        }
        curl_multi_wakeup(m_Multi);
    }

private:
    // Ended transfers are handled before idle ones, so one that completed in this turn reports its
    // real outcome and not a time-out.
    void Run()
    {
        pthread_setname_np(pthread_self(), "URLLoading");
        while (TakeCommands())
        {
            int running = 0;
            // Does not wait for the network; the header, body and progress callbacks run inside
            // this call.
            curl_multi_perform(m_Multi, &running);
            EndDoneTransfers();
            ExpireIdleTransfers();
            // Sleeps until a socket is ready, a wakeup comes or 50 ms pass. The limit keeps idle
            // checks going when no bytes arrive.
            curl_multi_poll(m_Multi, nullptr, 0, kPollMilliseconds, nullptr);
        }
    }

    // False once the thread is to quit.
    bool TakeCommands()
    {
        // The queues are swapped into locals so that Begin and Remove run without the lock. A sink
        // may thus call Start or Cancel from within a report without a deadlock.
        std::vector<std::unique_ptr<Transfer>> starts;
        std::vector<uint64_t> cancels;
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Quit)
                return false;
            starts.swap(m_Starts);
            cancels.swap(m_Cancels);
        }
        // Starts come before cancels: a transfer queued and cancelled in the same turn is then
        // found by Remove. The other way round the cancel would match nothing and the transfer
        // would run.
        for (auto& transfer : starts)
            Begin(std::move(transfer));
        for (const uint64_t id : cancels)
            Remove(id);
        return true;
    }

    // Owns the transfer until it is placed in m_Running; on either early return it is destroyed
    // after its failure was reported.
    void Begin(std::unique_ptr<Transfer> transfer)
    {
        Transfer& t = *transfer;
        int32_t code = 0;
        if (std::string why = RefusalOf(t.request, code); !why.empty())
        {
            t.Fail(code, std::move(why));
            return;
        }
        if (!SetUp(t) || curl_multi_add_handle(m_Multi, t.easy) != CURLM_OK)
        {
            t.Fail(kURLErrorUnknown, "The transfer could not be set up.");
            return;
        }
        // The idle time counts from here, so time spent in the queue does not use up the time-out.
        t.lastActivity = Clock::now();
        m_Running.emplace(t.id, std::move(transfer));
    }

    // Detaches the handle before the erase, whose destructor cleans it up. An unknown id is
    // ignored, which is normal for a cancel that arrives after the transfer has ended.
    void Remove(uint64_t id)
    {
        const auto found = m_Running.find(id);
        if (found == m_Running.end())
            return;
        curl_multi_remove_handle(m_Multi, found->second->easy);
        m_Running.erase(found);
    }

    void EndDoneTransfers()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_Multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            // Copied out now because the message is no longer valid once its handle is removed
            // below.
            const CURLcode result = message->data.result;
            char* priv = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &priv);
            Transfer* t = reinterpret_cast<Transfer*>(priv);
            // An HTTP error status such as 404 is not a failure to curl, so it ends as kFinished.
            if (result != CURLE_OK)
            {
                URLError error = ErrorFor(*t, result);
                t->Fail(error.code, std::move(error.description));
            }
            else
            {
                URLLoadEvent event;
                event.kind = URLLoadEvent::Kind::kFinished;
                event.attempt = t->attempt;
                t->sink->Report(std::move(event));
            }
            // Destroys the Transfer, so t must not be used after this.
            Remove(t->id);
        }
    }

    void ExpireIdleTransfers()
    {
        const Clock::time_point now = Clock::now();
        // Ids are collected first, since erasing inside the loop would invalidate its iterator.
        // With a limit of 60, a transfer idle for 60.03 seconds expires and one idle for exactly
        // 60 does not.
        std::vector<uint64_t> expired;
        for (const auto& [id, t] : m_Running)
            if (std::chrono::duration<double>(now - t->lastActivity).count() > t->request.timeoutInterval)
            {
                t->Fail(kURLErrorTimedOut, "The request timed out.");
                expired.push_back(id);
            }
        for (const uint64_t id : expired)
            Remove(id);
    }

    // Guards the queues, m_LastId and m_Quit.
    std::mutex m_Mutex;
    std::vector<std::unique_ptr<Transfer>> m_Starts;
    std::vector<uint64_t> m_Cancels;
    uint64_t m_LastId = 0;
    bool m_Quit = false;

    // The loading thread's own.
    CURLM* m_Multi = nullptr;
    // Holding pointers keeps each Transfer at the address curl was given.
    std::map<uint64_t, std::unique_ptr<Transfer>> m_Running;
    std::thread m_Thread;
};
} // namespace

uint64_t URLLoading::Start(URLRequest request, const URLCredential* credential, uint32_t attempt,
                           std::shared_ptr<URLLoadSink> sink)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->hasCredential = credential != nullptr;
    // Copied, so the caller's credential need only last for this call.
    if (credential != nullptr)
        transfer->credential = *credential;
    transfer->attempt = attempt;
    transfer->sink = std::move(sink);
    return LoadingThread::Shared().Start(std::move(transfer));
}

void URLLoading::Cancel(uint64_t transfer)
{
    LoadingThread::Shared().Cancel(transfer);
}

// The path is read when the loading thread sets a transfer up, so one still waiting in the queue
// gets the new path as well.
void URLLoading::SetCertificateAuthorityFile(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(s_SettingsMutex);
    s_CertificateAuthorityFile = path;
}

std::string URLLoading::GetCertificateAuthorityFile()
{
    const std::lock_guard<std::mutex> lock(s_SettingsMutex);
    return s_CertificateAuthorityFile;
}
} // namespace appkit
