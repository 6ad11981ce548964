#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebHeaderMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
template <class T> struct Held
{
    T* handler;
    explicit Held(T* h) : handler(h) {}
    ~Held() { handler->Release(); }
    T* operator->() const { return handler; }
};

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries EntriesOf(const WebHeaderMap& map)
{
    Entries entries;
    for (const auto& [name, value] : map.GetEntries())
        entries.emplace_back(std::string(name.view()), std::string(value.view()));
    return entries;
}
} // namespace

TEST(WebHeaderMap, ParsesHeaderTextLineByLine)
{
    struct Case
    {
        const char* text;
        Entries entries;
    } cases[] = {
        {"Content-Type: a\r\nCONTENT-TYPE: b\r\n", {{"Content-Type", "b"}}},
        {"no colon\r\nName:   x  \r\n\r\nLast:", {{"Last", ""}, {"Name", "x  "}}},
        {" \t\r\n\v\f\r\n  ", {}},
        {"", {}},
        {"  Lead: kept\n", {{"  Lead", "kept"}}},
        {"A: 1\n\n\r\nb:2", {{"A", "1"}, {"b", "2"}}},
        {"Key: a: b", {{"Key", "a: b"}}},
        {"Status: HTTP/1.1 404 Not Found\nx-y: 1\nX-Y: 2\n",
         {{"Status", "HTTP/1.1 404 Not Found"}, {"x-y", "2"}}},
    };
    for (const Case& c : cases)
    {
        WebHeaderMap map;
        map.Parse(c.text);
        EXPECT_EQ(EntriesOf(map), c.entries) << c.text;
    }
}

TEST(WebHeaderMap, OrdersNamesWithoutCaseAndPrintsThemBack)
{
    WebHeaderMap map;
    map.Set("b", "2");
    map.Set("Content-Type", "a");
    map.Set("CONTENT-TYPE", "b");
    map.Set("_", "3");
    EXPECT_EQ(map.ToString().view(), "_: 3\r\nb: 2\r\nContent-Type: b\r\n")
        << "'_' sorts before letters only once they are folded to lower case";
    ASSERT_NE(map.Find("content-type"), nullptr);
    EXPECT_EQ(map.Find("content-type")->view(), "b");
    EXPECT_EQ(map.Find("content-typ"), nullptr);
    EXPECT_EQ(WebHeaderMap().ToString().view(), "");

    CaseInsensitiveLess less;
    EXPECT_TRUE(less("ab", "abc"));
    EXPECT_FALSE(less("ABC", "abc"));
    EXPECT_TRUE(less("z", "\xc3\xa9")) << "bytes above 127 compare unsigned and unfolded";
}

TEST(WebHeaderMap, CopyOfRequestHeadersKeepsTheFirstOfACaseClash)
{
    StringMap headers;
    headers[String("a")] = "2";
    headers[String("A")] = "1";
    headers[String("B")] = "3";
    EXPECT_EQ(EntriesOf(WebHeaderMap(headers)), (Entries{{"A", "1"}, {"B", "3"}}))
        << "byte order puts \"A\" first; the later \"a\" is dropped";
}

TEST(StringMap, OrdersKeysByteWise)
{
    StringMap map;
    for (const char* key : {"ab", "a", "Ab", "b", ""})
        map[String(key)] = key;
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.emplace_back(entry.first.view());
    EXPECT_EQ(keys, (std::vector<std::string>{"", "Ab", "a", "ab", "b"}));
}

TEST(StatusHelper, ClassifiesCodes)
{
    struct Case
    {
        int64_t code;
        bool error, redirect, final;
    } cases[] = {
        {0, false, false, true},   {100, false, false, false}, {101, false, false, false},
        {200, false, false, true}, {300, false, true, false},  {301, false, true, false},
        {302, false, true, false}, {303, false, true, false},  {304, false, false, true},
        {305, false, true, false}, {306, false, false, true},  {307, false, true, false},
        {308, false, false, true}, {399, false, false, true},  {400, true, false, true},
        {404, true, false, true},  {599, true, false, true},   {-1009, false, false, true},
    };
    for (const Case& c : cases)
    {
        StatusHelper status;
        status.SetStatusCode(c.code);
        EXPECT_EQ(status.IsError(), c.error) << c.code;
        EXPECT_EQ(status.IsRedirect(), c.redirect) << c.code;
        EXPECT_EQ(status.IsFinalResponse(), c.final) << c.code;
    }
}

TEST(UploadHandlerRaw, ReadsItsCopyOfTheBody)
{
    Held<UploadHandlerRaw> empty(new UploadHandlerRaw(nullptr, 4));
    char buffer[8] = {};
    EXPECT_EQ(empty->Read(buffer, 1, 8), UploadHandler::kReadFailed) << "no body: the 32-bit failure value";
    EXPECT_EQ(Held<UploadHandlerRaw>(new UploadHandlerRaw("x", 0))->Read(buffer, 1, 8),
              UploadHandler::kReadFailed);
    EXPECT_EQ(empty->GetProgress(), 1.0f);

    char body[] = "0123456789";
    Held<UploadHandlerRaw> upload(new UploadHandlerRaw(body, 10));
    body[0] = 'X';
    EXPECT_EQ(upload->Read(buffer, 1, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "01234") << "a copy, made at construction";
    EXPECT_EQ(upload->GetProgress(), 0.5f);
    EXPECT_EQ(upload->GetRemaining(), 5u);
    EXPECT_EQ(upload->Read(buffer, 2, 4), 5u) << "at most what is left";
    EXPECT_EQ(upload->Read(buffer, 1, 1), 0u) << "the end of the body";
    upload->Rewind();
    EXPECT_EQ(upload->GetPosition(), 0u);
    EXPECT_EQ(upload->GetRemaining(), 10u);
}

TEST(DownloadHandlerBuffer, ProgressFollowsTheGrowingBuffer)
{
    Held<DownloadHandlerBuffer> download(new DownloadHandlerBuffer());
    EXPECT_EQ(download->GetProgress(), 0.5f) << "nothing yet and no capacity";
    std::string bytes(1000, 'a');
    EXPECT_EQ(download->OnReceiveData(reinterpret_cast<const uint8_t*>(bytes.data()), 1000), 1000u);
    EXPECT_EQ(download->GetCapacity(), 1000u);
    EXPECT_EQ(download->GetProgress(), 1.0f);
    download->OnReceiveData(reinterpret_cast<const uint8_t*>(bytes.data()), 500);
    EXPECT_EQ(download->GetCapacity(), 2000u) << "twice the capacity, since that exceeds the new size";
    EXPECT_EQ(download->GetProgress(), 0.75f);
    download->OnCompleteContent();
    EXPECT_TRUE(download->IsComplete());
    EXPECT_EQ(download->GetProgress(), 1.0f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(download->GetData()), 3), "aaa");
}

TEST(DownloadHandlerBuffer, AnnouncedLengthReservesAtMost16MiBAhead)
{
    Held<DownloadHandlerBuffer> small(new DownloadHandlerBuffer());
    small->OnReceiveContentLength(1000);
    EXPECT_EQ(small->GetCapacity(), 1000u);
    small->OnReceiveContentLength(10);
    EXPECT_EQ(small->GetCapacity(), 1000u) << "never shrinks";

    Held<DownloadHandlerBuffer> huge(new DownloadHandlerBuffer());
    huge->OnReceiveContentLength(uint64_t(4) << 30);
    EXPECT_EQ(huge->GetCapacity(), DownloadHandlerBuffer::kMaxReserveAhead) << "a claim alone takes no more";
    std::string bytes(10, 'b');
    huge->OnReceiveData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    huge->OnReceiveContentLength(uint64_t(4) << 30);
    EXPECT_EQ(huge->GetCapacity(), DownloadHandlerBuffer::kMaxReserveAhead) << "room left: not moved";
    const std::string rest(DownloadHandlerBuffer::kMaxReserveAhead - 9, 'c');
    huge->OnReceiveData(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    EXPECT_EQ(huge->GetCapacity(), 2 * DownloadHandlerBuffer::kMaxReserveAhead) << "grows as bytes arrive";

    Held<DownloadHandlerBuffer> near(new DownloadHandlerBuffer());
    near->OnReceiveContentLength(DownloadHandlerBuffer::kMaxReserveAhead + 1000);
    EXPECT_EQ(near->GetCapacity(), DownloadHandlerBuffer::kMaxReserveAhead);
    near->OnReceiveData(reinterpret_cast<const uint8_t*>(rest.data()), 1000);
    near->OnReceiveContentLength(DownloadHandlerBuffer::kMaxReserveAhead + 1000);
    EXPECT_EQ(near->GetCapacity(), DownloadHandlerBuffer::kMaxReserveAhead + 1000)
        << "the rest fits: all of it";
}

TEST(DownloadHandlerBuffer, ALongAnnouncedBodyMovesAFewTimesNotAtEveryPiece)
{
    // As the connection calls it: the length with every piece, then the piece.
    constexpr uint64_t kBody = uint64_t(64) << 20;
    constexpr size_t kPiece = 16 * 1024;
    const std::vector<uint8_t> piece(kPiece, 7);
    Held<DownloadHandlerBuffer> download(new DownloadHandlerBuffer());
    std::set<uint64_t> capacities;
    for (uint64_t arrived = 0; arrived < kBody; arrived += kPiece)
    {
        download->OnReceiveContentLength(kBody);
        download->OnReceiveData(piece.data(), kPiece);
        capacities.insert(download->GetCapacity());
    }
    EXPECT_EQ(download->GetSize(), kBody);
    EXPECT_EQ(download->GetCapacity(), kBody) << "never past the announced length";
    EXPECT_LE(capacities.size(), 3u) << "16, 32 and 64 MiB";
}
