// The shell's web connection over loopback servers, through the table the
// engine calls and the calls it makes back.
#include "Classes/OrvelWWWConnectionDelegate.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Runtime/Platform/iOS/ShellWebConnection.h"
#include "Runtime/Platform/iOS/WebConnectionCalls.h"
#include "Tests/Platform/AppKitLinux/LoopbackServers.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The engine's side: what each connection heard, joined in order.
struct EngineSide
{
    std::vector<std::string> calls;
    std::string headerText;
    std::string body;
    uint32_t lastExpected = 0;
};

void RecordCall(void* connection, std::string call)
{
    static_cast<EngineSide*>(connection)->calls.push_back(std::move(call));
}

constexpr WebConnectionCalls kRecordingCalls{
    [](void* c, int32_t status, uint32_t expected, const char* text)
    {
        static_cast<EngineSide*>(c)->headerText = text != nullptr ? text : "";
        RecordCall(c, "response " + std::to_string(status) + " " + std::to_string(expected));
    },
    [](void* c, int32_t code, const char* message)
    { RecordCall(c, "error " + std::to_string(code) + " " + message); },
    [](void* c, const uint8_t* bytes, uint32_t length, uint32_t expected)
    {
        auto& side = *static_cast<EngineSide*>(c);
        if (side.body.empty())
            RecordCall(c, "data");
        side.body.append(reinterpret_cast<const char*>(bytes), length);
        side.lastExpected = expected;
    },
    [](void* c) { RecordCall(c, "finished"); },
    [](void*, uint32_t) {},
};

std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += (text.empty() ? "" : ", ") + call;
    return text;
}

class OrvelWWWConnectionDelegateThreadedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appkit::RunLoop::Main().Reset();
        SetWebConnectionCalls(kRecordingCalls);
        m_Server.Server().Get("/private",
                              [this](const httplib::Request& request, httplib::Response& response)
                              {
                                  if (request.has_header("Authorization"))
                                      ++m_AuthorizationsSeen;
                                  // "user:secret"
                                  if (request.get_header_value("Authorization") == "Basic dXNlcjpzZWNyZXQ=")
                                      return response.set_content("welcome", "text/plain");
                                  response.status = 401;
                                  response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
                              });
        m_Server.Server().Get("/found", [](const httplib::Request&, httplib::Response& response)
                              { response.set_redirect("/target?from=found", 302); });
        m_Server.Server().Get("/choices",
                              [](const httplib::Request&, httplib::Response& response)
                              {
                                  response.status = 300;
                                  response.set_content("choices", "text/plain");
                              });
        m_Server.Server().Get("/missing",
                              [](const httplib::Request&, httplib::Response& response)
                              {
                                  response.status = 404;
                                  response.set_content("nothing here", "text/plain");
                              });
        const auto echo = [](const httplib::Request& request, httplib::Response& response)
        {
            response.set_header("X-Twice", "1");
            response.set_header("x-twice", "2");
            response.set_content(request.method + " [" + request.get_header_value("Content-Length") + "] " +
                                     request.body,
                                 "text/plain");
        };
        m_Server.Server().Get("/echo", echo);
        m_Server.Server().Post("/echo", echo);
        m_Server.Listen();
    }
    void TearDown() override
    {
        SetWebConnectionCalls({});
        SetWWWConnectionDelegateClassName("OrvelWWWConnectionDelegate");
        SetWWWRequestProviderClassName("OrvelWWWRequestDefaultProvider");
        appkit::RunLoop::Main().Reset();
    }

    // Creates, starts and waits on this thread (the main thread), then destroys.
    void Run(EngineSide& side, const std::string& url, const char* method = "GET",
             const std::string& body = "", const appkit::HTTPHeaderFields* headers = nullptr)
    {
        const ShellWebConnectionFunctions& shell = ShellWebConnectionTable();
        void* connection = shell.create(&side, method, headers, url.c_str());
        ASSERT_NE(connection, nullptr);
        shell.start(connection, reinterpret_cast<const uint8_t*>(body.data()), body.size(), true);
        EXPECT_TRUE(shell.isDone(connection));
        shell.destroy(connection);
    }

    std::string URL(const std::string& path, const std::string& credentials = "") const
    {
        std::string url = m_Server.URL(path);
        return credentials.empty() ? url : url.insert(url.find("//") + 2, credentials + "@");
    }

    LoopbackHTTPServer m_Server;
    std::atomic<int> m_AuthorizationsSeen{0};
    ScopedLogCapture m_Log;
};

TEST_F(OrvelWWWConnectionDelegateThreadedTest, CredentialsLeaveTheURLAndTheQueryStays)
{
    const struct
    {
        const char* url;
        const char* stripped;
        const char* user;
        const char* password;
    } cases[] = {
        {"https://user:pass@example.com:8443/a/b?q=1&r=2#top", "https://example.com:8443/a/b?q=1&r=2#top",
         "user", "pass"},
        {"https://us%40er:p%3Ass@example.com/?x", "https://example.com/?x", "us@er", "p:ss"},
        {"https://onlyuser@example.com/x", "https://example.com/x", "onlyuser", ""},
        {"https://example.com/plain?q", "https://example.com/plain?q", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        const auto delegate = OrvelWWWConnectionDelegate::NewDelegateWithURL(c.url, nullptr);
        ASSERT_NE(delegate, nullptr);
        EXPECT_EQ(delegate->GetURL(), c.stripped);
        EXPECT_EQ(delegate->GetUser(), c.user);
        EXPECT_EQ(delegate->GetPassword(), c.password);
    }
    EXPECT_TRUE(m_Log.console.empty());
    const auto plain = OrvelWWWConnectionDelegate::NewDelegateWithURL("HTTP://example.com/", nullptr);
    EXPECT_NE(plain, nullptr);
    ASSERT_EQ(m_Log.console.size(), 1u);
    EXPECT_EQ(m_Log.console[0].text.rfind("You are using download over http.", 0), 0u);
}

TEST_F(OrvelWWWConnectionDelegateThreadedTest, TheURLsPasswordAnswersTheFirstChallengeOnly)
{
    EngineSide right;
    Run(right, URL("/private", "user:secret"));
    EXPECT_EQ(Joined(right.calls), "response 200 7, data, finished");
    EXPECT_EQ(right.body, "welcome");

    EngineSide wrong;
    Run(wrong, URL("/private", "user:guess"));
    ASSERT_EQ(wrong.calls.size(), 1u);
    EXPECT_EQ(wrong.calls[0].rfind("error -1012 ", 0), 0u) << wrong.calls[0];

    const int seenBefore = m_AuthorizationsSeen.load();
    EngineSide noPassword;
    Run(noPassword, URL("/private", "user:"));
    ASSERT_EQ(noPassword.calls.size(), 1u);
    EXPECT_EQ(noPassword.calls[0].rfind("error -1012 ", 0), 0u) << noPassword.calls[0];
    EXPECT_EQ(m_AuthorizationsSeen.load(), seenBefore);
}

TEST_F(OrvelWWWConnectionDelegateThreadedTest, ResponsesReachTheEngineAsThePlatformTellsThem)
{
    EngineSide redirect;
    Run(redirect, URL("/found"));
    EXPECT_EQ(Joined(redirect.calls), "response 302 0");
    EXPECT_EQ(redirect.headerText.rfind("Status: HTTP/1.1 302 Found\n", 0), 0u) << redirect.headerText;
    EXPECT_NE(redirect.headerText.find("\nLocation: " + URL("/target?from=found") + "\n"), std::string::npos)
        << redirect.headerText;

    EngineSide choices;
    Run(choices, URL("/choices"));
    EXPECT_EQ(Joined(choices.calls), "response 300 0, data, finished");
    EXPECT_EQ(choices.body, "choices");
    EXPECT_EQ(choices.lastExpected, 0u);

    EngineSide missing;
    Run(missing, URL("/missing"));
    EXPECT_EQ(Joined(missing.calls), "error 404 Not Found, response 404 12, data, finished");
    EXPECT_EQ(missing.body, "nothing here");

    EngineSide echoed;
    Run(echoed, URL("/echo"));
    EXPECT_EQ(echoed.body, "GET [] ");
    // A repeated name is one line, as in the platform's header dictionary.
    EXPECT_NE(echoed.headerText.find("\nX-Twice: 1, 2\n"), std::string::npos) << echoed.headerText;
}

TEST_F(OrvelWWWConnectionDelegateThreadedTest, OnlyANonEmptyBodyGoesOutWithItsLength)
{
    const ShellWebConnectionFunctions& shell = ShellWebConnectionTable();
    EngineSide empty;
    void* connection = shell.create(&empty, "GET", nullptr, URL("/echo").c_str());
    const uint8_t byte = 'z';
    shell.start(connection, &byte, 0, true);
    shell.destroy(connection);
    EXPECT_EQ(empty.body, "GET [] ");

    EngineSide posted;
    const appkit::HTTPHeaderFields headers = {{"X-Kind", "test"}};
    Run(posted, URL("/echo"), "POST", "hello", &headers);
    EXPECT_EQ(posted.body, "POST [5] hello");
}

TEST_F(OrvelWWWConnectionDelegateThreadedTest, AWaitOnAnotherThreadEndsWhenTheMainThreadDelivers)
{
    const ShellWebConnectionFunctions& shell = ShellWebConnectionTable();
    EngineSide side;
    void* connection = shell.create(&side, "GET", nullptr, URL("/echo").c_str());
    std::atomic<bool> waited{false};
    std::thread waiter(
        [&]
        {
            shell.start(connection, nullptr, 0, true);
            waited = true;
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!waited && std::chrono::steady_clock::now() < deadline)
    {
        appkit::RunLoop::Main().RunPendingWork();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    waiter.join();
    EXPECT_TRUE(shell.isDone(connection));
    EXPECT_EQ(Joined(side.calls), "response 200 7, data, finished");
    shell.destroy(connection);
}

struct ProjectDelegate : OrvelWWWConnectionDelegate
{
};

TEST_F(OrvelWWWConnectionDelegateThreadedTest, TheNamedClassesAreMadeAndThoseOfTheWrongKindAreNot)
{
    const ShellWebConnectionFunctions& shell = ShellWebConnectionTable();
    EngineSide side;
    RegisterShellClass("ProjectDelegate",
                       []() -> std::unique_ptr<ShellObject> { return std::make_unique<ProjectDelegate>(); });
    SetWWWConnectionDelegateClassName("ProjectDelegate");
    void* project = shell.create(&side, "GET", nullptr, URL("/echo").c_str());
    EXPECT_NE(dynamic_cast<ProjectDelegate*>(static_cast<OrvelWWWConnectionDelegate*>(project)), nullptr);
    shell.destroy(project);
    EXPECT_TRUE(m_Log.Messages(kLogTypeAssert).empty());
    for (const char* name : {"NoSuchClass", "OrvelWWWRequestDefaultProvider"})
    {
        SCOPED_TRACE(name);
        m_Log.entries.clear();
        SetWWWConnectionDelegateClassName(name);
        EXPECT_EQ(shell.create(&side, "GET", nullptr, URL("/echo").c_str()), nullptr);
        EXPECT_EQ(m_Log.Messages(kLogTypeAssert),
                  std::vector<std::string>{"You MUST subclass OrvelWWWConnectionDelegate"});
    }
    SetWWWConnectionDelegateClassName("OrvelWWWConnectionDelegate");
    m_Log.entries.clear();
    SetWWWRequestProviderClassName("OrvelWWWConnectionDelegate");
    void* connection = shell.create(&side, "GET", nullptr, URL("/echo").c_str());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(m_Log.Messages(kLogTypeAssert),
              std::vector<std::string>{"You MUST implement OrvelWWWRequestProvider protocol"});
    // Without a request there is nothing to load: done at once.
    shell.start(connection, nullptr, 0, true);
    EXPECT_TRUE(shell.isDone(connection));
    shell.destroy(connection);
    EXPECT_TRUE(side.calls.empty());
}
} // namespace
