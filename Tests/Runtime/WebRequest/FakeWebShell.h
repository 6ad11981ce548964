/*
 * Stands in for the shell's web connections so that tests can decide each reply without a network.
 * The constructor puts its function table into the shell callbacks; a transfer then creates and
 * starts a FakeRequest through that table. Nothing is answered until the test calls Serve or
 * something waits on the request, and then Answer asks the server function for a FakeReply and
 * reports it through the web connection calls on the same thread. Use one shell at a time, because
 * the table's functions find it through a single static pointer.
 */
#pragma once

#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellWebConnection.h"
#include "Runtime/Platform/iOS/WebConnectionCalls.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/WebRequest/WebConnection.h"
#include "Runtime/WebRequest/iPhoneWWW.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A shell web connection played by the test: each started request is
// answered by the test's server function when the test serves (or a wait
// serves) it, with the shell's order of reports: an error for a status of
// 400 or more, the response, the body pieces (a 3xx with a Location ends
// there, as the shell does not follow), then the end or the failure.
struct FakeReply
{
    // The defaults describe a plain success: status 200, no headers, no body and no failure.
    int32_t status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> pieces;
    // Announced length; -1: the pieces' total. 0: none.
    int64_t contentLength = -1;
    // A connection failure after the pieces: its code and text.
    int32_t failCode = 0;
    std::string failText;
};

// Its address is the connection handle given to the caller, so it must never move. That is why
// requests are held by unique_ptr: the vector may grow while the objects stay put.
struct FakeRequest
{
    void* userData = nullptr;
    std::string method;
    appkit::HTTPHeaderFields headers;
    std::string url;
    std::string body;
    bool started = false;
    bool served = false;
    bool done = false;
    bool aborted = false;
    bool destroyed = false;
};

class FakeWebShell
{
public:
    using Server = std::function<FakeReply(const FakeRequest&)>;

    // Saves the present callbacks and changes only the web connection entry in a copy, so the
    // other callbacks keep working and the destructor can put the saved set back.
    explicit FakeWebShell(Server server) : m_Server(std::move(server))
    {
        s_Current = this;
        m_Saved = GetShellCallbacks();
        ShellCallbacks callbacks = m_Saved;
        callbacks.webConnection = &kFunctions;
        SetShellCallbacks(callbacks);
        SetWWWFactory(&CreateIPhoneWWW);
        InstallWebConnectionCalls();
    }
    // Requests outlive the shell: a transfer released later (a handle's
    // finaliser) still destroys its connection.
    ~FakeWebShell()
    {
        SetShellCallbacks(m_Saved);
        s_Current = nullptr;
        // Kept to the end of the process, finalisers at exit included.
        static auto* s_Retired = new std::vector<std::unique_ptr<FakeRequest>>();
        for (auto& request : m_Requests)
            s_Retired->push_back(std::move(request));
    }
    FakeWebShell(const FakeWebShell&) = delete;
    FakeWebShell& operator=(const FakeWebShell&) = delete;

    // Answers every started request not answered yet.
    void Serve()
    {
        // Goes by index and reads the size again each time, because a callback run by Answer may
        // create requests and make the vector reallocate. Requests added and started that way are
        // answered in the same pass.
        for (size_t i = 0; i < m_Requests.size(); ++i)
            if (m_Requests[i]->started && !m_Requests[i]->served && !m_Requests[i]->destroyed)
                Answer(*m_Requests[i]);
    }

    const std::vector<std::unique_ptr<FakeRequest>>& Requests() const { return m_Requests; }

private:
    void Answer(FakeRequest& request)
    {
        // Set before any outside code runs, so a Wait or Serve made from within a callback does
        // not answer this request again.
        request.served = true;
        FakeReply reply = m_Server(request);
        uint64_t total = 0;
        for (const std::string& piece : reply.pieces)
            total += piece.size();
        bool redirect = reply.status >= 300 && reply.status <= 399;
        // With pieces of 3 and 2 bytes, a contentLength of -1 announces 5 and one of 10 announces
        // 10 although only 5 arrive. Each 3xx status announces 0, with or without a Location.
        uint64_t expected = redirect || reply.contentLength == 0 ? 0
                            : reply.contentLength < 0            ? total
                                                                 : uint64_t(reply.contentLength);
        std::string text =
            "Status: HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\n";
        for (const auto& [name, value] : reply.headers)
            text += name + ": " + value + "\n";
        const WebConnectionCalls& calls = GetWebConnectionCalls();
        // An error status does not end the exchange: a 404 is reported as an error first, then its
        // response, its body and the end still follow.
        if (reply.status > 399)
            calls.onError(request.userData, reply.status, Reason(reply.status));
        calls.onResponse(request.userData, reply.status, uint32_t(expected), text.c_str());
        bool hasLocation = false;
        // The name is compared exactly, so a test has to spell it "Location" for the redirect to
        // stop here.
        for (const auto& header : reply.headers)
            hasLocation |= header.first == "Location";
        // Ends with done set but neither onFinished nor onError called. A 3xx without a Location
        // goes on like any other reply.
        if (redirect && hasLocation)
        {
            request.done = true;
            return;
        }
        for (const std::string& piece : reply.pieces)
        {
            calls.onData(request.userData, reinterpret_cast<const uint8_t*>(piece.data()),
                         uint32_t(piece.size()), uint32_t(expected));
            // The onData callback may have aborted or destroyed the request. No more pieces are
            // sent then, and no end is reported.
            if (request.aborted || request.destroyed)
            {
                request.done = true;
                return;
            }
        }
        if (reply.failCode != 0)
            calls.onError(request.userData, reply.failCode, reply.failText.c_str());
        else
            calls.onFinished(request.userData);
        request.done = true;
    }

    static const char* Reason(int32_t status)
    {
        switch (status)
        {
        case 200:
            return "no error";
        case 301:
            return "moved permanently";
        case 302:
            return "found";
        case 303:
            return "see other";
        case 307:
            return "temporarily redirected";
        case 308:
            return "permanent redirect";
        case 404:
            return "not found";
        case 500:
            return "internal server error";
        }
        return "unknown";
    }

    // Hands out a bare pointer while m_Requests keeps ownership. Null headers are accepted, but
    // method and url go straight into strings and must not be null.
    static void* Create(void* userData, const char* method, const appkit::HTTPHeaderFields* headers,
                        const char* url)
    {
        auto request = std::make_unique<FakeRequest>();
        request->userData = userData;
        request->method = method;
        if (headers != nullptr)
            request->headers = *headers;
        request->url = url;
        s_Current->m_Requests.push_back(std::move(request));
        return s_Current->m_Requests.back().get();
    }
    static void Start(void* connection, const uint8_t* body, size_t length, bool wait)
    {
        auto* request = static_cast<FakeRequest*>(connection);
        // The body is copied because the server function may look at it long after this call has
        // returned.
        if (body != nullptr && length != 0)
            request->body.assign(reinterpret_cast<const char*>(body), length);
        request->started = true;
        if (wait)
            Wait(connection);
    }
    static bool IsDone(void* connection) { return static_cast<FakeRequest*>(connection)->done; }
    static void Wait(void* connection)
    {
        auto* request = static_cast<FakeRequest*>(connection);
        // Answers on the spot, so all reports have been made when the wait returns. Once the shell
        // is gone there is nobody to ask, and the request stays unanswered.
        if (!request->served && s_Current != nullptr)
            s_Current->Answer(*request);
    }
    // Only sets a flag, which Answer looks at after each piece.
    static void Abort(void* connection) { static_cast<FakeRequest*>(connection)->aborted = true; }
    // Frees nothing: the object stays with its owner, so tests can still inspect it, and Serve
    // passes over it from now on.
    static void Destroy(void* connection)
    {
        auto* request = static_cast<FakeRequest*>(connection);
        request->destroyed = true;
        request->done = true;
    }

    // The entries are matched by position. Wait, Abort and Destroy have the same signature, so
    // swapping them would still compile.
    static constexpr ShellWebConnectionFunctions kFunctions{&Create, &Start, &IsDone,
                                                            &Wait,   &Abort, &Destroy};
    static inline FakeWebShell* s_Current = nullptr;

    Server m_Server;
    ShellCallbacks m_Saved;
    std::vector<std::unique_ptr<FakeRequest>> m_Requests;
};
