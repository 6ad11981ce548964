// Engine transfers (WWW::Create) over the shell's web connection against
// servers on 127.0.0.1: what the server saw, redirects followed or refused,
// and servers that misbehave.
#include "Classes/OrvelWWWConnectionDelegate.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/URLLoading.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/WebRequest/WebRequestRegistration.h"
#include "Tests/Platform/AppKitLinux/LoopbackServers.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
// What the server saw of the last request.
struct Seen
{
    std::mutex mutex;
    std::string method;
    std::string contentLength;
    size_t headersNamedA = 0;
    std::string valueOfA;
    std::string body;
    std::string authorization;
    std::vector<std::string> paths;
};

class WebTransferLoopbackThreadedTest : public testing::Test
{
protected:
    void SetUp() override
    {
        appkit::RunLoop::Main().Reset();
        m_Saved = GetShellCallbacks();
        ShellCallbacks callbacks = m_Saved;
        callbacks.webConnection = &ShellWebConnectionTable();
        SetShellCallbacks(callbacks);
        RegisterWebRequestSubsystem();
        const auto record = [this](const httplib::Request& request, httplib::Response& response)
        {
            std::lock_guard<std::mutex> lock(m_Seen.mutex);
            m_Seen.method = request.method;
            m_Seen.contentLength = request.get_header_value("Content-Length");
            m_Seen.headersNamedA = request.get_header_value_count("A");
            m_Seen.valueOfA = request.get_header_value("A");
            m_Seen.body = request.body;
            m_Seen.authorization = request.get_header_value("Authorization");
            m_Seen.paths.push_back(request.path);
            response.set_content("ok", "text/plain");
        };
        httplib::Server& server = m_Server.Server();
        server.Get("/echo", record);
        server.Post("/echo", record);
        server.Get("/r302",
                   [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/echo", 302); });
        server.Post("/r303",
                    [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/echo", 303); });
        server.Get("/a", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/b", 302); });
        server.Get("/b", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/a", 302); });
        server.Get("/file", [](const httplib::Request&, httplib::Response& r)
                   { r.set_redirect("file:///etc/passwd", 302); });
        m_Server.Listen();
    }
    void TearDown() override
    {
        SetShellCallbacks(m_Saved);
        appkit::RunLoop::Main().Reset();
    }

    // A transfer run to its end on this (the main) thread.
    static WWW* Fetch(const std::string& url, const std::string& body = std::string(),
                      const StringMap& headers = StringMap())
    {
        WWW* www = WWW::Create(url.c_str(), body.empty() ? nullptr : body.data(),
                               body.empty() ? -1 : int64_t(body.size()), headers, false, Hash128(), 0);
        if (www != nullptr)
            www->BlockUntilDone();
        return www;
    }

    ShellCallbacks m_Saved;
    LoopbackHTTPServer m_Server;
    Seen m_Seen;
};

struct Released
{
    WWW* www;
    ~Released()
    {
        if (www != nullptr)
            www->Release();
    }
    WWW* operator->() const { return www; }
};
} // namespace

TEST_F(WebTransferLoopbackThreadedTest, TheServerSeesTheMethodBodyAndHeaders)
{
    StringMap headers;
    headers[String("A")] = "1";
    headers[String("a")] = "2";
    // The server refuses form bodies past 8 KiB, curl's type for a POST without one.
    headers[String("Content-Type")] = "application/octet-stream";
    struct Case
    {
        std::string body;
        const char* method;
        const char* contentLength;
    } cases[] = {{"", "GET", ""}, {"x", "POST", "1"}, {std::string(3 << 20, 'p'), "POST", "3145728"}};
    for (const Case& c : cases)
    {
        Released www{Fetch(m_Server.URL("/echo"), c.body, headers)};
        ASSERT_NE(www.www, nullptr);
        EXPECT_TRUE(www->IsDone());
        EXPECT_TRUE(www->HasDownloadedData());
        EXPECT_EQ(www->GetError(), nullptr) << www->GetError();
        std::lock_guard<std::mutex> lock(m_Seen.mutex);
        EXPECT_EQ(m_Seen.method, c.method);
        EXPECT_EQ(m_Seen.contentLength, c.contentLength);
        EXPECT_EQ(m_Seen.headersNamedA, 1u);
        EXPECT_EQ(m_Seen.valueOfA, "1");
        EXPECT_EQ(m_Seen.body.size(), c.body.size());
        EXPECT_TRUE(m_Seen.body == c.body);
    }
}

TEST_F(WebTransferLoopbackThreadedTest, RedirectsAreFollowedOrRefused)
{
    {
        Released www{Fetch(m_Server.URL("/r302"))};
        EXPECT_EQ(www->GetError(), nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()), "ok");
    }
    {
        Released www{Fetch(m_Server.URL("/r303"), "data")};
        EXPECT_EQ(www->GetError(), nullptr);
        std::lock_guard<std::mutex> lock(m_Seen.mutex);
        EXPECT_EQ(m_Seen.method, "GET") << "a 303 goes on as GET";
        EXPECT_EQ(m_Seen.body, "");
    }
    struct Case
    {
        const char* path;
        const char* error;
    } refused[] = {{"/a", "Too many redirects"}, {"/file", "file:///etc/passwd"}};
    for (const Case& c : refused)
    {
        Released www{Fetch(m_Server.URL(c.path))};
        EXPECT_TRUE(www->IsDone()) << c.path;
        EXPECT_FALSE(www->HasDownloadedData()) << c.path;
        ASSERT_NE(www->GetError(), nullptr) << c.path;
        EXPECT_NE(std::string(www->GetError()).find(c.error), std::string::npos) << www->GetError();
    }
}

TEST_F(WebTransferLoopbackThreadedTest, CredentialsFollowARedirectOnlyWithinTheirSite)
{
    LoopbackHTTPServer other;
    std::mutex mutex;
    std::string otherSaw = "none";
    other.Server().Get("/echo",
                       [&](const httplib::Request& request, httplib::Response& response)
                       {
                           std::lock_guard<std::mutex> lock(mutex);
                           otherSaw = request.get_header_value("Authorization") +
                                      request.get_header_value("Cookie") + request.get_header_value("A");
                           response.set_content("ok", "text/plain");
                       });
    other.Listen();
    const std::string away = other.URL("/echo");
    m_Server.Server().Get("/away", [away](const httplib::Request&, httplib::Response& r)
                          { r.set_redirect(away, 302); });
    StringMap headers;
    headers[String("Authorization")] = "Bearer secret";
    headers[String("Cookie")] = "session=1";
    headers[String("A")] = "1";
    {
        Released www{Fetch(m_Server.URL("/r302"), std::string(), headers)};
        EXPECT_EQ(www->GetError(), nullptr);
        std::lock_guard<std::mutex> lock(m_Seen.mutex);
        EXPECT_EQ(m_Seen.authorization, "Bearer secret") << "the same site keeps them";
    }
    Released www{Fetch(m_Server.URL("/away"), std::string(), headers)};
    EXPECT_EQ(www->GetError(), nullptr);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(otherSaw, "1") << "another port is another site: only the plain header goes on";
}

TEST_F(WebTransferLoopbackThreadedTest, HttpsToHttpIsRefused)
{
    TestCertificate certificate;
    LoopbackHTTPServer secure(certificate.Certificate(), certificate.Key());
    const std::string plain = m_Server.URL("/echo");
    secure.Server().Get("/down", [plain](const httplib::Request&, httplib::Response& r)
                        { r.set_redirect(plain, 302); });
    secure.Listen();
    // A path of its own each time: the loading layer keeps a CA file's certificates once read.
    static int s_Run = 0;
    const std::string pem = testing::TempDir() + "web-transfer-loopback-" + std::to_string(getpid()) + "-" +
                            std::to_string(++s_Run) + ".pem";
    certificate.WritePEM(pem);
    appkit::URLLoading::SetCertificateAuthorityFile(pem);
    Released www{Fetch(secure.URL("/down"))};
    appkit::URLLoading::SetCertificateAuthorityFile("");
    std::remove(pem.c_str());
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_NE(std::string(www->GetError()).find(plain), std::string::npos) << www->GetError();
    EXPECT_FALSE(www->HasDownloadedData());
    std::lock_guard<std::mutex> lock(m_Seen.mutex);
    EXPECT_TRUE(m_Seen.paths.empty()) << "the plain server was never asked";
}

TEST_F(WebTransferLoopbackThreadedTest, AnUntrustedCertificateWarnsOfItsVerification)
{
    TestCertificate certificate;
    LoopbackHTTPServer secure(certificate.Certificate(), certificate.Key());
    secure.Server().Get("/png", [](const httplib::Request&, httplib::Response& r)
                        { r.set_content("never sent", "image/png"); });
    secure.Listen();
    ScopedLogCapture log;
    Released www{Fetch(secure.URL("/png"))};
    EXPECT_FALSE(www->HasDownloadedData());
    const std::vector<std::string> warnings = log.Messages(kLogTypeWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find("Web transfer of " + secure.URL("/png") + " failed: "), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("certificate failed verification"), std::string::npos) << warnings[0];
    EXPECT_TRUE(log.Messages(kLogTypeError).empty());
}

TEST_F(WebTransferLoopbackThreadedTest, HostileServersEndInAnErrorWithoutData)
{
    struct Case
    {
        const char* name;
        std::vector<ScriptedServer::Step> steps;
    } cases[] = {
        {"short body", {{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789"}}},
        {"cut chunk", {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n01234"}}},
        {"no status line", {{"hello\r\n\r\n"}}},
        {"closed before answering", {}},
        {"4 GiB announced", {{"HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n0123456789"}}},
    };
    for (const Case& c : cases)
    {
        ScriptedServer server(c.steps);
        Released www{Fetch(server.URL("/x"))};
        server.Join();
        ASSERT_NE(www.www, nullptr);
        EXPECT_TRUE(www->IsDone()) << c.name;
        EXPECT_FALSE(www->HasDownloadedData()) << c.name;
        EXPECT_NE(www->GetError(), nullptr) << c.name;
    }
}

TEST_F(WebTransferLoopbackThreadedTest, DisposingASlowTransferClosesItAtOnce)
{
    std::vector<ScriptedServer::Step> steps = {{"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n"}};
    for (int i = 0; i < 40; ++i)
        steps.push_back({"x", 300});
    ScriptedServer server(steps);
    WWW* www = WWW::Create(server.URL("/slow").c_str(), nullptr, -1, StringMap(), false, Hash128(), 0);
    ASSERT_NE(www, nullptr);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(700))
    {
        appkit::RunLoop::Main().RunPendingWork();
        EXPECT_FALSE(www->IsDone()) << "frames go on while bytes trickle in";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(www->GetSize(), 0u);
    const auto disposed = std::chrono::steady_clock::now();
    www->Cancel();
    EXPECT_TRUE(www->IsDone());
    www->Release();
    server.Join();
    ASSERT_TRUE(server.clientClosedFirst);
    EXPECT_LT(std::chrono::duration<double>(server.clientClosedAt - disposed).count(), 0.5);
}
