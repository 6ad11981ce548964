// The URL-loading layer against loopback servers: cpp-httplib in process for
// well-behaved answers, a scripted socket server for hostile ones.
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/URLConnection.h"
#include "Tests/Platform/AppKitLinux/LoopbackServers.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace appkit;
using Clock = std::chrono::steady_clock;

// What a delegate heard, in order; body bytes are gathered, not listed.
struct Recorder : URLConnectionDelegate
{
    std::vector<std::string> calls;
    std::optional<URLResponse> response;
    std::string body;
    std::optional<URLError> error;
    // Overwritten with the running total at each report, so it ends as the last total and not as a
    // sum of reports.
    int64_t bytesSent = 0;
    bool followRedirects = true;
    // Used up from the front, one for each challenge; once it is empty, a default-constructed
    // answer is given.
    std::vector<ChallengeAnswer> answers;
    // Runs after the bytes are added to body, so a callback that cancels still leaves the piece
    // that triggered it on record.
    std::function<void(URLConnection&)> onData;

    std::optional<URLRequest> WillSendRequest(URLConnection&, const URLRequest& request,
                                              const URLResponse& redirect) override
    {
        calls.push_back("redirect " + std::to_string(redirect.statusCode) + " " + request.method + " " +
                        request.url);
        // An empty optional declines the redirect; the 3xx answer is then delivered as the load's
        // own response.
        return followRedirects ? std::optional<URLRequest>(request) : std::nullopt;
    }
    ChallengeAnswer DidReceiveAuthenticationChallenge(URLConnection&,
                                                      const AuthenticationChallenge& challenge) override
    {
        calls.push_back("challenge " + challenge.scheme + " " +
                        std::to_string(challenge.previousFailureCount));
        ChallengeAnswer answer;
        if (!answers.empty())
        {
            answer = answers.front();
            answers.erase(answers.begin());
        }
        return answer;
    }
    void DidReceiveResponse(URLConnection&, const URLResponse& r) override
    {
        calls.push_back("response " + std::to_string(r.statusCode));
        response = r;
    }
    void DidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) override
    {
        body.append(reinterpret_cast<const char*>(bytes), length);
        if (onData)
            onData(connection);
    }
    void DidSendBodyData(URLConnection&, int64_t total, int64_t) override { bytesSent = total; }
    void DidFinishLoading(URLConnection&) override { calls.push_back("finish"); }
    void DidFailWithError(URLConnection&, const URLError& e) override
    {
        calls.push_back("fail " + std::to_string(e.code));
        error = e;
    }
};

URLRequest Request(const std::string& url, double timeout = 10.0)
{
    URLRequest request;
    request.url = url;
    request.timeoutInterval = timeout;
    return request;
}

// The test's thread stands for the main thread: the connection's own wait delivers its calls.
void Load(URLRequest request, Recorder& recorder)
{
    // The returned shared pointer lives to the end of this statement and so keeps the connection
    // alive through the wait. The recorder is passed by address and has to outlive the load.
    URLConnection::Start(std::move(request), &recorder)->WaitUntilEnded();
}

std::string Headers(size_t bytes)
{
    std::string text = "HTTP/1.1 200 OK\r\n";
    // Stops at the first field that reaches the wanted size, so the result is never shorter than
    // asked and may run over by about one field. The blank line added afterwards closes the header
    // block.
    for (int i = 0; text.size() < bytes; ++i)
        text += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'f') + "\r\n";
    return text + "\r\n";
}

class URLConnectionThreadedTest : public ::testing::Test
{
protected:
    // No turn of another test's runs here, and the turns queued for this test's connections go.
    void SetUp() override { RunLoop::Main().Reset(); }
    void TearDown() override { RunLoop::Main().Reset(); }
};

struct HostileCase
{
    const char* name;
    // Each step is a text to send and, where given, a pause in milliseconds. An empty list makes
    // the server close without answering.
    std::vector<ScriptedServer::Step> steps;
    double timeout;
    int32_t code;
    const char* description; // a part of it
    const char* calls;       // what the delegate heard, joined by ", "
};

std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += (text.empty() ? "" : ", ") + call;
    return text;
}

TEST_F(URLConnectionThreadedTest, HostileServersEndInOneFailure)
{
    // The codes split by how far the answer got: a valid header block yields "response 200" before
    // the failure, anything earlier yields the failure alone. In the cut chunk, the size 10 is
    // hexadecimal, so 16 bytes are promised and 3 arrive. The 300 KiB of headers exceed the limit
    // of 256 KiB named in the error.
    const HostileCase cases[] = {
        {"declares 1000 bytes, sends 10",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789"}},
         10.0,
         kURLErrorNetworkConnectionLost,
         "connection was lost",
         "response 200, fail -1005"},
        {"declares 4 GiB, sends 10",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n0123456789"}},
         10.0,
         kURLErrorNetworkConnectionLost,
         "connection was lost",
         "response 200, fail -1005"},
        {"cuts a chunk",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc"}},
         10.0,
         kURLErrorNetworkConnectionLost,
         "connection was lost",
         "response 200, fail -1005"},
        {"answers without a status line",
         {{"hello there\r\n\r\n"}},
         10.0,
         kURLErrorBadServerResponse,
         "understood",
         "fail -1011"},
        {"closes before answering",
         {},
         10.0,
         kURLErrorNetworkConnectionLost,
         "connection was lost",
         "fail -1005"},
        {"sends 300 KiB of headers",
         {{Headers(300 * 1024)}},
         10.0,
         kURLErrorDataLengthExceedsMaximum,
         "256 KiB",
         "fail -1103"},
        {"is silent for 2 s, idle 1 s",
         {{"", 2000}},
         1.0,
         kURLErrorTimedOut,
         "The request timed out.",
         "fail -1001"},
    };
    for (const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedServer server(c.steps);
        Recorder recorder;
        const Clock::time_point start = Clock::now();
        Load(Request(server.URL("/file"), c.timeout), recorder);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The server's thread has to be finished before its visited flag is read here.
        server.Join();
        EXPECT_TRUE(server.visited);
        // Equality of the whole transcript also proves that no second failure and no "finish"
        // followed.
        EXPECT_EQ(Joined(recorder.calls), c.calls);
        // An ASSERT leaves the test at once, which keeps the lines below from dereferencing an
        // empty optional.
        ASSERT_TRUE(recorder.error.has_value());
        EXPECT_EQ(recorder.error->code, c.code);
        EXPECT_NE(recorder.error->description.find(c.description), std::string::npos)
            << recorder.error->description;
        if (c.code == kURLErrorTimedOut)
        {
            EXPECT_EQ(recorder.error->description, "The request timed out.");
            // The idle limit is 1 s and the server stays silent for 2 s, so an end before 1.9 s
            // comes from the client's timer and not from the server closing.
            EXPECT_GE(seconds, 0.9);
            EXPECT_LT(seconds, 1.9);
        }
    }
}

TEST_F(URLConnectionThreadedTest, DeclaredLengthReachesTheResponseWhole)
{
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n0123456789"}});
    Recorder recorder;
    Load(Request(server.URL()), recorder);
    ASSERT_TRUE(recorder.response.has_value());
    // 4294967296 is 2 to the power 32: a length squeezed through 32 bits would come out as 0. The
    // ten bytes that did arrive are handed on although the body is incomplete.
    EXPECT_EQ(recorder.response->expectedContentLength, int64_t(4294967296));
    EXPECT_EQ(recorder.body, "0123456789");
}

TEST_F(URLConnectionThreadedTest, OnlyHTTPAndHTTPSGoOut)
{
    // curl can speak file, ftp and dict itself, so the refusal has to come from a restriction on
    // schemes. A text that is no URL gets a different code from a URL with a refused scheme.
    const struct
    {
        const char* url;
        int32_t code;
    } cases[] = {
        {"file:///etc/hostname", kURLErrorUnsupportedURL},
        {"ftp://127.0.0.1/file", kURLErrorUnsupportedURL},
        {"dict://127.0.0.1/word", kURLErrorUnsupportedURL},
        {"not a URL", kURLErrorBadURL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        Recorder recorder;
        Load(Request(c.url), recorder);
        EXPECT_EQ(Joined(recorder.calls), "fail " + std::to_string(c.code));
    }
}

TEST_F(URLConnectionThreadedTest, LineBreaksInHeaderFieldsAreRefusedBeforeSending)
{
    LoopbackHTTPServer server;
    // Atomic because the handler counts on a server thread while the test reads on its own.
    std::atomic<int> requests{0};
    server.Server().Get("/.*",
                        [&requests](const httplib::Request&, httplib::Response& response)
                        {
                            ++requests;
                            response.set_content("seen", "text/plain");
                        });
    server.Listen();
    // The NUL case passes its length of 3, since a plain literal would end at the "a". The last
    // case has the break in the name, which the error must show escaped, as a backslash and an r.
    const struct
    {
        std::string name;
        std::string value;
        const char* shown;
    } cases[] = {
        {"X-Split", "1\r\nX-Injected: 2", "X-Split"},
        {"X-Feed", "a\nb", "X-Feed"},
        {"X-Nul", std::string("a\0b", 3), "X-Nul"},
        {"X-Bad\rName", "1", "X-Bad\\rName"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        URLRequest request = Request(server.URL("/page"));
        // The bad field comes second, so checking just the first one would let it through.
        request.headers = {{"A", "1"}, {c.name, c.value}};
        Recorder recorder;
        Load(std::move(request), recorder);
        EXPECT_EQ(Joined(recorder.calls), "fail -1");
        ASSERT_TRUE(recorder.error.has_value());
        EXPECT_NE(recorder.error->description.find(std::string("\"") + c.shown + "\""), std::string::npos)
            << recorder.error->description;
    }
    EXPECT_EQ(requests.load(), 0);
    // A plain request to the same server succeeds, which shows that the count of 0 above came from
    // refusals and not from an unreachable server.
    Recorder clean;
    Load(Request(server.URL("/page")), clean);
    EXPECT_EQ(clean.body, "seen");
}

TEST_F(URLConnectionThreadedTest, BodiesAndHeadersReachTheServerAsGiven)
{
    LoopbackHTTPServer server;
    // Answers with what arrived: method, Content-Length, value and count of header A, body size
    // and the body's first byte. The count exposes a header sent twice, which the value alone
    // would hide.
    const auto echo = [](const httplib::Request& request, httplib::Response& response)
    {
        response.set_content(request.method + " " + request.get_header_value("Content-Length") +
                                 " A=" + request.get_header_value("A") + " " +
                                 std::to_string(request.get_header_value_count("A")) + " " +
                                 std::to_string(request.body.size()) + " " +
                                 (request.body.empty() ? "" : request.body.substr(0, 1)),
                             "text/plain");
    };
    server.Server().Get("/echo", echo);
    server.Server().Post("/echo", echo);
    server.Server().Put("/echo", echo);
    server.Listen();
    // A GET carries no Content-Length, hence the two spaces after its name. The body of 3 * 1024 *
    // 1024 = 3145728 bytes checks that a large upload arrives complete.
    const struct
    {
        const char* method;
        size_t bodyBytes;
        const char* seen;
    } cases[] = {
        {"GET", 0, "GET  A=1 1 0 "},
        {"POST", 1, "POST 1 A=1 1 1 b"},
        {"POST", 3 * 1024 * 1024, "POST 3145728 A=1 1 3145728 b"},
        {"PUT", 5, "PUT 5 A=1 1 5 b"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seen);
        URLRequest request = Request(server.URL("/echo"));
        request.method = c.method;
        request.body.assign(c.bodyBytes, 'b');
        // cpp-httplib refuses form bodies (curl's default type) over 8 KiB.
        request.headers = {{"A", "1"}, {"Content-Type", "application/octet-stream"}};
        Recorder recorder;
        Load(std::move(request), recorder);
        EXPECT_EQ(Joined(recorder.calls), "response 200, finish");
        EXPECT_EQ(recorder.body, c.seen);
        EXPECT_EQ(recorder.bytesSent, int64_t(c.bodyBytes));
    }
}

TEST_F(URLConnectionThreadedTest, RedirectsAreFollowedOnlyAsTheDelegateAnswers)
{
    LoopbackHTTPServer server;
    server.Server().Get("/found", [](const httplib::Request&, httplib::Response& response)
                        { response.set_redirect("/target", 302); });
    // The location is relative and has to be resolved against /see-other, giving /target on the
    // same server.
    server.Server().Post("/see-other", [](const httplib::Request&, httplib::Response& response)
                         { response.set_redirect("target", 303); });
    const auto target = [](const httplib::Request& request, httplib::Response& response)
    {
        response.set_content("target by " + request.method + " " + std::to_string(request.body.size()),
                             "text/plain");
    };
    // Registered for both methods, so a redirect that wrongly kept POST would show in the answer's
    // text instead of as a missing page.
    server.Server().Get("/target", target);
    server.Server().Post("/target", target);
    server.Server().Get("/loop", [](const httplib::Request&, httplib::Response& response)
                        { response.set_redirect("/loop", 307); });
    server.Listen();

    Recorder followed;
    Load(Request(server.URL("/found")), followed);
    EXPECT_EQ(Joined(followed.calls), "redirect 302 GET " + server.URL("/target") + ", response 200, finish");
    EXPECT_EQ(followed.body, "target by GET 0");

    URLRequest post = Request(server.URL("/see-other"));
    post.method = "POST";
    post.body = {'x', 'y'};
    Recorder seeOther;
    Load(std::move(post), seeOther);
    // A 303 turns the POST into a GET without a body: the delegate is already shown the new
    // method, and the target counts 0 bytes instead of the 2 that were posted.
    EXPECT_EQ(Joined(seeOther.calls), "redirect 303 GET " + server.URL("/target") + ", response 200, finish");
    EXPECT_EQ(seeOther.body, "target by GET 0");

    Recorder refused;
    refused.followRedirects = false;
    Load(Request(server.URL("/found")), refused);
    EXPECT_EQ(Joined(refused.calls), "redirect 302 GET " + server.URL("/target") + ", response 302, finish");
    ASSERT_TRUE(refused.response.has_value());
    // The header is found under a lower-case name and keeps the value as the server sent it,
    // whereas the delegate's request carried the full URL.
    EXPECT_EQ(*refused.response->ValueFor("location"), "/target");

    Recorder loop;
    Load(Request(server.URL("/loop")), loop);
    // The last call is the failure, so kMaxRedirects + 1 calls precede it: the redirect that
    // exceeds the limit is still reported to the delegate before the load fails.
    EXPECT_EQ(loop.calls.size(), size_t(URLConnection::kMaxRedirects + 2));
    EXPECT_EQ(loop.calls.back(), "fail -1007");
}

TEST_F(URLConnectionThreadedTest, ChallengesAreAnsweredAsTheDelegateSays)
{
    LoopbackHTTPServer server;
    server.Server().Get("/private",
                        [](const httplib::Request& request, httplib::Response& response)
                        {
                            // "user:secret"
                            if (request.get_header_value("Authorization") == "Basic dXNlcjpzZWNyZXQ=")
                                return response.set_content("welcome", "text/plain");
                            // The 401 status together with the WWW-Authenticate field is what
                            // makes this a challenge; the body matters only when the delegate
                            // leaves the answer as it is.
                            response.status = 401;
                            response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
                            response.set_content("who are you", "text/plain");
                        });
    server.Listen();
    using D = ChallengeAnswer::Disposition;

    Recorder answered;
    answered.answers = {{D::kUseCredential, {"user", "secret"}}};
    Load(Request(server.URL("/private")), answered);
    EXPECT_EQ(Joined(answered.calls), "challenge Basic 0, response 200, finish");
    EXPECT_EQ(answered.body, "welcome");

    Recorder refused;
    // The wrong password is sent and refused, so the second challenge arrives with a failure count
    // of 1; cancelling it ends the load with an error and no response.
    refused.answers = {{D::kUseCredential, {"user", "wrong"}}, {D::kCancel, {}}};
    Load(Request(server.URL("/private")), refused);
    EXPECT_EQ(Joined(refused.calls), "challenge Basic 0, challenge Basic 1, fail -1012");

    Recorder defaulted;
    // With no answers queued the default disposition applies: the 401 is delivered like an
    // ordinary response, body included, and the load finishes without an error.
    Load(Request(server.URL("/private")), defaulted);
    EXPECT_EQ(Joined(defaulted.calls), "challenge Basic 0, response 401, finish");
    EXPECT_EQ(defaulted.body, "who are you");
}

TEST_F(URLConnectionThreadedTest, CertificatesAreVerified)
{
    TestCertificate certificate;
    LoopbackHTTPServer server(certificate.Certificate(), certificate.Key());
    server.Server().Get("/secure", [](const httplib::Request&, httplib::Response& response)
                        { response.set_content("secure", "text/plain"); });
    server.Listen();

    Recorder untrusted;
    // The test certificate has no authority the client knows yet, so the load must fail before any
    // response is heard.
    Load(Request(server.URL("/secure")), untrusted);
    EXPECT_EQ(Joined(untrusted.calls), "fail -1202");
    ASSERT_TRUE(untrusted.error.has_value());
    EXPECT_NE(untrusted.error->description.find("certificate"), std::string::npos)
        << untrusted.error->description;

    const std::string pem = ::testing::TempDir() + "url-connection-ca.pem";
    certificate.WritePEM(pem);
    // Set on URLLoading and not on a request, so it holds for both loads that follow.
    URLLoading::SetCertificateAuthorityFile(pem);
    Recorder trusted;
    Load(Request(server.URL("/secure")), trusted);
    // The file rewritten in place with another authority is read again.
    TestCertificate other;
    // The path is unchanged and the server still presents the first certificate, so a client that
    // kept the old authority in memory would succeed here and miss the -1202 expected below.
    other.WritePEM(pem);
    Recorder replaced;
    Load(Request(server.URL("/secure")), replaced);
    URLLoading::SetCertificateAuthorityFile("");
    std::filesystem::remove(pem);
    EXPECT_EQ(Joined(trusted.calls), "response 200, finish");
    EXPECT_EQ(trusted.body, "secure");
    EXPECT_EQ(Joined(replaced.calls), "fail -1202");
}

TEST_F(URLConnectionThreadedTest, CancelClosesTheSocketAtOnceAndSilencesTheDelegate)
{
    // The 40 bytes come one by one, 300 ms apart, so the full answer would take about 12 s. That
    // leaves ample time to tell a cancelled load from one that ran to its end.
    std::vector<ScriptedServer::Step> steps = {{"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n"}};
    for (int i = 0; i < 40; ++i)
        steps.push_back({"x", 300});
    ScriptedServer server(steps);
    Recorder recorder;
    Clock::time_point cancelledAt;
    // Runs on the test's own thread, inside WaitUntilEnded, so cancelledAt needs no lock. It also
    // cancels the connection from within one of its own delegate calls.
    recorder.onData = [&cancelledAt](URLConnection& connection)
    {
        cancelledAt = Clock::now();
        connection.Cancel();
    };
    // The pointer is kept because the connection is questioned again after it has ended.
    const std::shared_ptr<URLConnection> connection = URLConnection::Start(Request(server.URL()), &recorder);
    connection->WaitUntilEnded();
    server.Join();
    EXPECT_TRUE(connection->HasEnded());
    EXPECT_EQ(Joined(recorder.calls), "response 200");
    EXPECT_EQ(recorder.body, "x");
    ASSERT_TRUE(server.clientClosedFirst);
    // The server's closing time is compared with the moment of cancelling: under 0.5 s means that
    // the socket did not stay open for the remaining bytes.
    EXPECT_LT(std::chrono::duration<double>(server.clientClosedAt - cancelledAt).count(), 0.5);
    // Asking for delivery once more must bring nothing, even if further calls had been queued
    // before the cancel.
    connection->DeliverArrivedCalls();
    EXPECT_EQ(Joined(recorder.calls), "response 200");
}

TEST_F(URLConnectionThreadedTest, TheMainRunLoopDeliversConnectionsStartedOnOtherThreads)
{
    LoopbackHTTPServer server;
    server.Server().Get("/n/(\\d+)", [](const httplib::Request& request, httplib::Response& response)
                        { response.set_content("page " + request.matches[1].str(), "text/plain"); });
    server.Listen();
    constexpr int kCount = 4;
    Recorder recorders[kCount];
    std::shared_ptr<URLConnection> connections[kCount];
    std::vector<std::thread> starters;
    // Each thread writes its own array element, so no lock is needed. The index is captured by
    // value because the loop changes it while the threads run.
    for (int i = 0; i < kCount; ++i)
        starters.emplace_back(
            [&, i] {
                connections[i] =
                    URLConnection::Start(Request(server.URL("/n/" + std::to_string(i))), &recorders[i]);
            });
    // Joining first makes sure that all pointers are set before allEnded dereferences them.
    for (std::thread& starter : starters)
        starter.join();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    const auto allEnded = [&]
    {
        return std::all_of(std::begin(connections), std::end(connections),
                           [](const auto& c) { return c->HasEnded(); });
    };
    // Nothing here calls WaitUntilEnded, so the delegate calls depend on the main run loop being
    // turned. The deadline keeps a lost delivery from hanging the test; the transcripts below
    // would then fail instead.
    while (!allEnded() && Clock::now() < deadline)
    {
        RunLoop::Main().RunPendingWork();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(Joined(recorders[i].calls), "response 200, finish");
        EXPECT_EQ(recorders[i].body, "page " + std::to_string(i));
    }
}
} // namespace
