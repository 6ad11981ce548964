/*
 * Checks bundles that arrive as a stream of downloaded bytes, and the cache entries such streams
 * can leave on disk. A test feeds bundle bytes in pieces, polls once as a frame would, and takes
 * the bundle from the stream; streams created for storing also fill an entry, which
 * `LoadFromCache` then opens without any download. The scratch cache, the preload manager and the
 * list of polled streams are shared, so a test releases its stream and unloads its bundle, and the
 * fixture closes the cache last.
 */
#include "Tests/Runtime/AssetBundles/AssetBundleFixture.h"

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Player/WWWAssetBundleStream.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tests/Runtime/Loading/DownloadCacheTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace bundletest;

namespace
{
// Nothing is fetched from this address; it serves as the name in error texts and, with the
// version, as the key of the cache entry.
constexpr const char* kUrl = "http://127.0.0.1:8080/bundles/webbonus?session=7";

std::string ErrorText(const WWWAssetBundleStream& stream)
{
    return std::string(stream.GetErrorText().c_str());
}

Hash128 VersionOne()
{
    Hash128 hash;
    hash.bytes[12] = 1; // the words 0, 0, 0, 1 in memory order
    return hash;
}

// Streams and the download cache over real bundle bytes; the cache's root
// is a scratch folder, opened for each test.
class WWWBundleStreamThreaded : public AssetBundleLoadTest
{
protected:
    void SetUp() override
    {
        AssetBundleLoadTest::SetUp();
        m_Root = m_Folder + "/OrvelCache";
        m_Cache = std::make_unique<ScratchDownloadCache>(m_Root);
        // The cache must have finished reading its index before a stream stores into it or a test
        // asks for the bytes used.
        ASSERT_TRUE(m_Cache->WaitForIndex());
        m_Bytes = BuildBundle(BundleContents{});
    }
    void TearDown() override
    {
        // Running operations are finished first, as they may still use a bundle or the cache. The
        // bundle goes next, then the manager, then the cache.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        // Reached when a failed assertion ended a test before its own unload.
        if (AssetBundle* bundle = GetAssetBundleManager().FindBundle("bonus"))
            bundle->Unload(true);
        DestroyPreloadManager();
        m_Cache.reset();
        AssetBundleLoadTest::TearDown();
    }
    // The stream fed all the bytes in pieces of the size, the last one marked.
    static void FeedAll(WWWAssetBundleStream& stream, const std::vector<uint8_t>& bytes, size_t piece)
    {
        for (size_t at = 0; at < bytes.size(); at += piece)
        {
            const size_t count = std::min(piece, bytes.size() - at);
            // The last piece may be shorter and carries the end mark: 10 bytes in pieces of 4 go
            // as 4, 4 and 2, and the mark is set when 8 + 2 equals 10. An empty vector would feed
            // nothing and so never mark the end.
            stream.Feed(bytes.data() + at, count, at + count == bytes.size());
        }
    }
    // The coding of the archive's first block.
    static uint32_t StoredCompression(const std::string& path)
    {
        ArchiveStorageReader* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
        // Stays at this value if the archive does not open or has no blocks, which matches neither
        // expected coding and so fails the comparison.
        uint32_t compression = UINT32_MAX;
        if (reader->Open(path.c_str()) == 0 && !reader->GetBlocksInfo().blocks.empty())
            compression = reader->GetBlocksInfo().blocks[0].GetCompression();
        reader->ReleaseWithLabel(kMemFile);
        return compression;
    }
    std::string EntryFolder() const { return m_Root + "/Shared/" + Cache::GetEntryName(kUrl, VersionOne()); }
    bool TempIsEmpty() const
    {
        dynamic_array<String> left(kMemTempAlloc);
        GetFolderContentsAtPath((m_Root + "/Temp").c_str(), left);
        return left.empty();
    }
    // The cache operation for kUrl, started and waited for; the bundle's instance ID (0 for none).
    int32_t LoadFromCache(int32_t* outCode = nullptr)
    {
        auto* operation = new AssetBundleLoadFromCacheAsyncOperation(kUrl, kUrl);
        // The version is part of the entry's key, so it has to be set before the operation starts.
        operation->SetVersion(VersionOne());
        operation->Start();
        // The operation completes through `UpdatePreloading`, which this thread must keep calling.
        // The bound of 10000 turns, with a sleep of a millisecond in each, turns a hang into a
        // failed check after ten seconds or more.
        for (int i = 0; i < 10000 && !operation->IsDone(); ++i)
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        EXPECT_TRUE(operation->IsDone());
        // Result and code are copied out before the release, after which the operation may be
        // gone.
        const int32_t result = operation->GetResult();
        if (outCode != nullptr)
            *outCode = operation->GetResultCode();
        operation->Release();
        return result;
    }

    std::string m_Root;
    std::unique_ptr<ScratchDownloadCache> m_Cache;
    std::vector<uint8_t> m_Bytes;
};

TEST_F(WWWBundleStreamThreaded, AStreamFedInAnySplitIsReadyAfterThePollAndGivesItsBundle)
{
    // One byte at a time splits every header field; 7 falls across aligned boundaries; the last
    // size delivers the bundle in a single call.
    for (size_t piece : {size_t(1), size_t(7), size_t(4096), m_Bytes.size()})
    {
        WWWAssetBundleStream* stream = WWWAssetBundleStream::Create(kUrl, Hash128(), 0, false);
        ASSERT_NE(stream, nullptr);
        FeedAll(*stream, m_Bytes, piece);
        EXPECT_EQ(stream->GetBytesReceived(), m_Bytes.size());
        EXPECT_TRUE(stream->IsDownloadComplete());
        EXPECT_FALSE(stream->IsDone()) << "ready only once the frame's poll saw it";
        EXPECT_FALSE(stream->HasError()) << ErrorText(*stream);
        EXPECT_EQ(stream->GetExpectedSize(), 0u) << "the converter is gone once complete";
        // Feeding the last byte completes the download, but readiness waits for this poll, so
        // callers see the state change at a fixed point in the frame.
        PollWWWAssetBundleStreams();
        EXPECT_TRUE(stream->IsReady());
        EXPECT_TRUE(stream->IsDone());
        EXPECT_FALSE(stream->IsStoredInCache());
        const int32_t id = stream->GetAssetBundleInstanceID();
        auto* bundle = static_cast<AssetBundle*>(DereferenceInstanceID(id));
        ASSERT_NE(bundle, nullptr) << piece;
        EXPECT_EQ(stream->GetAssetBundleInstanceID(), id) << "made once";
        // Out of the list since the poll: the release does not touch it, later polls do not see it.
        PollWWWAssetBundleStreams();
        // The bundle is unloaded after this, so it does not depend on the stream that made it.
        stream->Release();
        PollWWWAssetBundleStreams();
        bundle->Unload(true);
    }
}

TEST_F(WWWBundleStreamThreaded, AFailedStreamIsDoneNeverReadyAndKeepsTheOperationsText)
{
    BundleContents plain;
    // Clears the flag in the bundle's contents, which makes the stream reject the data as no valid
    // bundle.
    plain.serializedFlag = 0;
    WWWAssetBundleStream* stream = WWWAssetBundleStream::Create(kUrl, Hash128(), 0, false);
    // A second reference, matched by the two releases at the end. The first of them leaves the
    // stream alive, so polling between them and after the last one covers both states.
    stream->Retain();
    FeedAll(*stream, BuildBundle(plain), 64);
    EXPECT_TRUE(stream->HasError());
    EXPECT_EQ(ErrorText(*stream), std::string("The '") + kUrl + "' file is not a valid AssetBundle.");
    EXPECT_TRUE(stream->IsDownloadComplete());
    EXPECT_TRUE(stream->IsDone());
    PollWWWAssetBundleStreams();
    // Must return for a failed stream as well; a wait for readiness alone would never end here.
    stream->WaitUntilComplete();
    EXPECT_FALSE(stream->IsReady());
    EXPECT_EQ(stream->GetAssetBundleInstanceID(), 0);
    stream->Release();
    PollWWWAssetBundleStreams();
    stream->Release();
    PollWWWAssetBundleStreams();
}

TEST_F(WWWBundleStreamThreaded, AStoredStreamFillsItsCacheEntryWhichLoadsWithoutData)
{
    // LZMA blocks suit neither target: the cache's setting alone decides how "__data" is coded.
    BundleContents lzma;
    lzma.compression = kCompressionLzma;
    m_Bytes = BuildBundle(lzma);
    for (bool compressed : {true, false})
    {
        GetCachingManager().SetCompressCachedBundles(compressed);
        // A version, a checksum of 0 and the flag for storing: the bytes go to the cache while the
        // bundle is being loaded.
        WWWAssetBundleStream* stream = WWWAssetBundleStream::Create(kUrl, VersionOne(), 0, true);
        FeedAll(*stream, m_Bytes, 1000);
        ASSERT_FALSE(stream->HasError()) << ErrorText(*stream);
        EXPECT_TRUE(stream->IsStoredInCache());
        PollWWWAssetBundleStreams();
        auto* bundle = static_cast<AssetBundle*>(DereferenceInstanceID(stream->GetAssetBundleInstanceID()));
        ASSERT_NE(bundle, nullptr);
        stream->Release();
        bundle->Unload(true);

        const std::string entry = EntryFolder();
        // Pins the entry's name for this address and version. If the derivation changed, entries
        // already on disk would no longer be found.
        EXPECT_EQ(Cache::GetEntryName(kUrl, VersionOne()), "633a9f5619577921929192337d0fffd452e20a48");
        int64_t time = 0;
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadCacheInfoFile(entry.c_str(), &time, &lines));
        EXPECT_EQ(lines, std::vector<std::string>{"__data"});
        EXPECT_LE(GetCacheTime() - time, 5);
        EXPECT_TRUE(FileExists((entry + "/__data").c_str()));
        // A finished entry has neither a lock nor remains in the temporary folder; either would
        // mean the storing was not carried through.
        EXPECT_FALSE(FileExists((entry + "/__lock").c_str()));
        EXPECT_TRUE(TempIsEmpty());
        // The entry is the sole content of the cache at this point, so the running total must
        // equal the size of its folder.
        EXPECT_EQ(m_Cache->Current().GetBytesUsed(), GetCacheFolderSize(entry.c_str()));
        EXPECT_EQ(StoredCompression(entry + "/__data"), compressed ? kCompressionLz4 : kCompressionNone);

        // An older stamp is rewritten by the load.
        ASSERT_GT(WriteCacheInfoFile(entry.c_str(), {"__data"}, 1000), 0);
        // Starts at a value other than 0, so the check below proves that the operation reported a
        // code.
        int32_t code = -1;
        auto* cached = static_cast<AssetBundle*>(DereferenceInstanceID(LoadFromCache(&code)));
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(code, 0);
        // The predicate accepts any object, so this asks whether the asset can be loaded from the
        // recoded data at all.
        EXPECT_NE(cached->LoadFirstAsset("Bonus", [](Object&) { return true; }), nullptr);
        ASSERT_TRUE(ReadCacheInfoFile(entry.c_str(), &time, nullptr));
        // The stamp was set back to 1000 just before, so a larger value shows that loading renews
        // it.
        EXPECT_GT(time, 1000);
        cached->Unload(true);
        EXPECT_TRUE(DirectoryExists(entry.c_str())) << "the entry outlives its bundle";
        // The next turn uses the same address and version, and has to write the entry anew to show
        // the other coding.
        ASSERT_TRUE(DeletePathRecursively(entry.c_str()));
    }
}

TEST_F(WWWBundleStreamThreaded, AWrongCrcStoresNothingAndADamagedEntryIsDeleted)
{
    const uint32_t wrong = 0x1234;
    WWWAssetBundleStream* stream = WWWAssetBundleStream::Create(kUrl, VersionOne(), wrong, true);
    FeedAll(*stream, m_Bytes, 4096);
    ASSERT_TRUE(stream->HasError());
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // The given checksum appears in hexadecimal without "0x", hence 1234; the calculated one is
    // left open.
    EXPECT_EQ(ErrorText(*stream).rfind("CRC Mismatch. Provided 1234, calculated ", 0), 0u)
        << ErrorText(*stream);
    EXPECT_NE(ErrorText(*stream).find(std::string("Will not load AssetBundle '") + kUrl + "'"),
              std::string::npos);
    EXPECT_FALSE(stream->IsStoredInCache());
    stream->Release();
    // The mismatch is known once the data is complete, so the entry must not be in place before
    // that, and the temporary files must be removed as well.
    EXPECT_FALSE(DirectoryExists(EntryFolder().c_str()));
    EXPECT_TRUE(TempIsEmpty());

    // A missing entry loads nothing; a damaged one is deleted so that it is downloaded again.
    int32_t code = -1;
    EXPECT_EQ(LoadFromCache(&code), 0);
    // A missing entry is an ordinary miss: no bundle, and still the code 0.
    EXPECT_EQ(code, 0);
    stream = WWWAssetBundleStream::Create(kUrl, VersionOne(), 0, true);
    FeedAll(*stream, m_Bytes, 4096);
    ASSERT_TRUE(stream->IsStoredInCache()) << ErrorText(*stream);
    stream->Release();
    const std::string data = EntryFolder() + "/__data";
    std::string damaged = ReadTextFile(data);
    // Half the data is cut off while the entry's info file stays, so the entry looks present and
    // the damage shows when the archive is opened or read.
    damaged.resize(damaged.size() / 2);
    ASSERT_TRUE(WriteTextFile(data, damaged));
    EXPECT_EQ(LoadFromCache(&code), 0);
    // The whole folder goes, not just the data file, so the next lookup is a plain miss.
    EXPECT_FALSE(DirectoryExists(EntryFolder().c_str()));
}
} // namespace
