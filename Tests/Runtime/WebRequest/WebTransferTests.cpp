#include "Tests/Runtime/WebRequest/FakeWebShell.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Player/WWW.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace
{
// One transfer through WWW::Create over the fake shell, released at the end.
struct Transfer
{
    WWW* www;
    Transfer(const char* url, const std::string& body = std::string(), const StringMap& headers = StringMap(),
             bool withBody = false)
        : www(WWW::Create(url, withBody || !body.empty() ? body.data() : nullptr,
                          withBody || !body.empty() ? int64_t(body.size()) : -1, headers, false, Hash128(),
                          0))
    {
    }
    ~Transfer()
    {
        if (www != nullptr)
            www->Release();
    }
    WWW* operator->() const { return www; }
};

// Serves until the transfer is done (at most a few rounds per hop).
void RunUntilDone(FakeWebShell& shell, WWW& www)
{
    for (int round = 0; round < 40 && !www.IsDone(); ++round)
        shell.Serve();
}

std::string HeaderOf(const FakeRequest& request, const std::string& name)
{
    std::string found;
    for (const auto& [key, value] : request.headers)
        if (key == name)
            found += (found.empty() ? "" : ",") + value;
    return found;
}

std::string Data(WWW& www)
{
    return std::string(reinterpret_cast<const char*>(www.GetData()), www.GetSize());
}

FakeReply Ok(const std::string& body)
{
    FakeReply reply;
    reply.pieces = {body};
    return reply;
}

FakeReply Redirect(int32_t status, const std::string& location)
{
    FakeReply reply;
    reply.status = status;
    reply.headers = {{"Location", location}};
    reply.pieces = {"moved"};
    return reply;
}
} // namespace

TEST(WebTransfer, RequestCarriesMethodBodyAndHeaders)
{
    FakeWebShell shell([](const FakeRequest&) { return Ok("ok"); });
    struct Case
    {
        std::string body;
        bool withBody;
        const char* method;
    } cases[] = {{"", false, "GET"},
                 {"x", true, "POST"},
                 {std::string(3 << 20, 'p'), true, "POST"},
                 {"", true, "GET"}};
    StringMap headers;
    headers[String("A")] = "1";
    headers[String("a")] = "2";
    for (const Case& c : cases)
    {
        Transfer www("http://127.0.0.1/x", c.body, headers, c.withBody);
        RunUntilDone(shell, *www.www);
        const FakeRequest& request = *shell.Requests().back();
        EXPECT_EQ(request.method, c.method) << c.body.size();
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(HeaderOf(request, "A"), "1") << "one header, the first spelling and value";
        EXPECT_EQ(HeaderOf(request, "a"), "");
        EXPECT_EQ(HeaderOf(request, "X-Orvel-Version"), "5.3.1f1");
        EXPECT_TRUE(www->HasDownloadedData());
        EXPECT_EQ(Data(*www.www), "ok");
    }
}

TEST(WebTransfer, VersionHeaderOnlyForURLsBeginningHttp)
{
    FakeWebShell shell([](const FakeRequest&) { return Ok(""); });
    struct Case
    {
        const char* url;
        const char* version;
    } cases[] = {{"http://127.0.0.1/", "5.3.1f1"},
                 {"https://127.0.0.1/", "5.3.1f1"},
                 {"HTTP://127.0.0.1/", "mine"},
                 {"ftp://127.0.0.1/", "mine"},
                 {"htt", "mine"}};
    for (const Case& c : cases)
    {
        StringMap headers;
        headers[String("X-Orvel-Version")] = "mine";
        Transfer www(c.url, "", headers);
        EXPECT_EQ(HeaderOf(*shell.Requests().back(), "X-Orvel-Version"), c.version) << c.url;
    }
}

TEST(WebTransfer, RedirectsAreFollowedOrRefused)
{
    struct Case
    {
        const char* name;
        const char* url;
        std::string body;
        std::map<std::string, FakeReply> replies; // by URL
        const char* error;                        // a part of the error text, or null
        size_t requests;
        const char* lastMethod;
    };
    const std::string base = "http://127.0.0.1:9";
    Case cases[] = {
        {"302 to a relative path",
         "http://127.0.0.1:9/a",
         "",
         {{base + "/a", Redirect(302, "/b?q=1")}, {base + "/b?q=1", Ok("B")}},
         nullptr,
         2,
         "GET"},
        {"303 after POST",
         "http://127.0.0.1:9/a",
         "data",
         {{base + "/a", Redirect(303, "/b")}, {base + "/b", Ok("B")}},
         nullptr,
         2,
         "GET"},
        {"302 after POST",
         "http://127.0.0.1:9/a",
         "data",
         {{base + "/a", Redirect(302, "/b")}, {base + "/b", Ok("B")}},
         nullptr,
         2,
         "GET"},
        {"307 after POST",
         "http://127.0.0.1:9/a",
         "data",
         {{base + "/a", Redirect(307, "/b")}, {base + "/b", Ok("B")}},
         nullptr,
         2,
         "POST"},
        {"308 to https",
         "http://127.0.0.1:9/a",
         "",
         {{base + "/a", Redirect(308, "https://127.0.0.1:10/c")}, {"https://127.0.0.1:10/c", Ok("B")}},
         nullptr,
         2,
         "GET"},
        {"a loop",
         "http://127.0.0.1:9/a",
         "",
         {{base + "/a", Redirect(302, "/b")}, {base + "/b", Redirect(301, "/a")}},
         "Too many redirects",
         11,
         "GET"},
        {"to a file",
         "http://127.0.0.1:9/a",
         "",
         {{base + "/a", Redirect(302, "file:///etc/passwd")}},
         "file:///etc/passwd",
         1,
         "GET"},
        {"https to http",
         "https://127.0.0.1:9/a",
         "",
         {{"https://127.0.0.1:9/a", Redirect(302, "http://127.0.0.1:9/b")}},
         "http://127.0.0.1:9/b",
         1,
         "GET"},
        {"credentials kept out",
         "http://127.0.0.1:9/a",
         "",
         {{base + "/a", Redirect(302, "ftp://user:secret@127.0.0.1/f?k=v")}},
         "ftp://127.0.0.1/f?k=v",
         1,
         "GET"},
    };
    for (const Case& c : cases)
    {
        FakeWebShell shell(
            [&](const FakeRequest& request)
            {
                auto it = c.replies.find(request.url);
                if (it != c.replies.end())
                    return it->second;
                FakeReply missing;
                missing.status = 404;
                return missing;
            });
        Transfer www(c.url, c.body);
        RunUntilDone(shell, *www.www);
        EXPECT_TRUE(www->IsDone()) << c.name;
        EXPECT_EQ(shell.Requests().size(), c.requests) << c.name;
        EXPECT_EQ(shell.Requests().back()->method, c.lastMethod) << c.name;
        if (c.error == nullptr)
        {
            EXPECT_EQ(www->GetError(), nullptr) << c.name;
            EXPECT_TRUE(www->HasDownloadedData()) << c.name;
            EXPECT_EQ(Data(*www.www), "B") << c.name << ": the redirect's own body is dropped";
            EXPECT_EQ(shell.Requests().back()->body, std::string(c.lastMethod) == "POST" ? c.body : "")
                << c.name;
            EXPECT_EQ(www->GetResponseHeaders().view().find("Location"), std::string_view::npos)
                << c.name << ": only the last response's headers";
        }
        else
        {
            ASSERT_NE(www->GetError(), nullptr) << c.name;
            EXPECT_NE(std::string(www->GetError()).find(c.error), std::string::npos) << www->GetError();
            EXPECT_EQ(std::string(www->GetError()).find("secret"), std::string::npos) << www->GetError();
            EXPECT_FALSE(www->HasDownloadedData()) << c.name;
        }
    }
}

TEST(WebTransfer, FailedTransfersAreDoneWithoutData)
{
    struct Case
    {
        const char* name;
        FakeReply reply;
    };
    FakeReply shortBody = Ok("0123456789");
    shortBody.contentLength = 1000;
    shortBody.failCode = 18;
    shortBody.failText = "Transferred a partial file";
    FakeReply hugeClaim = shortBody;
    hugeClaim.contentLength = int64_t(4) << 30;
    FakeReply closed;
    closed.status = 200;
    closed.pieces = {};
    closed.failCode = 52;
    closed.failText = "Server returned nothing (no headers, no data)";
    Case cases[] = {{"short body", shortBody}, {"4 GiB claimed", hugeClaim}, {"closed", closed}};
    for (const Case& c : cases)
    {
        FakeWebShell shell([&](const FakeRequest&) { return c.reply; });
        Transfer www("http://127.0.0.1/x");
        RunUntilDone(shell, *www.www);
        EXPECT_TRUE(www->IsDone()) << c.name << ": done once the connection ended";
        EXPECT_FALSE(www->HasDownloadedData()) << c.name;
        ASSERT_NE(www->GetError(), nullptr) << c.name;
        EXPECT_EQ(std::string(www->GetError()), c.reply.failText) << c.name;
    }
}

TEST(WebTransfer, AFailedTransferWarnsOnceNamingItsURL)
{
    FakeReply untrusted;
    untrusted.pieces = {};
    untrusted.failCode = -1202;
    untrusted.failText = "The server's certificate failed verification (self-signed certificate).";
    FakeReply missing = Ok("missing");
    missing.status = 404;
    struct Case
    {
        const char* name;
        const char* url;
        FakeReply reply;
        const char* warning; // the whole warning, or null for none
    } cases[] = {
        {"connection failure", "https://user:secret@127.0.0.1/x?k=v", untrusted,
         "Web transfer of https://127.0.0.1/x?k=v failed: The server's certificate failed verification "
         "(self-signed certificate)."},
        {"refused redirect", "http://127.0.0.1/a", Redirect(302, "file:///etc/passwd"),
         "Web transfer of http://127.0.0.1/a failed: Redirect to 'file:///etc/passwd' refused: only http and "
         "https are followed"},
        {"error status with a body", "http://127.0.0.1/missing", missing, nullptr},
        {"success", "http://127.0.0.1/x", Ok("ok"), nullptr},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        FakeWebShell shell([&](const FakeRequest&) { return c.reply; });
        Transfer www(c.url);
        RunUntilDone(shell, *www.www);
        ASSERT_TRUE(www->IsDone()) << c.name;
        std::vector<std::string> expected;
        if (c.warning != nullptr)
            expected.push_back(c.warning);
        EXPECT_EQ(log.Messages(kLogTypeWarning), expected) << c.name;
        EXPECT_TRUE(log.Messages(kLogTypeError).empty())
            << c.name << ": a failed download is no engine error";
    }
}

TEST(WebTransfer, ErrorStatusKeepsItsBodyAndHeaders)
{
    FakeWebShell shell(
        [](const FakeRequest&)
        {
            FakeReply reply = Ok("missing");
            reply.status = 404;
            reply.headers = {{"x-b", "2"}, {"Content-Type", "text/plain"}};
            return reply;
        });
    Transfer www("http://127.0.0.1/missing");
    RunUntilDone(shell, *www.www);
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_EQ(std::string(www->GetError()), "404 not found") << "readers of the leading digits get the code";
    EXPECT_TRUE(www->HasDownloadedData());
    EXPECT_EQ(Data(*www.www), "missing");
    EXPECT_EQ(www->GetResponseHeaders().view(),
              "Content-Type: text/plain\r\nStatus: HTTP/1.1 404 not found\r\nx-b: 2\r\n");
}

TEST(WebTransfer, HeadersThatWouldSplitTheRequestAreRefused)
{
    FakeWebShell shell([](const FakeRequest&) { return Ok("ok"); });
    for (const char* value : {"a\r\nEvil: 1", "a\nb", "a\rb"})
    {
        StringMap headers;
        headers[String("If-None-Match")] = value;
        Transfer www("http://127.0.0.1/x", "", headers);
        EXPECT_TRUE(shell.Requests().empty()) << "nothing is sent";
        EXPECT_TRUE(www->IsDone());
        EXPECT_FALSE(www->HasDownloadedData());
        ASSERT_NE(www->GetError(), nullptr);
        EXPECT_NE(std::string(www->GetError()).find("If-None-Match"), std::string::npos) << www->GetError();
    }
    StringMap named;
    named[String("X-\0Name", 7)] = "v";
    Transfer www("http://127.0.0.1/x", "", named);
    EXPECT_TRUE(shell.Requests().empty()) << "a NUL in a name too";
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_NE(std::string(www->GetError()).find("X-\\0Name"), std::string::npos) << www->GetError();
}

TEST(WebTransfer, ProgressUploadProgressAndTimeLeft)
{
    FakeWebShell shell([](const FakeRequest&) { return Ok(""); });
    Transfer www("http://127.0.0.1/x", "0123456789");
    void* connection = shell.Requests().back()->userData;
    EXPECT_EQ(www->GetProgress(), 0.5f) << "nothing known yet";
    WebConnectionOnBytesSent(connection, 5);
    EXPECT_FLOAT_EQ(www->GetUploadProgress(), 0.5f);
    WebConnectionOnResponse(connection, 200, 100, "Status: HTTP/1.1 200 OK\n");
    EXPECT_EQ(www->GetProgress(), 0.0f);
    const uint8_t bytes[25] = {};
    WebConnectionOnData(connection, bytes, 25, 100);
    EXPECT_FLOAT_EQ(www->GetProgress(), 0.25f) << "received / announced";
    EXPECT_EQ(www->GetUploadProgress(), 1.0f) << "the body has started";
    EXPECT_GT(www->GetETA(), 0.0);
    EXPECT_FALSE(www->IsDone());
    WebConnectionOnData(connection, bytes, 25, 100);
    WebConnectionOnFinished(connection);
    shell.Requests().back()->done = true;
    EXPECT_TRUE(www->IsDone());
    EXPECT_EQ(www->GetProgress(), 1.0f);
    EXPECT_EQ(www->GetETA(), 0.0);
    EXPECT_EQ(www->GetSize(), 50u);

    EXPECT_TRUE(std::isinf(EstimateRemainingDownloadTime(0, 10, GetElapsedSeconds())));
    EXPECT_EQ(EstimateRemainingDownloadTime(10, 10, GetElapsedSeconds()), 0.0);
    EXPECT_NEAR(EstimateRemainingDownloadTime(10, 30, GetElapsedSeconds()), 0.2, 0.01) << "0.1 s at least";
}

TEST(WebTransfer, CancelEndsAtOnceAndStoresNothingMore)
{
    FakeWebShell shell([](const FakeRequest&) { return Ok("late bytes"); });
    Transfer www("http://127.0.0.1/x");
    www->Cancel();
    EXPECT_TRUE(www->IsDone()) << "at once";
    EXPECT_TRUE(shell.Requests().back()->aborted);
    shell.Serve();
    EXPECT_EQ(www->GetSize(), 0u);
    EXPECT_FALSE(www->HasDownloadedData());
}

TEST(WebTransfer, LastReleaseDestroysTheConnectionWithoutWaiting)
{
    FakeWebShell shell([](const FakeRequest&) { return Ok("never served"); });
    WWW* www = WWW::Create("http://127.0.0.1/x", nullptr, -1, StringMap(), false, Hash128(), 0);
    ASSERT_NE(www, nullptr);
    www->Retain();
    www->Release();
    EXPECT_FALSE(shell.Requests().back()->destroyed) << "a release that leaves a reference does nothing";
    www->Release();
    EXPECT_TRUE(shell.Requests().back()->destroyed);
    EXPECT_FALSE(shell.Requests().back()->served) << "destroyed while running, never waited on";
    shell.Serve();
}

TEST(WebTransfer, BlockUntilDoneFollowsRedirectsToTheEnd)
{
    FakeWebShell shell([](const FakeRequest& request)
                       { return request.url == "http://127.0.0.1/a" ? Redirect(302, "/b") : Ok("end"); });
    Transfer www("http://127.0.0.1/a");
    www->BlockUntilDone();
    EXPECT_TRUE(www->IsDone());
    EXPECT_EQ(Data(*www.www), "end");
}

TEST(WebTransfer, AudioClipsReadItAsADownload)
{
    FakeWebShell shell([](const FakeRequest&) { return Ok("pcm"); });
    WWW* created = WWW::Create("http://127.0.0.1/sound.wav", nullptr, -1, StringMap(), false, Hash128(), 0);
    auto* www = dynamic_cast<iPhoneWWW*>(created);
    ASSERT_NE(www, nullptr);
    AudioDownload& download = www->GetAudioDownload();
    EXPECT_STREQ(download.GetURL(), "http://127.0.0.1/sound.wav");
    download.Retain();
    www->Release();
    EXPECT_FALSE(shell.Requests().back()->destroyed) << "the clip's reference keeps it";
    shell.Serve();
    download.LockPartialData();
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(download.GetPartialData()), download.GetPartialSize()),
        "pcm");
    download.UnlockPartialData();
    EXPECT_EQ(download.GetProgress(), 1.0);
    download.SetAudioClip(reinterpret_cast<AudioClip*>(&download));
    EXPECT_EQ(www->GetUserObject(), &download);
    download.Release();
    EXPECT_TRUE(shell.Requests().back()->destroyed);
}
