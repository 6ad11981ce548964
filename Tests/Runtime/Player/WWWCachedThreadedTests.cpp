#include "Tests/Runtime/AssetBundles/AssetBundleFixture.h"

#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Player/WWWCached.h"
#include "Runtime/Player/WWWStreamDecoder.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tests/Runtime/Loading/DownloadCacheTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace bundletest;

namespace
{
constexpr const char* kUrl = "http://user:secret@127.0.0.1:8080/bundles/webbonus?session=7";
constexpr const char* kShownUrl = "http://127.0.0.1:8080/bundles/webbonus?session=7";

Hash128 Version(uint8_t last)
{
    Hash128 hash;
    hash.bytes[12] = last;
    return hash;
}

// What the fake server answers: a body, or an error with no body.
struct FakeServer
{
    std::vector<uint8_t> body;
    std::string error;
    int downloads = 0;
};
FakeServer* s_Server = nullptr;

// A transfer whose body arrives whole as it is made, in three pieces fed to its stream decoder.
class FakeTransfer : public WWW
{
public:
    FakeTransfer(const char* url, bool store, const Hash128& version, uint32_t crc)
        : WWW(store, version, crc), m_Url(url), m_Body(s_Server->body)
    {
        ++s_Server->downloads;
        if (!s_Server->error.empty())
        {
            SetError(String(s_Server->error.c_str()));
            m_Body.clear();
            return;
        }
        for (size_t arrived : {m_Body.size() / 3, m_Body.size() / 2, m_Body.size()})
        {
            m_Arrived = arrived;
            FeedStreamDecoder(arrived == m_Body.size());
        }
    }
    const uint8_t* GetData() const override { return m_Body.data(); }
    const uint8_t* GetPartialData() const override { return m_Body.data(); }
    size_t GetSize() const override { return m_Body.size(); }
    size_t GetPartialSize() const override { return m_Arrived; }
    double GetETA() const override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() const override { return 1.0f; }
    float GetUploadProgress() const override { return 1.0f; }
    const char* GetUrl() const override { return m_Url.c_str(); }
    bool HasDownloadedData() const override { return !m_Body.empty(); }
    void BlockUntilDone() override
    {
        if (WWWStreamDecoder* decoder = GetStreamDecoder())
            decoder->WaitUntilComplete();
    }
    int32_t GetKind() const override { return 1; }
    bool IsDownloadingDone() override { return true; }

private:
    std::string m_Url;
    std::vector<uint8_t> m_Body;
    size_t m_Arrived = 0;
};

WWW* MakeFakeTransfer(const char* url, const void*, int64_t, const StringMap&, bool store,
                      const Hash128& version, uint32_t crc)
{
    return new FakeTransfer(url, store, version, crc);
}

// Cached bundle transfers over a fake server and a scratch download cache.
class WWWCachedThreaded : public AssetBundleLoadTest
{
protected:
    void SetUp() override
    {
        AssetBundleLoadTest::SetUp();
        m_Root = m_Folder + "/OrvelCache";
        m_Cache = std::make_unique<ScratchDownloadCache>(m_Root);
        ASSERT_TRUE(m_Cache->WaitForIndex());
        m_Server.body = BuildBundle(BundleContents{});
        s_Server = &m_Server;
        SetWWWFactory(&MakeFakeTransfer);
    }
    void TearDown() override
    {
        SetWWWFactory(nullptr);
        s_Server = nullptr;
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        if (AssetBundle* bundle = GetAssetBundleManager().FindBundle("bonus"))
            bundle->Unload(true);
        DestroyPreloadManager();
        m_Cache.reset();
        AssetBundleLoadTest::TearDown();
    }
    std::string EntryFolder(uint8_t version) const
    {
        return m_Root + "/Shared/" + Cache::GetEntryName(kUrl, Version(version));
    }
    bool TempIsEmpty() const
    {
        dynamic_array<String> left(kMemTempAlloc);
        GetFolderContentsAtPath((m_Root + "/Temp").c_str(), left);
        return left.empty();
    }
    std::vector<std::string> PrintedLines(const std::string& start) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Printed)
            if (line.rfind(start, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    uint32_t BundleCrc()
    {
        const std::string path = WriteBundle(BundleContents{}, "crc-bundle");
        ArchiveStorageReader* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
        EXPECT_EQ(0, reader->Open(path.c_str()));
        std::vector<uint8_t> data(reader->GetTotalUncompressedSize());
        uint64_t count = 0;
        EXPECT_TRUE(reader->Read(0, data.size(), data.data(), count));
        reader->ReleaseWithLabel(kMemFile);
        return CRC32(data.data(), data.size());
    }
    // The bundle the transfer ends with, or null; the transfer is released.
    AssetBundle* Take(WWWCached* transfer)
    {
        AssetBundle* bundle = transfer->GetAssetBundle();
        EXPECT_TRUE(transfer->IsDone());
        m_LastError = transfer->GetError() != nullptr ? transfer->GetError() : "";
        transfer->Release();
        return bundle;
    }

    std::string m_Root;
    std::unique_ptr<ScratchDownloadCache> m_Cache;
    FakeServer m_Server;
    std::string m_LastError;
};

TEST_F(WWWCachedThreaded, AMissDownloadsIntoTheCacheAndAHitLoadsWithoutDownloading)
{
    const uint32_t crc = BundleCrc();
    AssetBundle* bundle = Take(new WWWCached(kUrl, Version(1), crc));
    ASSERT_NE(bundle, nullptr) << m_LastError;
    EXPECT_EQ(m_Server.downloads, 1);
    EXPECT_EQ(PrintedLines("starting www download: "),
              std::vector<std::string>{std::string("starting www download: ") + kShownUrl + "\n"});
    EXPECT_EQ(PrintedLines("loading from cache: "),
              std::vector<std::string>{std::string("loading from cache: ") + kShownUrl + "\n"});
    bundle->Unload(true);
    int64_t time = 0;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadCacheInfoFile(EntryFolder(1).c_str(), &time, &lines));
    EXPECT_EQ(lines, std::vector<std::string>{"__data"});
    EXPECT_TRUE(TempIsEmpty());

    // The second run finds it: no download, and the entry's time rewritten.
    ASSERT_GT(WriteCacheInfoFile(EntryFolder(1).c_str(), {"__data"}, 1000), 0);
    m_Printed.clear();
    bundle = Take(new WWWCached(kUrl, Version(1), crc));
    ASSERT_NE(bundle, nullptr) << m_LastError;
    EXPECT_EQ(m_Server.downloads, 1);
    EXPECT_TRUE(PrintedLines("starting www download: ").empty());
    ASSERT_TRUE(ReadCacheInfoFile(EntryFolder(1).c_str(), &time, nullptr));
    EXPECT_GT(time, 1000);
    bundle->Unload(true);
}

TEST_F(WWWCachedThreaded, AWrongCrcFailsEachOfItsTwoAttemptsAndStoresNothing)
{
    const uint32_t wrong = BundleCrc() + 1;
    EXPECT_EQ(Take(new WWWCached(kUrl, Version(2), wrong)), nullptr);
    EXPECT_EQ(m_Server.downloads, 2) << "once into the cache, once more as plain data";
    size_t mismatches = 0;
    for (const std::string& error : m_Errors)
        if (error.rfind(Format("CRC Mismatch. Provided %x, calculated ", wrong), 0) == 0)
        {
            ++mismatches;
            EXPECT_NE(error.find(std::string("AssetBundle '") + kShownUrl + "'"), std::string::npos) << error;
        }
    EXPECT_EQ(mismatches, 2u);
    EXPECT_NE(m_LastError.find("CRC Mismatch"), std::string::npos) << m_LastError;
    EXPECT_EQ(m_LastError.find("secret"), std::string::npos) << m_LastError;
    EXPECT_FALSE(DirectoryExists(EntryFolder(2).c_str()));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(WWWCachedThreaded, WithoutAReadyCacheTheBundleIsDownloadedAndNotStored)
{
    GetCachingManager().Shutdown();
    AssetBundle* bundle = Take(new WWWCached(kUrl, Version(1), 0));
    ASSERT_NE(bundle, nullptr) << m_LastError;
    EXPECT_EQ(m_Server.downloads, 1);
    EXPECT_TRUE(PrintedLines("loading from cache: ").empty());
    bundle->Unload(true);
    EXPECT_FALSE(DirectoryExists(EntryFolder(1).c_str()));
}

TEST_F(WWWCachedThreaded, AServerErrorEndsTheTransferAndDataIsNeverHandedOut)
{
    m_Server.error = "404 Not Found";
    auto* transfer = new WWWCached(kUrl, Version(1), 0);
    EXPECT_EQ(transfer->GetAssetBundle(), nullptr);
    ASSERT_NE(transfer->GetError(), nullptr);
    EXPECT_EQ(std::string(transfer->GetError()), "404 Not Found");
    EXPECT_FALSE(transfer->HasDownloadedData());
    m_Errors.clear();
    EXPECT_EQ(transfer->GetData(), nullptr);
    EXPECT_EQ(transfer->GetSize(), 0u);
    ASSERT_EQ(m_Errors.size(), 2u);
    EXPECT_EQ(m_Errors[0], "WWWCached data can only be accessed using the assetBundle property!");
    transfer->Release();
    EXPECT_EQ(m_Server.downloads, 1);
}

TEST_F(WWWCachedThreaded, ABundleWhoseFilesAreLoadedAlreadyEndsWithTheLoadsErrorAndNoDownload)
{
    AssetBundle* first = Take(new WWWCached(kUrl, Version(1), 0));
    ASSERT_NE(first, nullptr) << m_LastError;
    EXPECT_EQ(Take(new WWWCached(kUrl, Version(1), 0)), nullptr) << "the same files are loaded";
    EXPECT_EQ(m_Server.downloads, 1);
    EXPECT_NE(m_LastError.find("another AssetBundle with the same files is already loaded"),
              std::string::npos)
        << m_LastError;
    first->Unload(true);
}

TEST_F(WWWCachedThreaded, CancellingWhileTheCacheLoadRunsUnloadsWhatItMade)
{
    AssetBundle* first = Take(new WWWCached(kUrl, Version(1), 0));
    ASSERT_NE(first, nullptr) << m_LastError;
    first->Unload(true);
    auto* transfer = new WWWCached(kUrl, Version(1), 0);
    transfer->Cancel();
    EXPECT_TRUE(transfer->IsDone());
    EXPECT_EQ(GetAssetBundleManager().FindBundle("bonus"), nullptr);
    transfer->Release();
}
} // namespace
