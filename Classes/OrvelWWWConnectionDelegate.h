#pragma once

#include "Classes/ShellClassRegistry.h"
#include "Platform/AppKitLinux/URLConnection.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct ShellWebConnectionFunctions;

// Makes the request of a web connection; a project may name its own class
// (SetWWWRequestProviderClassName), which must implement this.
class OrvelWWWRequestProvider
{
public:
    virtual ~OrvelWWWRequestProvider() = default;
    virtual appkit::URLRequest AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                         const appkit::HTTPHeaderFields* headers) = 0;
};

// The default provider: the URL, the method and the header fields; everything
// else as the URL-loading layer's defaults (a 60 s time-out).
class OrvelWWWRequestDefaultProvider : public ShellObject, public OrvelWWWRequestProvider
{
public:
    appkit::URLRequest AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                 const appkit::HTTPHeaderFields* headers) override;
};

// One engine web transfer's connection: it loads the request over the
// URL-loading layer and reports to the engine's calls (WebConnectionCalls.h)
// on the main thread. It never follows a redirect: the engine hears the 3xx
// response with "Location" made absolute, and the connection ends. A URL's
// user and password are taken out of it and answer the server's first
// password challenge. A project may name a subclass of its own
// (SetWWWConnectionDelegateClassName).
class OrvelWWWConnectionDelegate : public ShellObject, private appkit::URLConnectionDelegate
{
public:
    // The class named by the class-name setting, initialised for the URL; null
    // (with the assertion logged) when that class is no OrvelWWWConnectionDelegate.
    static std::unique_ptr<OrvelWWWConnectionDelegate> NewDelegateWithURL(const std::string& url,
                                                                          void* udata);
    // By the provider class named by its setting; none (with the assertion
    // logged) when that class is no OrvelWWWRequestProvider.
    static std::optional<appkit::URLRequest> NewRequestForHTTPMethod(const std::string& method,
                                                                     const std::string& url,
                                                                     const appkit::HTTPHeaderFields* headers);

    OrvelWWWConnectionDelegate() = default;
    ~OrvelWWWConnectionDelegate() override;

    virtual void InitWithURL(const std::string& url, void* udata);

    const std::string& GetURL() const { return m_URL; }
    const std::string& GetUser() const { return m_Credential.user; }
    const std::string& GetPassword() const { return m_Credential.password; }
    void* GetUserData() const { return m_UserData; }
    void SetRequest(appkit::URLRequest request);

    // The shell functions of ShellWebConnection.h, for this connection.
    void Start(const uint8_t* body, size_t length, bool wait);
    bool IsDone() const;
    void Wait();
    void Abort() { m_ShouldAbort = true; }
    // Cancels the connection and wakes any waiter.
    void Cleanup();

protected:
    // A subclass's own answer to a password challenge; none: the base's.
    virtual std::optional<appkit::ChallengeAnswer>
    HandleAuthenticationChallenge(const appkit::AuthenticationChallenge& /*challenge*/)
    {
        return std::nullopt;
    }

private:
    // Set once the transfer has ended; waiters on any thread sleep on it.
    struct Condition
    {
        std::mutex mutex;
        std::condition_variable signal;
        bool ended = false;
    };

    std::optional<appkit::URLRequest> WillSendRequest(appkit::URLConnection& connection,
                                                      const appkit::URLRequest& request,
                                                      const appkit::URLResponse& redirectResponse) override;
    appkit::ChallengeAnswer
    DidReceiveAuthenticationChallenge(appkit::URLConnection& connection,
                                      const appkit::AuthenticationChallenge& challenge) override;
    void DidReceiveResponse(appkit::URLConnection& connection, const appkit::URLResponse& response) override;
    void DidReceiveData(appkit::URLConnection& connection, const uint8_t* bytes, size_t length) override;
    void DidSendBodyData(appkit::URLConnection& connection, int64_t totalBytesWritten,
                         int64_t totalBytesExpectedToWrite) override;
    void DidFinishLoading(appkit::URLConnection& connection) override;
    void DidFailWithError(appkit::URLConnection& connection, const appkit::URLError& error) override;

    void HandleResponse(const appkit::URLResponse& response);
    // The request and the condition go; waiters wake.
    void FinishTransfer();
    std::shared_ptr<appkit::URLConnection> GetConnection() const;

    std::string m_URL;
    appkit::URLCredential m_Credential;
    void* m_UserData = nullptr;
    std::atomic<bool> m_ShouldAbort{false};

    // Guards the request, the connection and the condition, which the
    // creating thread and the main thread share.
    mutable std::mutex m_Mutex;
    std::optional<appkit::URLRequest> m_Request;
    std::shared_ptr<appkit::URLConnection> m_Connection;
    std::shared_ptr<Condition> m_Condition = std::make_shared<Condition>();

    // Main thread only.
    int32_t m_Status = 0;
    uint32_t m_EstimatedLength = 0;
    int64_t m_DataReceived = 0;
    int32_t m_RetryCount = 0;
};

// The class-name settings the factories read ("OrvelWWWConnectionDelegate",
// "OrvelWWWRequestDefaultProvider" until set).
void SetWWWConnectionDelegateClassName(const std::string& name);
void SetWWWRequestProviderClassName(const std::string& name);

// The shell's web connection functions over OrvelWWWConnectionDelegate, as
// the application controller installs them (tests install them alone).
const ShellWebConnectionFunctions& ShellWebConnectionTable();
