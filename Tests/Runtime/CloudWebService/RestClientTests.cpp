/*
 * Tests the REST layer from header parsing up to files written by a download. The parsing tests
 * call ParseRestResponse directly; the others send requests through the web client to a fake
 * shell, which returns whatever the fixture's reply holds at that moment. A transfer advances only
 * when Serve and Update are called in turn, which Run does until the downloader is done. The
 * download tests then compare the reported tag and modified state with the file on disk, which
 * must change only on success.
 */
#include "Runtime/CloudWebService/RestClient.h"
#include "Runtime/CloudWebService/WebFileDownloader.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tests/Runtime/WebRequest/FakeWebShell.h"

#include <gtest/gtest.h>

using namespace OrvelEngine::CloudWebService;

namespace
{

TEST(RestResponseParsing, CodesAndStates)
{
    struct Case
    {
        const char* name;
        // A std::string and not a pointer, because one case holds a NUL byte; its explicit length
        // of 12 keeps the text behind that byte.
        std::string headers;
        const char* error;
        uint32_t code;
        RestResponse::State state;
    };
    // Codes 200, 201 and 204 succeed, while 205 and 304 do not. A missing status counts as 200,
    // but a status without a number is code 0 and a failure. An unusable entity tag fails the
    // response even though its code stays 200.
    const Case cases[] = {
        {"status entry 204", "Status: HTTP/1.1 204 No Content\r\n", nullptr, 204, RestResponse::kSuccess},
        {"status entry 205", "Status: HTTP/1.1 205 Reset Content\r\n", nullptr, 205, RestResponse::kFailure},
        {"status entry 304", "Status: HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\n", nullptr, 304,
         RestResponse::kFailure},
        {"status line", "HTTP/1.1 201 Created\nA: b\n", nullptr, 201, RestResponse::kSuccess},
        {"later status lines replace", "HTTP/1.1 100 Continue\nHTTP/1.1 200 OK\n", nullptr, 200,
         RestResponse::kSuccess},
        {"no status at all", "Content-Type: text/plain\n", nullptr, 200, RestResponse::kSuccess},
        {"status without a code", "Status: HTTP/1.1\r\n", nullptr, 0, RestResponse::kFailure},
        {"status line without a code", "HTTP/1.1 \n", nullptr, 0, RestResponse::kFailure},
        {"error text with a code", "Status: HTTP/1.1 404 Not Found\r\n", "404 Not Found", 404,
         RestResponse::kFailure},
        {"error text without digits", "", "Could not connect", 0, RestResponse::kFailure},
        {"long etag", "ETag: " + std::string(10240, 'a') + "\n", nullptr, 200, RestResponse::kFailure},
        {"etag with a carriage return inside", "ETag: \"a\rb\"\n", nullptr, 200, RestResponse::kFailure},
        {"etag with a NUL", std::string("ETag: \"a\0b\"\n", 12), nullptr, 200, RestResponse::kFailure},
    };
    for (const Case& c : cases)
    {
        RestResponse response = ParseRestResponse(c.headers, c.error);
        EXPECT_EQ(response.code, c.code) << c.name;
        EXPECT_EQ(response.state, c.state) << c.name;
    }
}

TEST(RestResponseParsing, HeadersAreUpperCasedWithoutTheirCarriageReturn)
{
    RestResponse response = ParseRestResponse(
        "Status: HTTP/1.1 200 OK\r\nContent-Type: a/b\r\r\netag: \"v1\"\r\nx\r\nX-A: 1\r\nx-a: 2\n", nullptr);
    // The line ends in two carriage returns, and neither may remain in the value.
    EXPECT_EQ(response.headers["CONTENT-TYPE"], "a/b");
    EXPECT_EQ(response.headers["ETAG"], "\"v1\"");
    // "X-A" and "x-a" become the same key, so the later value replaces the earlier one.
    EXPECT_EQ(response.headers["X-A"], "2");
    // The line "x" has no colon, so it is skipped and does not become a header with an empty
    // value.
    EXPECT_EQ(response.headers.count("X"), 0u);
}

// Transfers through the web layer over a fake shell, the downloads into a scratch folder.
class RestTransferTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        path = Path("remote.json");
    }
    // Serve answers what has been sent so far, and Update then carries the answer to the
    // downloader. The limit of 40 rounds lets a transfer that does not finish show up as a failed
    // check instead of an endless loop.
    void Run(WWWRestClient& client, RestDownloader& downloader)
    {
        for (int round = 0; round < 40 && !downloader.IsDone(); ++round)
        {
            shell.Serve();
            client.Update();
        }
    }
    // Downloads "/file" with an optional If-None-Match into path.
    WebFileDownloader& Download(const char* ifNoneMatch)
    {
        // Replaces and destroys the previous downloader, so a reference returned by an earlier
        // call must not be used after this.
        downloader = std::make_unique<WebFileDownloader>();
        downloader->GetClient().SetUrl("http://collector/file");
        EXPECT_TRUE(downloader->SetFilePath(path));
        if (ifNoneMatch != nullptr)
            downloader->GetClient().SetRequestHeader("If-None-Match", ifNoneMatch);
        EXPECT_TRUE(downloader->GetClient().Get());
        Run(downloader->GetClient(), *downloader);
        EXPECT_TRUE(downloader->IsDone());
        // Called once the transfer is over and before the tests ask for the tag or the modified
        // state, because it works on the finished answer.
        downloader->CheckETag();
        return *downloader;
    }

    FakeReply reply;
    // The handler reads the member at the time of the request, so a test changes the next answer
    // by assigning to reply.
    FakeWebShell shell{[this](const FakeRequest&) { return reply; }};
    std::string path;
    std::unique_ptr<WebFileDownloader> downloader;
};

TEST_F(RestTransferTest, PostDataMakesAPostAndNoneAGet)
{
    WWWRestClient client;
    RestDownloader downloader;
    client.SetDownloader(&downloader);
    client.SetUrl("http://collector/events");
    const std::string body = "{\"events\":[]}";
    client.SetPostData(reinterpret_cast<const uint8_t*>(body.data()), uint32_t(body.size()));
    client.SetRequestHeader("x-probe", "1");
    ASSERT_TRUE(client.Post());
    Run(client, downloader);
    ASSERT_EQ(shell.Requests().size(), 1u);
    EXPECT_EQ(shell.Requests()[0]->method, "POST");
    EXPECT_EQ(shell.Requests()[0]->body, body);
    EXPECT_FALSE(downloader.HasFailed());
    EXPECT_EQ(client.GetResponseCode(), 200u);

    reply.headers = {{"Content-Type", "text/plain"}};
    // Removes the body of the first request; if it stayed set, the client would send another POST.
    client.SetPostData(nullptr, 0);
    // Client and downloader are used a second time. If the downloader still counted as done from
    // the first transfer, Run would return at once and the new headers would not be there.
    ASSERT_TRUE(client.Get());
    Run(client, downloader);
    ASSERT_EQ(shell.Requests().size(), 2u);
    EXPECT_EQ(shell.Requests()[1]->method, "GET");
    // The lookup ignores case: the header was sent as "Content-Type". The pointer is null for an
    // unknown header, so it is checked before it is read.
    ASSERT_NE(client.GetResponseHeader("content-type"), nullptr);
    EXPECT_EQ(*client.GetResponseHeader("content-type"), "text/plain");
}

TEST_F(RestTransferTest, ETagsMatchWithoutTheCarriageReturnAndA304KeepsTheFile)
{
    reply.headers = {{"ETag", "\"v1\""}};
    reply.pieces = {"{\"remote\":1}"};
    WebFileDownloader& first = Download(nullptr);
    EXPECT_FALSE(first.HasFailed());
    EXPECT_TRUE(first.IsModified());
    EXPECT_EQ(first.GetETag(), "\"v1\"");
    EXPECT_EQ(ReadTextFile(path), "{\"remote\":1}");

    reply.status = 304;
    reply.pieces = {};
    WebFileDownloader& second = Download("\"v1\"");
    // A 304 counts as a failed download, so callers need the response code to tell "unchanged"
    // from an error. Unlike the failures in the next test, it still reports its tag.
    EXPECT_TRUE(second.HasFailed());
    EXPECT_FALSE(second.IsModified());
    EXPECT_EQ(second.GetClient().GetResponseCode(), 304u);
    EXPECT_EQ(second.GetETag(), "\"v1\"");
    EXPECT_EQ(ReadTextFile(path), "{\"remote\":1}");

    // A new version under a different tag replaces the file.
    reply.status = 200;
    reply.headers = {{"ETag", "\"v2\""}};
    reply.pieces = {"new"};
    // Sends the old tag again, but the server now answers 200 with "v2", so the body is downloaded
    // and the file replaced.
    WebFileDownloader& third = Download("\"v1\"");
    EXPECT_TRUE(third.IsModified());
    EXPECT_EQ(ReadTextFile(path), "new");
}

TEST_F(RestTransferTest, HostileAnswersFailAndLeaveTheFile)
{
    ASSERT_TRUE(WriteTextFile(path, "old"));
    struct Case
    {
        const char* name;
        FakeReply reply;
    };
    // A failed answer's tag names a body that was not kept: it is not reported.
    FakeReply cut;
    cut.headers = {{"ETag", "\"v9\""}};
    cut.pieces = {"par"};
    // Announces 100 bytes while only the three of "par" arrive, so the body counts as incomplete.
    cut.contentLength = 100;
    cut.failCode = -1005;
    cut.failText = "The network connection was lost.";
    FakeReply longTag;
    longTag.headers = {{"ETag", std::string(10240, 't')}};
    longTag.pieces = {"x"};
    FakeReply notFound;
    // The body of a 404 is complete and well formed, so here the status alone has to keep it out
    // of the file.
    notFound.status = 404;
    notFound.headers = {{"ETag", "\"v9\""}};
    notFound.pieces = {"missing"};
    const Case cases[] = {{"body cut short", cut}, {"10 KiB tag", longTag}, {"404", notFound}};
    for (const Case& c : cases)
    {
        ScopedLogCapture quiet;
        reply = c.reply;
        // No If-None-Match is sent, so the unmodified result below comes from the failure and not
        // from a matching tag.
        WebFileDownloader& download = Download(nullptr);
        EXPECT_TRUE(download.HasFailed()) << c.name;
        EXPECT_FALSE(download.IsModified()) << c.name;
        EXPECT_EQ(download.GetETag(), "") << c.name;
        EXPECT_EQ(ReadTextFile(path), "old") << c.name;
        // Received data goes to a ".download" file beside the target, and a failure has to remove
        // it again.
        EXPECT_EQ(ReadTextFile(path + ".download"), "<missing>") << c.name;
    }
}

TEST_F(RestTransferTest, AFileThatCannotBeWrittenFailsTheDownload)
{
    RestFileDownloader file;
    // Rejected when the path is set, before any data arrives; the same downloader then accepts a
    // proper file path.
    EXPECT_FALSE(file.SetFilePath(m_Folder.Path())); // a folder
    ASSERT_TRUE(file.SetFilePath(path));
    ASSERT_TRUE(WriteTextFile(path, "old"));
    // A folder in the way of the temporary file.
    ASSERT_EQ(mkdir((path + ".download").c_str(), 0755), 0);
    // The return value is the number of bytes taken. Zero out of three reports that the temporary
    // file could not be written.
    EXPECT_EQ(file.OnReceiveData(reinterpret_cast<const uint8_t*>("new"), 3), 0u);
    // Completing the transfer must not cover up the earlier write error: the download stays failed
    // and the old file is not replaced.
    file.OnComplete();
    EXPECT_TRUE(file.HasFailed());
    EXPECT_EQ(ReadTextFile(path), "old");
}

} // namespace
