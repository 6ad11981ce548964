/*
 * Runs the engine's web transfers, one delegate object for each, on top of appkit::URLConnection.
 * The table at the end lets the engine create, start, wait for, abort and destroy a transfer
 * through an opaque pointer, and the connection's events return through GetWebConnectionCalls. The
 * delegate and the request provider are made from class names, which must be set before the
 * transfer is created. A stored m_Request marks a transfer as not done; FinishTransfer drops it
 * and wakes the waiters. m_Mutex guards the request, the connection and the condition, which
 * callers and connection callbacks share.
 */
#include "Classes/OrvelWWWConnectionDelegate.h"

#include "Classes/OrvelAppController.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Platform/iOS/ShellWebConnection.h"
#include "Runtime/Platform/iOS/WebConnectionCalls.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr const char* kDefaultDelegateClass = "OrvelWWWConnectionDelegate";
constexpr const char* kDefaultProviderClass = "OrvelWWWRequestDefaultProvider";
// The engine's calls take 32-bit lengths: larger chunks go in pieces.
constexpr size_t kLargestDataCall = size_t(1) << 30;

// Guards both names below, which are read for each new connection and may be replaced at any time.
std::mutex s_ClassNamesMutex;
std::string s_DelegateClassName = kDefaultDelegateClass;
std::string s_ProviderClassName = kDefaultProviderClass;

// The reference is only read once the lock is held, and the copy returned is unaffected by a later
// change of the setting.
std::string ClassName(const std::string& setting)
{
    const std::lock_guard<std::mutex> lock(s_ClassNamesMutex);
    return setting;
}

// Runs before each object is created, so the default names can be found without a separate setup
// step.
void RegisterDefaultClasses()
{
    RegisterDefaultShellClass(kDefaultDelegateClass,
                              []() -> std::unique_ptr<ShellObject>
                              { return std::make_unique<OrvelWWWConnectionDelegate>(); });
    RegisterDefaultShellClass(kDefaultProviderClass,
                              []() -> std::unique_ptr<ShellObject>
                              { return std::make_unique<OrvelWWWRequestDefaultProvider>(); });
}

// Negative values become 0 and large ones stop at the limit: -1 gives 0, and 5000000000 gives
// 4294967295 instead of wrapping.
uint32_t Clamped32(int64_t value)
{
    return uint32_t(std::clamp<int64_t>(value, 0, std::numeric_limits<uint32_t>::max()));
}

bool IsHTTPScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    // "http:" has its colon at index 4 and "https:" at 5; a URL without a colon gives npos and
    // fails as well.
    if (colon != 4)
        return false;
    return appkit::HeaderNamesEqual(url.substr(0, colon), "http");
}

// One line per header name, as the platform's response dictionary has them: the values of a repeated
// name joined by ", ".
appkit::HTTPHeaderFields MergedFields(const appkit::HTTPHeaderFields& fields)
{
    appkit::HTTPHeaderFields merged;
    for (const auto& [name, value] : fields)
    {
        const auto same =
            std::find_if(merged.begin(), merged.end(),
                         [&name](const auto& field) { return appkit::HeaderNamesEqual(field.first, name); });
        // The first occurrence sets the spelling and the place: A: 1, B: 2, A: 3 becomes A: 1, 3
        // and then B: 2.
        if (same == merged.end())
            merged.emplace_back(name, value);
        else
            same->second += ", " + value;
    }
    return merged;
}

// Here and in the helpers below the engine's function is looked up at each call, and an event
// whose function is null is dropped.
void CallOnResponse(void* udata, int32_t status, uint32_t expectedLength, const char* headerText)
{
    if (const auto call = GetWebConnectionCalls().onResponse)
        call(udata, status, expectedLength, headerText);
}

void CallOnError(void* udata, int32_t code, const char* message)
{
    if (const auto call = GetWebConnectionCalls().onError)
        call(udata, code, message);
}

void CallOnData(void* udata, const uint8_t* bytes, size_t length, uint32_t expectedLength)
{
    const auto call = GetWebConnectionCalls().onData;
    // 2.5 GiB goes out as pieces of 1, 1 and 0.5 GiB, each with the same expected length. An empty
    // chunk makes no call.
    for (size_t done = 0; call != nullptr && done < length;)
    {
        const size_t piece = std::min(length - done, kLargestDataCall);
        call(udata, bytes + done, uint32_t(piece), expectedLength);
        done += piece;
    }
}

void CallOnFinished(void* udata)
{
    if (const auto call = GetWebConnectionCalls().onFinished)
        call(udata);
}

void CallOnBytesSent(void* udata, uint32_t total)
{
    if (const auto call = GetWebConnectionCalls().onBytesSent)
        call(udata, total);
}
} // namespace

// Takes effect with the next delegate created; existing ones keep their class.
void SetWWWConnectionDelegateClassName(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(s_ClassNamesMutex);
    s_DelegateClassName = name;
}

void SetWWWRequestProviderClassName(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(s_ClassNamesMutex);
    s_ProviderClassName = name;
}

appkit::URLRequest
OrvelWWWRequestDefaultProvider::AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                          const appkit::HTTPHeaderFields* headers)
{
    // The body stays empty here, since Start copies it in later.
    appkit::URLRequest request;
    request.url = url;
    request.method = method;
    if (headers != nullptr)
        request.headers = *headers;
    return request;
}

std::unique_ptr<OrvelWWWConnectionDelegate>
OrvelWWWConnectionDelegate::NewDelegateWithURL(const std::string& url, void* udata)
{
    RegisterDefaultClasses();
    std::unique_ptr<ShellObject> object = CreateShellObject(ClassName(s_DelegateClassName));
    // The configured name may belong to a class of another kind. `object` still owns the instance
    // at this point, so a failed cast frees it on return.
    auto* delegate = dynamic_cast<OrvelWWWConnectionDelegate*>(object.get());
    if (delegate == nullptr)
    {
        ShellAssertionFailure("You MUST subclass OrvelWWWConnectionDelegate");
        return nullptr;
    }
    // Ownership moves only after the cast has succeeded, which leaves exactly one owner.
    object.release();
    std::unique_ptr<OrvelWWWConnectionDelegate> made(delegate);
    made->InitWithURL(url, udata);
    return made;
}

std::optional<appkit::URLRequest>
OrvelWWWConnectionDelegate::NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                    const appkit::HTTPHeaderFields* headers)
{
    RegisterDefaultClasses();
    // The provider lives for this call only; the request is returned by value and does not depend
    // on it.
    const std::unique_ptr<ShellObject> object = CreateShellObject(ClassName(s_ProviderClassName));
    auto* provider = dynamic_cast<OrvelWWWRequestProvider*>(object.get());
    if (provider == nullptr)
    {
        ShellAssertionFailure("You MUST implement OrvelWWWRequestProvider protocol");
        return std::nullopt;
    }
    return provider->AllocRequestForHTTPMethod(method, url, headers);
}

OrvelWWWConnectionDelegate::~OrvelWWWConnectionDelegate()
{
    // The connection was given this object as its delegate, so it has to be cancelled before the
    // object goes away.
    Cleanup();
}

void OrvelWWWConnectionDelegate::InitWithURL(const std::string& url, void* udata)
{
    m_RetryCount = 0;
    m_URL = url;
    appkit::URLCredential credential;
    std::string stripped = url;
    // Works on a copy, so m_URL keeps the original unless a user name or password was found. One
    // of the two is enough to strip the URL, but answering a challenge later takes both.
    if (appkit::RemoveURLCredentials(stripped, credential) &&
        (!credential.user.empty() || !credential.password.empty()))
    {
        m_URL = stripped;
        m_Credential = credential;
    }
    m_UserData = udata;
    if (IsHTTPScheme(m_URL))
        ConsolePrintf("You are using download over http. Currently orvel adds NSAllowsArbitraryLoads to "
                      "Info.plist to simplify transition, but it will be removed soon. Please consider "
                      "updating to https.\n");
}

// From here until FinishTransfer the delegate counts as not done. Without a request Start returns
// at once.
void OrvelWWWConnectionDelegate::SetRequest(appkit::URLRequest request)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Request = std::move(request);
}

void OrvelWWWConnectionDelegate::Start(const uint8_t* body, size_t length, bool wait)
{
    appkit::URLRequest request;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        // A second Start while a connection is held is ignored, so one request is not sent twice.
        if (!m_Request || m_Connection != nullptr)
            return;
        // The bytes are copied, so the caller's buffer is not needed after Start. An empty body
        // sets neither the body nor Content-Length.
        if (body != nullptr && length != 0)
        {
            m_Request->body.assign(body, body + length);
            m_Request->SetValue("Content-Length", std::to_string(length));
        }
        // A copy is sent, because m_Request must stay in place as the mark that the transfer is
        // running.
        request = *m_Request;
    }
    // Started without holding m_Mutex: the callbacks lock it too, and one arriving during the call
    // would block on it.
    const std::shared_ptr<appkit::URLConnection> connection =
        appkit::URLConnection::Start(std::move(request), this);
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Connection = connection;
    }
    if (wait)
        Wait();
}

bool OrvelWWWConnectionDelegate::IsDone() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return !m_Request.has_value();
}

void OrvelWWWConnectionDelegate::Wait()
{
    // The connection's calls come on the main thread: waiting there, it delivers them itself.
    if (Thread::CurrentThreadIsMainThread())
    {
        // The local pointer keeps the connection alive while it delivers, as DidFinishLoading
        // drops m_Connection in the middle of this wait.
        if (const std::shared_ptr<appkit::URLConnection> connection = GetConnection())
            connection->WaitUntilEnded();
        return;
    }
    std::shared_ptr<Condition> condition;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        // Sharing the condition keeps its mutex and signal alive for this waiter even if the
        // delegate is destroyed meanwhile. It is null once the transfer has finished, and then
        // there is nothing to wait for.
        condition = m_Condition;
    }
    if (condition == nullptr)
        return;
    std::unique_lock<std::mutex> lock(condition->mutex);
    // The predicate covers an end that came before the wait began, and spurious wakeups.
    condition->signal.wait(lock, [&condition] { return condition->ended; });
}

void OrvelWWWConnectionDelegate::Cleanup()
{
    std::shared_ptr<appkit::URLConnection> connection;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        // Taken out under the lock and cancelled outside it, so m_Mutex is free while Cancel runs.
        // A second call finds null and cancels nothing.
        connection = std::move(m_Connection);
    }
    if (connection != nullptr)
        connection->Cancel();
    // A waiter on another thread would otherwise sleep for good.
    FinishTransfer();
}

std::shared_ptr<appkit::URLConnection> OrvelWWWConnectionDelegate::GetConnection() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Connection;
}

// Can be called repeatedly: the first call takes the condition away, so a later one, such as the
// destructor's after a normal end, finds null and returns.
void OrvelWWWConnectionDelegate::FinishTransfer()
{
    std::shared_ptr<Condition> condition;
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Request.reset();
        condition = std::move(m_Condition);
    }
    if (condition == nullptr)
        return;
    {
        // Set under the condition's own mutex; otherwise a waiter could test `ended`, miss the
        // signal and then sleep on.
        const std::lock_guard<std::mutex> lock(condition->mutex);
        condition->ended = true;
    }
    condition->signal.notify_all();
}

void OrvelWWWConnectionDelegate::HandleResponse(const appkit::URLResponse& response)
{
    m_Status = response.statusCode;
    const char* reason = appkit::LocalizedStringForStatusCode(m_Status);
    std::string text = "Status: HTTP/1.1 " + std::to_string(m_Status) + " " + reason + "\n";
    text.reserve(1024);
    for (const auto& [name, value] : MergedFields(response.headers))
        text += name + ": " + value + "\n";
    const bool redirect = m_Status >= 300 && m_Status <= 399;
    // 0 stands for an unknown length: a missing or negative length gives it, and so does any
    // redirect from 300 to 399. The value is kept and goes along with each data call.
    m_EstimatedLength =
        response.expectedContentLength > 0 && !redirect ? Clamped32(response.expectedContentLength) : 0;
    m_DataReceived = 0;
    // An error status does not end the load. The engine hears the error first, then the response,
    // and the body's data may still follow.
    if (m_Status > 399)
        CallOnError(m_UserData, m_Status, reason);
    CallOnResponse(m_UserData, m_Status, m_EstimatedLength, text.c_str());
}

std::optional<appkit::URLRequest>
OrvelWWWConnectionDelegate::WillSendRequest(appkit::URLConnection& connection,
                                            const appkit::URLRequest& request,
                                            const appkit::URLResponse& redirectResponse)
{
    // The engine decides about redirects: it hears the response with the absolute target, and this load ends.
    appkit::URLResponse response = redirectResponse;
    // Without this, MergedFields would join the server's Location and the one added below into a
    // single value with a comma. The change is made to a copy of the response.
    std::erase_if(response.headers,
                  [](const auto& field) { return appkit::HeaderNamesEqual(field.first, "Location"); });
    response.headers.emplace_back("Location", request.url);
    HandleResponse(response);
    FinishTransfer();
    connection.Cancel();
    return std::nullopt;
}

appkit::ChallengeAnswer OrvelWWWConnectionDelegate::DidReceiveAuthenticationChallenge(
    appkit::URLConnection&, const appkit::AuthenticationChallenge& challenge)
{
    // An answer from here takes precedence and does not count as an attempt, as m_RetryCount is
    // left alone.
    if (std::optional<appkit::ChallengeAnswer> own = HandleAuthenticationChallenge(challenge))
        return *own;
    // The URL's credentials answer the first challenge only: a second one means they were refused.
    const bool firstAttempt = m_RetryCount++ == 0;
    if (firstAttempt && !m_Credential.user.empty() && !m_Credential.password.empty())
        return {appkit::ChallengeAnswer::Disposition::kUseCredential, m_Credential};
    return {appkit::ChallengeAnswer::Disposition::kCancel, {}};
}

void OrvelWWWConnectionDelegate::DidReceiveResponse(appkit::URLConnection&,
                                                    const appkit::URLResponse& response)
{
    HandleResponse(response);
}

void OrvelWWWConnectionDelegate::DidReceiveData(appkit::URLConnection& connection, const uint8_t* bytes,
                                                size_t length)
{
    // The chunk is handed over before m_ShouldAbort is tested, so an abort requested during the
    // engine's call ends the load with this same chunk.
    CallOnData(m_UserData, bytes, length, m_EstimatedLength);
    m_DataReceived += int64_t(length);
    if (m_ShouldAbort)
    {
        connection.Cancel();
        FinishTransfer();
    }
}

void OrvelWWWConnectionDelegate::DidSendBodyData(appkit::URLConnection&, int64_t totalBytesWritten, int64_t)
{
    // The total so far, not the size of the last step.
    CallOnBytesSent(m_UserData, Clamped32(totalBytesWritten));
}

void OrvelWWWConnectionDelegate::DidFinishLoading(appkit::URLConnection&)
{
    {
        // The block releases the lock before the calls below: FinishTransfer locks m_Mutex again,
        // and std::mutex cannot be locked twice by one thread. With m_Connection empty, a later
        // Cleanup has nothing to cancel.
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Connection.reset();
    }
    // The engine is told before FinishTransfer marks the transfer done; in the other order a
    // thread polling IsDone could destroy the delegate while this call still needs m_UserData.
    CallOnFinished(m_UserData);
    FinishTransfer();
}

void OrvelWWWConnectionDelegate::DidFailWithError(appkit::URLConnection&, const appkit::URLError& error)
{
    // Shares the engine's error call with HandleResponse, but passes the connection error's code
    // where that one passes an HTTP status. No finished call follows.
    CallOnError(m_UserData, error.code, error.description.c_str());
    FinishTransfer();
}

namespace
{
// The pointer must come from ShellCreateWebConnection, which hands out exactly this type; the cast
// itself checks nothing.
OrvelWWWConnectionDelegate* AsDelegate(void* connection)
{
    return static_cast<OrvelWWWConnectionDelegate*>(connection);
}

void* ShellCreateWebConnection(void* userData, const char* method, const appkit::HTTPHeaderFields* headers,
                               const char* url)
{
    std::unique_ptr<OrvelWWWConnectionDelegate> delegate =
        OrvelWWWConnectionDelegate::NewDelegateWithURL(url != nullptr ? url : "", userData);
    if (delegate == nullptr)
        return nullptr;
    // Uses the delegate's URL, from which any credentials have been removed, not the `url` passed
    // in. If no request can be made, the delegate is still returned: it reports done at once, and
    // starting it does nothing.
    if (std::optional<appkit::URLRequest> request = OrvelWWWConnectionDelegate::NewRequestForHTTPMethod(
            method != nullptr ? method : "GET", delegate->GetURL(), headers))
        delegate->SetRequest(std::move(*request));
    // The caller owns the object from here on and gives it back through ShellDestroyWebConnection.
    return delegate.release();
}

void ShellStartWebConnection(void* connection, const uint8_t* body, size_t length, bool wait)
{
    if (connection != nullptr)
        AsDelegate(connection)->Start(body, length, wait);
}

bool ShellIsWebConnectionDone(void* connection)
{
    // Null counts as done, so polling a connection that could not be created ends at once.
    return connection == nullptr || AsDelegate(connection)->IsDone();
}

void ShellWaitWebConnection(void* connection)
{
    if (connection != nullptr)
        AsDelegate(connection)->Wait();
}

void ShellAbortWebConnection(void* connection)
{
    if (connection != nullptr)
        AsDelegate(connection)->Abort();
}

void ShellDestroyWebConnection(void* connection)
{
    // The destructor cleans up: the connection is cancelled and waiters wake.
    delete AsDelegate(connection);
}
} // namespace

const ShellWebConnectionFunctions& ShellWebConnectionTable()
{
    // Filled by position, so the order must follow the fields of ShellWebConnectionFunctions.
    // Being static, the table outlives the call and the returned reference stays valid.
    static constexpr ShellWebConnectionFunctions kTable{
        &ShellCreateWebConnection, &ShellStartWebConnection, &ShellIsWebConnectionDone,
        &ShellWaitWebConnection,   &ShellAbortWebConnection, &ShellDestroyWebConnection};
    return kTable;
}
