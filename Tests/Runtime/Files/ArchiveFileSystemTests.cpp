/*
 * Checks how nodes inside mounted archives are looked up, read, listed and withdrawn through the
 * file system interface. The fixture writes two small archives that share one node name, and its
 * helpers bind entries straight to the archive file system under test, so most tests need no
 * global mount. The threaded test at the end goes through the global file system instead, and
 * changes mounts and readers while other threads open files.
 */
#include "ArchiveFixture.h"
#include "FileTestSupport.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFileSystem.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The helpers turn failures into marker strings, so a test can compare contents and refusals with
// the same kind of expectation. No node in the fixture holds text equal to a marker.
class ArchiveFileSystemTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Big = FixtureText(5000, 1);
        // The names are chosen to collide in part: "a-b" and "ab" begin like the folder "a"
        // without being in it, and "a-b" sorts between "a" and "a/b" because '-' comes before '/'.
        // "a/b" is a file that still has a path below it, and "CAB-1/CAB-1" has no directory node
        // for its folder.
        ASSERT_TRUE(WriteFixtureArchive(Path("one.orvel3d"), {{"a", "", true},
                                                              {"a/b", "ab"},
                                                              {"a/b/c", "abc"},
                                                              {"a-b", "dash"},
                                                              {"ab", "no member"},
                                                              {"a/.hidden", "h"},
                                                              {"big", m_Big},
                                                              {"CAB-1/CAB-1", "cab"}}));
        // "ab" is also in the first archive with other contents, which shows which of the two
        // archives answers a lookup.
        ASSERT_TRUE(WriteFixtureArchive(Path("two.orvel3d"), {{"ab", "second"}, {"extra", "x"}}));
    }

    // Attach binds the entry to the given file system directly, whether or not that one is mounted
    // globally.
    FileSystemEntry Entry(ArchiveFileSystem& archives, const std::string& path)
    {
        FileSystemEntry entry;
        entry.SetPathText(path.c_str());
        archives.Attach(entry);
        return entry;
    }

    // Gives the whole text of a node, "<refused>" when it can't be opened and "<short>" when fewer
    // bytes arrive than the file length promised.
    std::string ReadNode(ArchiveFileSystem& archives, const std::string& path)
    {
        FileAccessor file;
        if (!file.Open(Entry(archives, path), kFileRead, 0))
            return "<refused>";
        std::string text(file.GetFileLength(), '\0');
        uint64_t count = 0;
        if (!file.Read(text.size(), text.data(), &count) || count != text.size())
            return "<short>";
        return text;
    }

    std::vector<std::string> List(ArchiveFileSystem& archives, const std::string& path, bool recursive,
                                  uint32_t filter = 0)
    {
        FileSystemEntry entry = Entry(archives, path);
        return ListedPaths(archives, entry, recursive, filter);
    }

    std::string m_Big;
};
} // namespace

// The hash starts at 5381, and for each byte multiplies by 33 and then XORs the byte in. For "a"
// that is 5381 * 33 = 177573, XOR 97 = 177604. An empty path keeps the start value.
TEST(ArchiveFileSystemPathHash, IsTheSignedByteVariantOfTheTimes33Hash)
{
    ArchiveFileSystem::PathHash hash;
    EXPECT_EQ(5381u, hash(String("")));
    EXPECT_EQ((5381u * 33) ^ 'a', hash(String("a")));
    // Bytes above 0x7F count as negative, sign-extended to 64 bits.
    EXPECT_EQ(static_cast<size_t>((uint64_t(5381) * 33) ^ 0xFFFFFFFFFFFFFFFFull), hash(String("\xFF")));
}

TEST_F(ArchiveFileSystemTest, NodesAreFoundAfterThePrefixOrRelative)
{
    ArchiveFileSystem archives("archive:/");
    ASSERT_TRUE(archives.MountArchive(Path("one.orvel3d").c_str(), nullptr));
    EXPECT_TRUE(archives.HasArchives());

    EXPECT_EQ("cab", ReadNode(archives, "archive:/CAB-1/CAB-1"));
    EXPECT_EQ("cab", ReadNode(archives, "CAB-1/CAB-1"));
    EXPECT_EQ("cab", ReadNode(archives, "/CAB-1/CAB-1"));
    // Node names are compared with their case.
    EXPECT_EQ("<refused>", ReadNode(archives, "cab-1/cab-1"));
    EXPECT_EQ(m_Big, ReadNode(archives, "archive:/big"));

    // The prefix is recognised inside a path too, not just at its beginning.
    EXPECT_TRUE(archives.HandlesPath("x/archive:/y"));
    EXPECT_FALSE(archives.HandlesPath("archive/y"));
    EXPECT_TRUE(archives.IsAbsolute("archive:/y"));
    EXPECT_EQ("archive:/y", archives.ToAbsolute("y").view());

    FileSystemEntry a = Entry(archives, "archive:/a"), ab = Entry(archives, "archive:/a/b");
    EXPECT_TRUE(archives.IsDirectory(a));
    EXPECT_FALSE(archives.IsDirectory(ab));
    EXPECT_EQ(2u, archives.GetFileLength(ab));
    EXPECT_EQ(0u, archives.GetLastModified(ab).Seconds());
    String parent;
    EXPECT_TRUE(archives.GetParent("archive:/a/b", parent));
    EXPECT_EQ("archive:/a", parent.view());
    // "a-b" lies directly below the prefix, so it has no parent to report.
    EXPECT_FALSE(archives.GetParent("archive:/a-b", parent));
}

TEST_F(ArchiveFileSystemTest, AFolderPrefixIsDroppedOnlyAsAWholeName)
{
    ArchiveFileSystem archives("/data/");
    ASSERT_TRUE(archives.MountArchive(Path("one.orvel3d").c_str(), nullptr));
    EXPECT_EQ("no member", ReadNode(archives, "/data/ab"));
    EXPECT_EQ("no member", ReadNode(archives, "ab"));
    // Without its closing slash the prefix matches the first five characters here, but the name
    // goes on with "ab", so nothing is dropped and no node has the full name.
    EXPECT_EQ("<refused>", ReadNode(archives, "/dataab"));
    EXPECT_EQ((std::vector<std::string>{"/data/a/.hidden", "/data/a/b"}), List(archives, "/data/a", false));
}

TEST_F(ArchiveFileSystemTest, NodesAreReadOnly)
{
    ArchiveFileSystem archives("archive:");
    ASSERT_TRUE(archives.MountArchive(Path("one.orvel3d").c_str(), nullptr));
    for (int32_t mode : {kFileWrite, kFileReadWrite, kFileAppend})
    {
        FileAccessor file;
        EXPECT_FALSE(file.Open(Entry(archives, "archive:/ab"), mode, 0)) << mode;
    }
    FileSystemEntry ab = Entry(archives, "archive:/ab");
    EXPECT_FALSE(archives.Delete(ab, false));
    EXPECT_FALSE(archives.CreateFile(ab));
    EXPECT_FALSE(archives.CreateDirectory(ab));
    // Refusing a change leaves no error status on the entry.
    EXPECT_EQ(kFileStatusNone, ab.Status());

    FileAccessor file;
    ASSERT_TRUE(file.Open(ab, kFileRead, 0));
    // Starts at 1 so that the expectation below proves that a refused write sets the count to 0.
    uint64_t count = 1;
    EXPECT_FALSE(file.Write(1, "x", &count));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(file.SetFileLength(0));
}

TEST_F(ArchiveFileSystemTest, SeekAndReadStayInsideTheNode)
{
    ArchiveFileSystem archives("archive:");
    ASSERT_TRUE(archives.MountArchive(Path("one.orvel3d").c_str(), nullptr));
    FileAccessor file;
    ASSERT_TRUE(file.Open(Entry(archives, "archive:/big"), kFileRead, 0));

    // The cases run in order on one open file, and each starts where the last one left the
    // position. A refused seek must leave it unchanged.
    struct Case
    {
        int64_t offset;
        int32_t origin;
        bool accepted;
        uint64_t position;
    };
    // The node is 5000 bytes long and a seek must land on one of them, so 4999 is the highest
    // target. Offsets from the end are subtracted: 1 gives 4999, 1000 gives 4000, and 0 would give
    // 5000 and is refused. From 4998, moving by -5000 would give -2 and is refused as well.
    const Case cases[] = {
        {5000, kSeekBegin, false, 0}, {4999, kSeekBegin, true, 4999}, {0, kSeekEnd, false, 4999},
        {1, kSeekEnd, true, 4999},    {-1, kSeekCurrent, true, 4998}, {-5000, kSeekCurrent, false, 4998},
        {1000, kSeekEnd, true, 4000},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.accepted, file.Seek(c.offset, c.origin)) << c.offset << " origin " << c.origin;
        EXPECT_EQ(c.position, file.GetPosition()) << c.offset << " origin " << c.origin;
    }

    // A range crossing blocks, a read cut at the node's end, at the end, past it.
    std::string text(3000, '\0');
    uint64_t count = 0;
    // The nodes before "big" hold 19 bytes, so this range covers stream bytes 919 to 2418 and
    // crosses the block limits at 1024 and 2048. ReadAt also moves the position, to 900 + 1500 =
    // 2400.
    ASSERT_TRUE(file.ReadAt(900, 1500, text.data(), &count));
    EXPECT_EQ(m_Big.substr(900, 1500), text.substr(0, count));
    EXPECT_EQ(2400u, file.GetPosition());
    // From 2400 there are 5000 - 2400 = 2600 bytes left, so a request for 3000 is cut and still
    // succeeds.
    ASSERT_TRUE(file.Read(3000, text.data(), &count));
    EXPECT_EQ(2600u, count);
    EXPECT_EQ(m_Big.substr(2400), text.substr(0, count));
    // Reading exactly at the end succeeds with no bytes, while an offset beyond the end, as in the
    // next read, is a failure.
    EXPECT_TRUE(file.Read(10, text.data(), &count));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(file.ReadAt(5001, 10, text.data(), &count));
    EXPECT_EQ(0u, count);
}

TEST_F(ArchiveFileSystemTest, EnumerationListsMembersOfTheFolderOnly)
{
    ArchiveFileSystem archives("archive:");
    ASSERT_TRUE(archives.MountArchive(Path("one.orvel3d").c_str(), nullptr));
    // Listed paths keep the form of the folder that was asked for, with or without the prefix.
    // "a-b" and "ab" must not show up, although they begin with "a".
    EXPECT_EQ((std::vector<std::string>{"a/.hidden", "a/b"}), List(archives, "a", false));
    EXPECT_EQ((std::vector<std::string>{"archive:/a/.hidden", "archive:/a/b", "archive:/a/b/c"}),
              List(archives, "archive:/a/", true));
    EXPECT_EQ((std::vector<std::string>{"a/b"}), List(archives, "a", false, kFilterDotNames));
    // Folders come from directory nodes, so "a/" is listed but "CAB-1" is not: it exists just as
    // part of a longer name.
    EXPECT_EQ((std::vector<std::string>{"a/", "a-b", "ab", "big"}), List(archives, "", false, 0));
    EXPECT_EQ((std::vector<std::string>{"a/"}), List(archives, "", false, kFilterVisibleFiles));
    EXPECT_EQ((std::vector<std::string>{"<none>"}), List(archives, "missing", false));
}

TEST_F(ArchiveFileSystemTest, MountingTwiceIsRefusedAndLaterArchivesWin)
{
    ArchiveFileSystem archives("archive:");
    // A failed mount must leave nothing behind, so the file system still has no archives.
    EXPECT_FALSE(archives.MountArchive(Path("missing.orvel3d").c_str(), nullptr));
    EXPECT_FALSE(archives.HasArchives());
    ASSERT_TRUE(archives.MountArchive(Path("one.orvel3d").c_str(), nullptr));
    // The same path is refused while it is mounted, and the nodes stay readable from the first
    // mount.
    EXPECT_FALSE(archives.MountArchive(Path("one.orvel3d").c_str(), nullptr));
    EXPECT_EQ("no member", ReadNode(archives, "ab"));
    EXPECT_FALSE(archives.MountArchive("<>", nullptr));

    ASSERT_TRUE(archives.MountArchive(Path("two.orvel3d").c_str(), nullptr));
    EXPECT_EQ("second", ReadNode(archives, "ab"));
    // The newer archive covers just the names it holds itself; others are still found in the older
    // one.
    EXPECT_EQ("dash", ReadNode(archives, "a-b"));
}

// The test creates the readers and must release them itself, since RemoveReader withdraws a reader
// without taking over the owner's reference. The prefixes are set before the readers are added, so
// the nodes are published below "bundle/" and not under their plain names.
TEST_F(ArchiveFileSystemTest, ReadersAddedByTheirOwnerPublishUnderTheirMountPrefix)
{
    ArchiveFileSystem archives("archive:");
    ArchiveStorageReader* first = OrvelNew<ArchiveStorageReader>(kMemFile);
    ArchiveStorageReader* second = OrvelNew<ArchiveStorageReader>(kMemFile);
    ASSERT_EQ(ArchiveStorageReader::kOpenOk, first->Open(Path("one.orvel3d").c_str()));
    ASSERT_EQ(ArchiveStorageReader::kOpenOk, second->Open(Path("two.orvel3d").c_str()));
    first->SetMountPrefix(String("bundle/"));
    second->SetMountPrefix(String("bundle/"));

    archives.AddReader(first);
    archives.AddReader(second);
    EXPECT_EQ("second", ReadNode(archives, "archive:/bundle/ab"));
    EXPECT_EQ("<refused>", ReadNode(archives, "archive:/ab"));

    // An open file keeps its archive alive after it is withdrawn and released.
    FileAccessor open;
    ASSERT_TRUE(open.Open(Entry(archives, "archive:/bundle/extra"), kFileRead, 0));
    archives.RemoveReader(second);
    // Removing a reader that is already withdrawn has no effect.
    archives.RemoveReader(second);
    second->ReleaseWithLabel(kMemFile);
    // The name the withdrawn archive had covered is the earlier one's again.
    EXPECT_EQ("no member", ReadNode(archives, "archive:/bundle/ab"));
    EXPECT_EQ("<refused>", ReadNode(archives, "archive:/bundle/extra"));
    char byte = 0;
    uint64_t count = 0;
    ASSERT_TRUE(open.Read(1, &byte, &count));
    EXPECT_EQ('x', byte);
    open.Close();

    archives.RemoveReader(first);
    EXPECT_FALSE(archives.HasArchives());
    first->ReleaseWithLabel(kMemFile);
}

namespace
{
// Shares the set-up of the base fixture, but gives the threaded test a suite name of its own that
// a test filter can select.
class ArchiveFileSystemThreaded : public ArchiveFileSystemTest
{
};
} // namespace

// "one" stays in the archive file system for the whole test, so "big" must read correctly whenever
// that file system serves it. "two" comes and goes, so "ab" may give either archive's text but
// never a mixture.
TEST_F(ArchiveFileSystemThreaded, LookupsStaySoundWhileArchivesAndHandlersComeAndGo)
{
    ArchiveFileSystem archives("arc:");
    ASSERT_TRUE(archives.MountArchive(Path("one.orvel3d").c_str(), nullptr));
    ArchiveStorageReader* second = OrvelNew<ArchiveStorageReader>(kMemFile);
    ASSERT_EQ(ArchiveStorageReader::kOpenOk, second->Open(Path("two.orvel3d").c_str()));

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> served{0};
    auto lookups = [&]
    {
        std::string text(m_Big.size(), '\0');
        while (!stop.load())
        {
            // Unlike Entry above, this entry finds its handler through the global file system, so
            // the result depends on what is mounted at that moment.
            FileSystemEntry big("arc:/big");
            FileAccessor file;
            bool opened = file.Open(big, kFileRead, 0);
            if (big.Handler() != &archives)
            {
                // Unmounted: the path reaches the local files, where it does not exist.
                wrong += opened ? 1 : 0;
                continue;
            }
            uint64_t count = 0;
            if (!opened || !file.Read(text.size(), text.data(), &count) || text != m_Big)
                ++wrong;
            file.Close();
            FileSystemEntry ab("arc:/ab");
            FileAccessor other;
            std::string small(16, '\0');
            // A refusal isn't counted as wrong here, because the file system may be unmounted
            // between the two lookups.
            if (other.Open(ab, kFileRead, 0) && other.Read(small.size(), small.data(), &count))
            {
                small.resize(count);
                wrong += small == "no member" || small == "second" ? 0 : 1;
            }
            ++served;
        }
    };
    std::thread threads[3] = {std::thread(lookups), std::thread(lookups), std::thread(lookups)};
    FileSystem& fileSystem = *GetFileSystem();
    // Runs at least 300 rounds, and goes on until the lookups have been served 20 times, so a slow
    // start of the threads can't make the test pass without real reads.
    for (int i = 0; i < 300 || served.load() < 20; ++i)
    {
        fileSystem.Mount(&archives);
        archives.AddReader(second);
        fileSystem.MountMemoryFileSystem();
        std::this_thread::yield();
        archives.RemoveReader(second);
        fileSystem.Unmount(fileSystem.GetMemoryFileSystem());
        // Odd rounds leave the file system mounted, so the next round mounts it a second time
        // while lookups are running.
        if (i % 2 == 0)
            fileSystem.Unmount(&archives);
    }
    // The threads loop until they see this flag, so it must be set before they are joined.
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    // The file system is a local object and must be unmounted before it goes out of scope, and
    // after the threads that compare against it have ended.
    fileSystem.Unmount(&archives);
    EXPECT_EQ(0, wrong.load());
    EXPECT_GT(served.load(), 0);
    second->ReleaseWithLabel(kMemFile);
}
