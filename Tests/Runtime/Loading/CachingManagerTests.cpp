/*
 * Checks the download cache on real folders: how entries are named, how their information files
 * are read, which entries are evicted, and how an index thread picks up what an earlier run left
 * on disk. The fixture opens a cache on a scratch root. Tests that check sizes or evictions first
 * wait for the index, since until then the thread may still be changing the cache's totals. Logged
 * errors go into one static list that each fixture clears.
 */
#include "Runtime/Loading/CachingManager.h"

#include "Platform/Folders.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FolderOperations.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tests/Runtime/Loading/DownloadCacheTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The log callback is a plain function with no user data, so it needs a static list to write to.
std::vector<std::string>& Errors()
{
    static std::vector<std::string> s_Errors;
    return s_Errors;
}

void RecordError(const char* message, const char*, LogType type, bool)
{
    if (type == kLogTypeError)
        Errors().push_back(message);
}

// Writes each word with its lowest byte first, whatever the machine's byte order. Words(0, 0, 0,
// 1) sets byte 12 to 1 and leaves the other fifteen at 0.
Hash128 Words(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    Hash128 hash;
    const uint32_t words[4] = {a, b, c, d};
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(words[i / 4] >> (8 * (i % 4)));
    return hash;
}

// A scratch caching root with the cache open on it; errors are recorded.
class DownloadCacheTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        Errors().clear();
        // Registered before the cache is made, so errors logged while it opens are recorded too.
        GetCallbackRegistry().logMessage.Register(&RecordError);
        m_Root = Path("OrvelCache");
        m_Cache = std::make_unique<ScratchDownloadCache>(m_Root);
    }
    void TearDown() override
    {
        // The cache closes first, while its errors are still recorded and the base fixture is
        // still set up.
        m_Cache.reset();
        GetCallbackRegistry().logMessage.Unregister(&RecordError);
        FileSystemTest::TearDown();
    }
    // An entry folder on disk with its "__info" (none for a negative time) and size bytes of data.
    std::string MakeEntry(const std::string& name, int64_t time, size_t size)
    {
        // Only writes to disk. The cache learns of the folder when a test calls AddEntry or when
        // the cache is opened again and indexes it.
        const std::string folder = m_Root + "/Shared/" + name;
        EXPECT_TRUE(CreateDirectoryRecursive(folder.c_str()));
        if (time >= 0)
        {
            // The writer returns the number of bytes written, and 0 when it fails.
            EXPECT_GT(WriteCacheInfoFile(folder.c_str(), {"__data"}, time), 0);
        }
        EXPECT_TRUE(WriteTextFile(folder + "/__data", std::string(size, 'd')));
        return folder;
    }
    Cache& Current() { return m_Cache->Current(); }

    std::string m_Root;
    std::unique_ptr<ScratchDownloadCache> m_Cache;
};

TEST(DownloadCacheNames, EntryNamesHashTheLastPathComponentAndTheVersion)
{
    // sha1sum of "webbonus" followed by the 32 digits of the words 0, 0, 0, 1 in memory order.
    const char* kBonusVersion1 = "633a9f5619577921929192337d0fffd452e20a48";
    const char* kBonusUnversioned = "a07ebf2f1502c549e17108e8a19cbdcf07a630bc"; // sha1sum of "webbonus"
    // Last components on either side of the length a name is hashed from without allocating.
    const std::string fits = "http://127.0.0.1/" + std::string(224, 'a');
    // With the 32 version digits added, the two names come to 256 and 257 characters.
    const std::string longer = "http://127.0.0.1/" + std::string(225, 'a');
    const struct
    {
        const char* url;
        Hash128 version;
        const char* name;
    } cases[] = {
        {fits.c_str(), Words(0, 0, 0, 1), "7b3a546962e231f9bd008739792e86740d8aa298"},
        {longer.c_str(), Words(0, 0, 0, 1), "4f987c9a3c640dda719f7bd92d9928cdd8d6530c"},
        {"http://127.0.0.1:8080/bundles/webbonus", Words(0, 0, 0, 1), kBonusVersion1},
        {"http://127.0.0.1:8080/bundles/webbonus?user=1", Words(0, 0, 0, 1), kBonusVersion1},
        {"https://other.example/a/b/webbonus", Words(0, 0, 0, 1), kBonusVersion1},
        // A "/" inside the query does not make a new last component.
        {"http://127.0.0.1/webbonus?path=a/b", Words(0, 0, 0, 1), kBonusVersion1},
        {"webbonus", Words(0, 0, 0, 1), kBonusVersion1},
        {"http://127.0.0.1/webbonus", Hash128(), kBonusUnversioned},
        {"http://127.0.0.1/webbonus", Words(0, 0, 0, 2), nullptr},
    };
    for (const auto& c : cases)
    {
        const std::string name = Cache::GetEntryName(c.url, c.version);
        // A SHA-1 digest written in hexadecimal has 40 digits, however long the URL is.
        EXPECT_EQ(name.size(), 40u) << c.url;
        if (c.name != nullptr)
        {
            EXPECT_EQ(name, c.name) << c.url;
        }
        else
        {
            // No digest is given for version 2; it only has to differ from version 1 of the same
            // name.
            EXPECT_NE(name, kBonusVersion1) << "another version, another entry";
        }
    }
}

TEST(DownloadCacheNames, TheRootIsOrvelCacheInTheLibraryFolderUnlessSet)
{
    SetCachingRoot("");
    EXPECT_EQ(std::string(GetCachingRoot().c_str()), AppendPathName(GetLibraryFolder(), "OrvelCache"));
    SetCachingRoot("/tmp/elsewhere");
    EXPECT_EQ(std::string(GetCachingFolder("Shared", false).c_str()), "/tmp/elsewhere/Shared");
    // The root is global, so the default is restored for whatever test runs next.
    SetCachingRoot("");
}

// An information file holds -1, the entry's time, the number of names, and then one name per line.
// The time can be read even when the list of names is bad, but not when the header itself is.
TEST_F(DownloadCacheTest, EntryInformationFilesReadOnlyWhenWhole)
{
    const std::string folder = m_Root + "/entry";
    ASSERT_TRUE(CreateDirectoryRecursive(folder.c_str()));
    // A time past 2038 is written and read as the same decimal text.
    ASSERT_EQ(WriteCacheInfoFile(folder.c_str(), {"__data"}, 4102444800), 23);
    // The lines take 3 + 11 + 2 + 7 = 23 bytes with their line ends, which is the count returned
    // above.
    EXPECT_EQ(ReadTextFile(folder + "/__info"), "-1\n4102444800\n1\n__data\n");
    // The line break would turn one name into two lines and make the count wrong, so nothing is
    // accepted.
    EXPECT_EQ(WriteCacheInfoFile(folder.c_str(), {"a\nb"}, 1), 0) << "a line that would split";

    // Blank lines are skipped, and lines beyond the count are ignored. A count that is negative or
    // larger than the names present fails only the list, as does a name that leaves the folder. A
    // first line other than -1, a missing count, or a time that is no number or overflows 64 bits
    // fails both.
    const struct
    {
        const char* text;
        bool readsTime;
        bool readsLines;
        int64_t time;
        std::vector<std::string> lines;
    } cases[] = {
        {"-1\n4102444800\n1\n__data\n", true, true, 4102444800, {"__data"}},
        {"\n-1\n\n77\n2\n__data\n\n__more\nextra\n", true, true, 77, {"__data", "__more"}},
        {"-1\n5\n0\n", true, true, 5, {}},
        {"1\n5\n1\n__data\n", false, false, 0, {}},
        {"-1\n5\n3\n__data\n__more\n", true, false, 5, {}},
        {"-1\n5\n2147483647\n__data\n", true, false, 5, {}},
        {"-1\n5\n-2\n__data\n", true, false, 5, {}},
        {"-1\n5\n1\n../escape\n", true, false, 5, {}},
        {"-1\nsoon\n1\n__data\n", false, false, 0, {}},
        {"-1\n5\n", false, false, 0, {}},
        {"-1\n99999999999999999999\n1\n__data\n", false, false, 0, {}},
        {"", false, false, 0, {}},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(WriteTextFile(folder + "/__info", c.text));
        // A value found in none of the files, so a reader that reports success without storing a
        // time is caught.
        int64_t time = -7;
        EXPECT_EQ(ReadCacheInfoFile(folder.c_str(), &time, nullptr), c.readsTime) << c.text;
        if (c.readsTime)
        {
            EXPECT_EQ(time, c.time) << c.text;
        }
        std::vector<std::string> lines;
        // The same file is read again with only the names asked for; either output may be null.
        EXPECT_EQ(ReadCacheInfoFile(folder.c_str(), nullptr, &lines), c.readsLines) << c.text;
        if (c.readsLines)
        {
            EXPECT_EQ(lines, c.lines) << c.text;
        }
    }
    // A missing file is a failure even when the caller asks for neither value.
    EXPECT_FALSE(ReadCacheInfoFile((m_Root + "/none").c_str(), nullptr, nullptr));
}

TEST_F(DownloadCacheTest, CacheFolderInformationNeedsAFormatOfAtLeastOne)
{
    ASSERT_TRUE(m_Cache->WaitForIndex()) << "its last step writes this file";
    const std::string folder = m_Root + "/Shared";
    ASSERT_TRUE(CreateDirectoryRecursive(folder.c_str()));
    // The lines are the expiration time, the format and the oldest entry's time. The last two may
    // be absent, and the caller's oldest value then stays at -7, as in the second case. A format
    // of 0 or a word in place of a number fails the whole read.
    const struct
    {
        const char* text;
        bool reads;
        int64_t expiration;
        int64_t oldest;
    } cases[] = {
        {"4102444800\n1\n1767139200\n", true, 4102444800, 1767139200},
        {"5\n", true, 5, -7},
        {"5\n0\n9\n", false, 0, 0},
        {"5\n1\nlate\n", false, 0, 0},
        {"\n\n", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(WriteTextFile(folder + "/__info", c.text));
        int64_t expiration = -7, oldest = -7;
        EXPECT_EQ(ReadCacheFolderInfo(folder.c_str(), &expiration, &oldest), c.reads) << c.text;
        if (c.reads)
        {
            EXPECT_EQ(expiration, c.expiration) << c.text;
            EXPECT_EQ(oldest, c.oldest) << c.text;
        }
    }
}

// Each entry takes the same room except noinfo, which has no information file and counts as its 10
// data bytes. The numbers below are chosen so that each call needs an exact set of evictions.
TEST_F(DownloadCacheTest, EvictionTakesTheOldestUnlockedEntriesAndNeverFollowsALink)
{
    ASSERT_TRUE(m_Cache->WaitForIndex());
    Cache& cache = Current();
    const int64_t now = GetCacheTime();
    const std::string outside = Path("outside");
    ASSERT_TRUE(CreateDirectoryRecursive(outside.c_str()));
    ASSERT_TRUE(WriteTextFile(outside + "/kept", "not the cache's"));
    const std::string noInfo = MakeEntry("noinfo", -1, 10);
    const std::string locked = MakeEntry("locked", now - 300, 10);
    const std::string older = MakeEntry("older", now - 200, 10);
    const std::string linked = MakeEntry("linked", now - 100, 10);
    // The link leads out of the cache; measuring or deleting this entry must not go through it.
    ASSERT_EQ(symlink(outside.c_str(), (linked + "/link").c_str()), 0);
    const std::string newest = MakeEntry("newest", now, 10);
    // Added from newest to oldest, so evicting in the order of adding would remove the wrong ones.
    for (const std::string& folder : {newest, linked, older, locked, noInfo})
        cache.AddEntry(folder.c_str(), GetCacheFolderSize(folder.c_str()));
    EXPECT_EQ(GetCacheFolderSize(linked.c_str()), GetCacheFolderSize(older.c_str()))
        << "what a link points at is not counted";
    const int64_t each = GetCacheFolderSize(older.c_str());
    // Four entries with information files and the 10 bytes of noinfo.
    ASSERT_EQ(cache.GetBytesUsed(), 4 * each + 10);
    EXPECT_EQ(cache.GetOldestEntryTime(), 0) << "an entry without information is the oldest";
    File held;
    ASSERT_TRUE(held.Open((locked + "/__data").c_str(), kFileRead, 0));
    // An exclusive lock on the data file marks the entry as in use.
    ASSERT_TRUE(held.Lock(kFileLockExclusive));

    cache.SetMaximumBytes(5 * each);
    // In use are 4 * each + 10 bytes; with each - 10 more that makes exactly 5 * each, so the
    // limit itself still counts as room.
    EXPECT_TRUE(cache.FreeSpace(each - 10)) << "room already";
    EXPECT_TRUE(DirectoryExists(noInfo.c_str()));
    // Usage has to fall to 2 * each. Going by age, noinfo leaves 4 * each, locked is passed over,
    // older leaves 3 * each and linked leaves 2 * each, so newest is spared.
    EXPECT_TRUE(cache.FreeSpace(3 * each));
    EXPECT_FALSE(DirectoryExists(noInfo.c_str()));
    EXPECT_TRUE(DirectoryExists(locked.c_str())) << "a locked entry stays";
    EXPECT_FALSE(DirectoryExists(older.c_str()));
    EXPECT_FALSE(DirectoryExists(linked.c_str()));
    EXPECT_EQ(ReadTextFile(outside + "/kept"), "not the cache's") << "the link went, not its target";
    EXPECT_TRUE(DirectoryExists(newest.c_str()));
    EXPECT_EQ(cache.GetBytesUsed(), 2 * each);
    // Only each - 1 bytes may remain, but the locked entry alone takes each. The call fails one
    // byte short, and newest has been evicted all the same.
    EXPECT_FALSE(cache.FreeSpace(4 * each + 1)) << "the locked entry stays whatever room is asked";
    EXPECT_TRUE(DirectoryExists(locked.c_str()));
    EXPECT_FALSE(DirectoryExists(newest.c_str()));
    held.Lock(kFileUnlock);
    held.Close();
    // The same request succeeds once the lock is gone.
    EXPECT_TRUE(cache.FreeSpace(4 * each + 1));
    EXPECT_FALSE(DirectoryExists(locked.c_str()));
}

// The cache counts the size passed to AddEntry and does not measure the folder: 100 + 100, then a
// replaced by 30, gives 130.
TEST_F(DownloadCacheTest, EntriesAreReplacedAndTouchedInPlace)
{
    ASSERT_TRUE(m_Cache->WaitForIndex());
    Cache& cache = Current();
    const int64_t now = GetCacheTime();
    const std::string a = MakeEntry("a", now - 50, 10);
    const std::string b = MakeEntry("b", now - 40, 10);
    cache.AddEntry(a.c_str(), 100);
    cache.AddEntry(b.c_str(), 100);
    cache.AddEntry(a.c_str(), 30);
    EXPECT_EQ(cache.GetBytesUsed(), 130) << "the folder added again replaces its entry";
    cache.TouchEntry(a.c_str(), now);
    // Touching a folder the cache does not hold adds nothing; otherwise the oldest time below
    // would be 1.
    cache.TouchEntry((m_Root + "/unknown").c_str(), 1);
    EXPECT_EQ(cache.GetOldestEntryTime(), now - 40);
    cache.SetMaximumBytes(130);
    // Usage has to fall to 130 - 100 = 30, which evicting b alone achieves.
    EXPECT_TRUE(cache.FreeSpace(100));
    EXPECT_FALSE(DirectoryExists(b.c_str())) << "b is the older after a was touched";
    EXPECT_TRUE(DirectoryExists(a.c_str()));
    ASSERT_TRUE(DeletePathRecursively(a.c_str()));
    // Asking for the full limit needs every counted byte back, so the entry has to be dropped
    // although its folder is already gone.
    EXPECT_TRUE(cache.FreeSpace(130)) << "a folder deleted behind the cache's back frees its count";
    EXPECT_EQ(cache.GetBytesUsed(), 0);
}

TEST_F(DownloadCacheTest, TemporaryFoldersMoveIntoTheCacheAndAbandonedOnesAreCleaned)
{
    const String temp = CreateCachingTempFolder();
    ASSERT_FALSE(temp.empty());
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(std::string(temp.c_str()).rfind(m_Root + "/Temp/", 0), 0u) << temp.c_str();
    ASSERT_TRUE(WriteTextFile(std::string(temp.c_str()) + "/__data", "bundle"));
    const std::string entry = std::string(Current().GetFolderPath("", true).c_str()) + "/entry";
    ASSERT_TRUE(MoveCacheFolder(temp.c_str(), entry.c_str()));
    EXPECT_EQ(ReadTextFile(entry + "/__data"), "bundle");
    EXPECT_FALSE(DirectoryExists(temp.c_str()));

    const String second = CreateCachingTempFolder();
    ASSERT_TRUE(WriteTextFile(std::string(second.c_str()) + "/__data", "again"));
    // An existing destination is not replaced: the move fails, logs one error and leaves both
    // folders with their contents.
    EXPECT_FALSE(MoveCacheFolder(second.c_str(), entry.c_str()));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Unable to move cache folder '" + std::string(second.c_str()) + "' to '" + entry +
                               "': destination exists");
    EXPECT_EQ(ReadTextFile(entry + "/__data"), "bundle");
    EXPECT_EQ(ReadTextFile(std::string(second.c_str()) + "/__data"), "again");

    // A download in progress keeps its folder; the abandoned one goes.
    const String writing = CreateCachingTempFolder();
    // An exclusive lock on "__lock" is what tells a download in progress from an abandoned folder.
    // The second folder has no such file and is removed.
    File lock;
    ASSERT_TRUE(lock.Open((std::string(writing.c_str()) + "/__lock").c_str(), kFileWrite, 0));
    ASSERT_TRUE(lock.Lock(kFileLockExclusive));
    CleanCachingTempFolder();
    EXPECT_TRUE(DirectoryExists(writing.c_str()));
    EXPECT_FALSE(DirectoryExists(second.c_str()));
    lock.Lock(kFileUnlock);
    lock.Close();
    // Once unlocked, the same folder counts as abandoned and goes at the next cleaning.
    CleanCachingTempFolder();
    EXPECT_FALSE(DirectoryExists(writing.c_str()));
}

// The index thread against entries written by an earlier run.
using DownloadCacheIndexThreaded = DownloadCacheTest;

TEST_F(DownloadCacheIndexThreaded, OpeningIndexesEntriesDeletesExpiredOnesAndWritesTheCacheInformation)
{
    // The fixture's cache is closed first, so everything below is on disk before a new index
    // thread looks at it.
    m_Cache.reset();
    const int64_t now = GetCacheTime();
    // One day past the 150-day limit, so the entry is expired by a clear margin.
    const int64_t expired = now - 151 * 24 * 3600;
    const std::string fresh = MakeEntry("fresh", now - 10, 100);
    const std::string old = MakeEntry("old", expired, 100);
    const std::string bare = MakeEntry("bare", -1, 7);
    const std::string outside = Path("outside");
    ASSERT_TRUE(CreateDirectoryRecursive(outside.c_str()));
    // Behind the link lies a readable information file with a very old time. An index that
    // followed the link would count the folder or delete it as expired.
    ASSERT_TRUE(WriteTextFile(outside + "/__info", "-1\n5\n1\n__data\n"));
    ASSERT_EQ(symlink(outside.c_str(), (m_Root + "/Shared/link").c_str()), 0);
    ASSERT_TRUE(WriteTextFile(m_Root + "/Shared/__info", "4102444800\n1\n0\n"));
    const std::string abandoned = m_Root + "/Temp/abandoned";
    ASSERT_TRUE(CreateDirectoryRecursive(abandoned.c_str()));

    m_Cache = std::make_unique<ScratchDownloadCache>(m_Root);
    Cache& cache = Current();
    // These three checks come before the wait on purpose: being ready, the stored expiration time
    // and the emptied temporary folder must not depend on the index thread.
    EXPECT_TRUE(GetCachingManager().IsReady());
    EXPECT_EQ(cache.GetExpirationTime(), 4102444800) << "read from the cache's information";
    EXPECT_FALSE(DirectoryExists(abandoned.c_str()));
    ASSERT_TRUE(m_Cache->WaitForIndex());
    EXPECT_FALSE(DirectoryExists(old.c_str())) << "older than 150 days";
    EXPECT_TRUE(DirectoryExists(fresh.c_str()));
    // Just fresh and the 7 bytes of bare are counted; the link adds nothing.
    EXPECT_EQ(cache.GetBytesUsed(), GetCacheFolderSize(fresh.c_str()) + 7);
    // The entry without an information file counts as time 0, and the cache's own file below
    // records the same 0 as its oldest time.
    EXPECT_EQ(cache.GetOldestEntryTime(), 0);
    EXPECT_EQ(ReadTextFile(m_Root + "/Shared/__info"), "4102444800\n1\n0\n");

    // Everything goes; the link goes itself, its target stays as it was.
    cache.SetMaximumBytes(cache.GetBytesUsed());
    // Asking for the whole limit leaves no room for any entry.
    EXPECT_TRUE(cache.FreeSpace(cache.GetBytesUsed()));
    EXPECT_EQ(cache.GetBytesUsed(), 0);
    EXPECT_FALSE(PathExists((m_Root + "/Shared/link").c_str()));
    EXPECT_FALSE(DirectoryExists(bare.c_str()));
    EXPECT_EQ(ReadTextFile(outside + "/__info"), "-1\n5\n1\n__data\n");
}

// The folders exist before the cache opens, so the index thread and the AddEntry calls meet the
// same 200 in no fixed order. Whichever comes second must replace the entry and not add to it.
TEST_F(DownloadCacheIndexThreaded, EntriesAddedWhileIndexingAreCountedOnce)
{
    m_Cache.reset();
    const int64_t now = GetCacheTime();
    std::vector<std::string> folders;
    for (int i = 0; i < 200; ++i)
        folders.push_back(MakeEntry("e" + std::to_string(i), now - i, 10));
    m_Cache = std::make_unique<ScratchDownloadCache>(m_Root);
    // Each folder holds 10 data bytes and an information file of equal length, so the first one's
    // size stands for all.
    const int64_t each = GetCacheFolderSize(folders[0].c_str());
    for (const std::string& folder : folders)
        Current().AddEntry(folder.c_str(), each);
    ASSERT_TRUE(m_Cache->WaitForIndex());
    EXPECT_EQ(Current().GetBytesUsed(), 200 * each);
    // The folder made with i = 199 has the earliest time.
    EXPECT_EQ(Current().GetOldestEntryTime(), now - 199);
    // Closing the cache also clears the manager's current cache, so no pointer to it remains
    // there.
    m_Cache.reset();
    EXPECT_EQ(GetCachingManager().GetCurrentCache(), nullptr);
    EXPECT_FALSE(GetCachingManager().IsReady());
}
} // namespace
