#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Platform/iOS/ShellWebConnection.h"

#include <cstdint>

class DownloadHandler;
class StatusHelper;
class UploadHandler;
class WebHeaderMap;

// Where a connection writes the response status and headers of its owner.
struct WebResponseTarget
{
    StatusHelper* status = nullptr;
    WebHeaderMap* headers = nullptr;
};

// The engine side of one request over a shell web connection: sends the
// request, fills the handlers and the response target from the shell's calls
// (main thread), and follows redirects (301, 302, 303, 307, 308) itself, up
// to 10 hops, to http or https only and never from https to http; a 303, and
// a 301 or 302 after a POST, go on as GET without the body. A status of 400
// or more gives the error "code reason"; a connection failure or a refusal
// also logs one warning naming the URL (without credentials) and the error.
// It has ended once the shell's
// connection ended and no redirect is left to follow; a body that never
// completed (failure, refused redirect, abort) leaves the download handler
// incomplete. May be started on any thread.
class WebConnection
{
public:
    enum Method : int32_t
    {
        kGet,
        kPost,
        kPut,
        kHead,
        kCustom,
    };
    static constexpr int32_t kMaxRedirects = 10;

    WebConnection() = default;
    // Cancels and frees a connection still running, without waiting.
    ~WebConnection();
    WebConnection(const WebConnection&) = delete;
    WebConnection& operator=(const WebConnection&) = delete;

    // False when nothing was sent: an aborted connection, an unreadable body,
    // a header name or value with a line break or NUL (the error names it),
    // or no shell connection. The handlers are not owned: they must outlive
    // the connection. completeBody: finishing completes the download handler.
    bool Start(const char* url, bool completeBody, Method method, const char* customMethod,
               const WebHeaderMap* headers, UploadHandler* upload, DownloadHandler* download,
               WebResponseTarget* target, bool wait);
    // Later data is dropped; the shell cancels the connection.
    void Abort();
    // Cancels and frees the shell's connection now, without waiting: no
    // report arrives afterwards, so the handlers may go.
    void Close();
    bool IsAborted() const { return m_Aborted; }
    // Follows a redirect whose hop has ended.
    bool HasEnded();
    // Returns once ended (following redirects meanwhile).
    void WaitUntilEnded();
    const String& GetError() const { return m_Error; }

    // The shell's reports, through the entry points below.
    void OnResponse(int32_t status, uint64_t expectedLength, const char* headerText);
    void OnError(int32_t code, const char* message);
    void OnData(const uint8_t* bytes, size_t length, uint64_t expectedLength);
    void OnFinished();
    void OnBytesSent(uint64_t totalSent);

private:
    bool StartHop();
    void FollowRedirect(int32_t status, const String& location);
    void Refuse(const String& error);
    void WarnFailed() const;

    UploadHandler* m_Upload = nullptr;
    DownloadHandler* m_Download = nullptr;
    WebResponseTarget* m_Target = nullptr;
    String m_Error;
    // The shell's connection and the table it came from.
    const ShellWebConnectionFunctions* m_Shell = nullptr;
    void* m_Delegate = nullptr;
    bool m_Aborted = false;
    bool m_CompletePending = false;
    // The current hop's request, kept for the redirects.
    String m_URL;
    String m_Method;
    appkit::HTTPHeaderFields m_Headers;
    dynamic_array<uint8_t> m_Body = dynamic_array<uint8_t>(kMemWebRequest);
    // A redirect waiting for its hop to end, and the hops so far.
    String m_Redirect;
    int32_t m_Redirects = 0;
    // A redirect was refused: this hop's body is no result.
    bool m_Refused = false;
};

// The shell's reports on a connection (WebConnectionCalls.h), the user data
// being the WebConnection; main thread.
void WebConnectionOnResponse(void* connection, int32_t status, uint32_t expectedLength,
                             const char* headerText);
void WebConnectionOnError(void* connection, int32_t code, const char* message);
void WebConnectionOnData(void* connection, const uint8_t* bytes, uint32_t length, uint32_t expectedLength);
void WebConnectionOnFinished(void* connection);
void WebConnectionOnBytesSent(void* connection, uint32_t totalBytesWritten);

// Installs the five entry points as the shell's WebConnectionCalls.
void InstallWebConnectionCalls();
