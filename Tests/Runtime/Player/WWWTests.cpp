#include "Runtime/Player/WWW.h"

#include "Runtime/Core/Utilities/URLWithoutCredentials.h"
#include "Runtime/Player/WWWStreamDecoder.h"
#include "Tests/Runtime/WebRequest/FakeWebShell.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A stream decoder that records what it is fed; it fails on its last piece
// when told to.
class RecordingDecoder : public WWWStreamDecoder
{
public:
    void Retain() override { ++references; }
    void Release() override { --references; }
    void Feed(const void* bytes, uint64_t length, bool last) override
    {
        fed.append(static_cast<const char*>(bytes), length);
        lastPieces += last ? 1 : 0;
        if (last && failOnLast)
            error = true;
    }
    bool IsDone() const override { return error || lastPieces > 0; }
    bool HasError() const override { return error; }
    std::string GetErrorText() const override { return "Failed to decompress data for the AssetBundle."; }
    bool IsStoredInCache() const override { return false; }
    uint64_t GetExpectedSize() const override { return 0; }
    void SetPriority(int32_t value) override { priority = value; }
    void WaitUntilComplete() override {}
    int32_t GetAssetBundleInstanceID() override { return 0; }

    std::string url;
    std::string fed;
    int lastPieces = 0;
    int references = 1;
    int32_t priority = -1;
    bool failOnLast = false;
    bool error = false;
};

class WWWStreamTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Decoder = &decoder;
        s_Made = 0;
        m_SavedFactory = GetWWWStreamDecoderFactory();
        SetWWWStreamDecoderFactory(&Make);
    }
    void TearDown() override { SetWWWStreamDecoderFactory(m_SavedFactory); }

    static WWWStreamDecoder* Make(const char* url, const Hash128&, uint32_t, bool)
    {
        ++s_Made;
        s_Decoder->url = url;
        return s_Decoder;
    }

    // Serves the pieces to a new transfer of the URL and runs it to its end.
    WWW* Download(const char* url, std::vector<std::string> pieces, int32_t failCode = 0)
    {
        m_Shell.reset();
        m_Shell = std::make_unique<FakeWebShell>(
            [pieces, failCode](const FakeRequest&)
            {
                FakeReply reply;
                reply.pieces = pieces;
                reply.failCode = failCode;
                reply.failText = "Connection reset";
                return reply;
            });
        WWW* www = WWW::Create(url, nullptr, -1, StringMap(), false, Hash128(), 0);
        m_Shell->Serve();
        return www;
    }

    static inline RecordingDecoder* s_Decoder = nullptr;
    static inline int s_Made = 0;
    RecordingDecoder decoder;
    std::unique_ptr<FakeWebShell> m_Shell;
    WWWStreamDecoderFactory m_SavedFactory = nullptr;
};

const std::string kArchiveStart("OrvelFS\0\0\0\0\6", 12);
} // namespace

TEST_F(WWWStreamTest, ArchiveBodyIsStreamedFromItsFirstBytes)
{
    WWW* www = Download("http://127.0.0.1/bundle", {kArchiveStart, "rest"});
    EXPECT_EQ(s_Made, 1);
    EXPECT_EQ(decoder.url, "http://127.0.0.1/bundle");
    EXPECT_EQ(decoder.fed, kArchiveStart + "rest") << "each byte once, in order";
    EXPECT_EQ(decoder.lastPieces, 1);
    EXPECT_EQ(decoder.priority, 2) << "the transfer's priority";
    EXPECT_TRUE(www->IsDone());
    EXPECT_EQ(www->GetStreamDecoder(), &decoder);
    www->SetThreadPriority(0);
    EXPECT_EQ(decoder.priority, 0);
    www->Release();
    EXPECT_EQ(decoder.references, 0) << "the transfer's reference goes with it";
}

TEST_F(WWWStreamTest, BodyThatDoesNotStartAsAnArchiveIsNeverStreamed)
{
    for (std::vector<std::string> pieces : {std::vector<std::string>{"hello", kArchiveStart},
                                            std::vector<std::string>{"Orvel"}, std::vector<std::string>{}})
    {
        WWW* www = Download("http://127.0.0.1/plain", pieces);
        EXPECT_EQ(s_Made, 0) << pieces.size();
        EXPECT_EQ(www->GetStreamDecoder(), nullptr);
        EXPECT_TRUE(www->IsDone());
        EXPECT_TRUE(www->HasDownloadedData());
        www->Release();
    }
}

TEST_F(WWWStreamTest, FailedStreamErrorNamesTheURLOnceWithoutCredentials)
{
    decoder.failOnLast = true;
    WWW* www = Download("http://user:pw@127.0.0.1/b?x=1", {kArchiveStart});
    ASSERT_TRUE(www->IsDone());
    ASSERT_NE(www->GetError(), nullptr);
    const std::string error = www->GetError();
    EXPECT_EQ(error, "Failed to decompress data for the AssetBundle. URL: http://127.0.0.1/b?x=1");
    EXPECT_EQ(std::string(www->GetError()), error) << "the URL is added once";
    www->Release();
}

TEST_F(WWWStreamTest, TransferThatEndsWithoutItsBodyStillEndsItsStream)
{
    WWW* failed = Download("http://127.0.0.1/cut", {kArchiveStart}, 56);
    EXPECT_TRUE(failed->IsDone()) << "a waiting coroutine is not left hanging";
    EXPECT_EQ(decoder.lastPieces, 1);
    EXPECT_FALSE(failed->HasDownloadedData());
    failed->Release();

    RecordingDecoder second;
    s_Decoder = &second;
    m_Shell.reset();
    m_Shell = std::make_unique<FakeWebShell>([](const FakeRequest&) { return FakeReply(); });
    WWW* cancelled = WWW::Create("http://127.0.0.1/c", nullptr, -1, StringMap(), false, Hash128(), 0);
    void* connection = m_Shell->Requests().back()->userData;
    WebConnectionOnResponse(connection, 200, 0, nullptr);
    WebConnectionOnData(connection, reinterpret_cast<const uint8_t*>(kArchiveStart.data()),
                        kArchiveStart.size(), 0);
    EXPECT_FALSE(cancelled->IsDone());
    cancelled->Cancel();
    EXPECT_TRUE(cancelled->IsDone());
    EXPECT_EQ(second.lastPieces, 1);
    cancelled->Release();
}

TEST(URLWithoutCredentials, TakesOutOnlyUserAndPassword)
{
    struct Case
    {
        const char* url;
        const char* stripped;
    } cases[] = {
        {"http://u:p@host:8080/path?q=a@b#frag", "http://host:8080/path?q=a@b#frag"},
        {"https://user@host/", "https://host/"},
        {"http://a@b:c@host/x", "http://host/x"},
        {"http://host/a@b", "http://host/a@b"},
        {"http://host?mail=a@b", "http://host?mail=a@b"},
        {"no scheme u:p@host", "no scheme u:p@host"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(URLWithoutCredentials(c.url).view(), c.stripped) << c.url;
}
