/*
 * Checks the handler that makes published asset bundles readable under "archive:/". Adding the
 * first bundle mounts it in the global file system and removing the last one unmounts it, while
 * the entries themselves end up bound to another handler that does the reading. The tests follow
 * this life cycle, the readers it refuses and the paths it claims. The last test makes sure that
 * such a path never falls through to a local file.
 */
#include "ArchiveFixture.h"
#include "FileTestSupport.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveDiskFile.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileAccessor.h"

#include <filesystem>
#include <string>

namespace
{
// The fixture owns the readers. They are released in TearDown, after the test body has ended and
// its local bundle file system is gone, so a reader outlives the object it was added to.
class AssetBundleFileSystemTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        ASSERT_TRUE(WriteFixtureArchive(Path("one"), {{"CAB-0123", "first bundle"}}));
        ASSERT_TRUE(WriteFixtureArchive(Path("two"), {{"CAB-4567", "second bundle"}}));
    }
    void TearDown() override
    {
        for (ArchiveStorageReader* reader : m_Readers)
            reader->ReleaseWithLabel(kMemFile);
        FileSystemTest::TearDown();
    }

    ArchiveStorageReader* Open(const std::string& name)
    {
        auto* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
        // Stored before Open is checked, so a reader that fails to open is released too.
        m_Readers.push_back(reader);
        EXPECT_EQ(ArchiveStorageReader::kOpenOk, reader->Open(Path(name).c_str()));
        return reader;
    }

    // The handler the file system picks for the path is the redirect handler.
    static bool Claimed(AssetBundleFileSystem& bundles, const char* path)
    {
        return GetFileSystem()->FindHandler(path) == &bundles;
    }

    static std::string Read(AssetBundleFileSystem& bundles, const char* path)
    {
        FileSystemEntry entry;
        entry.SetPathText(path);
        // Attach goes through the redirect handler, which must pass the entry on, so the entry is
        // checked before the file is opened.
        bundles.Attach(entry);
        EXPECT_NE(&bundles, entry.Handler()) << "an entry is never left bound to the redirect handler";
        FileAccessor file;
        if (!file.Open(entry, kFileRead, 0))
            return "<refused>";
        std::string text(file.GetFileLength(), '\0');
        uint64_t count = 0;
        return file.Read(text.size(), text.data(), &count) && count == text.size() ? text : "<short>";
    }

    std::vector<ArchiveStorageReader*> m_Readers;
};
} // namespace

TEST_F(AssetBundleFileSystemTest, MountsOnceForTwoBundlesAndUnmountsAfterTheLast)
{
    AssetBundleFileSystem bundles;
    ArchiveStorageReader* one = Open("one");
    ArchiveStorageReader* two = Open("two");
    // Creating the object mounts nothing; the first published bundle does.
    EXPECT_FALSE(Claimed(bundles, "archive:/CAB-0123"));

    ASSERT_TRUE(bundles.AddArchive(one));
    ASSERT_TRUE(bundles.AddArchive(two));
    EXPECT_TRUE(Claimed(bundles, "archive:/CAB-0123"));
    EXPECT_EQ("first bundle", Read(bundles, "archive:/CAB-0123"));
    EXPECT_EQ("second bundle", Read(bundles, "archive:/CAB-4567"));

    bundles.RemoveArchive(one);
    EXPECT_TRUE(bundles.IsMounted());
    EXPECT_EQ("<refused>", Read(bundles, "archive:/CAB-0123"));
    EXPECT_EQ("second bundle", Read(bundles, "archive:/CAB-4567"));
    // One Unmount must be enough to take the handler out. Had the second bundle mounted it again,
    // the path would still be claimed here.
    GetFileSystem()->Unmount(&bundles);
    EXPECT_FALSE(Claimed(bundles, "archive:/CAB-4567")) << "mounted a second time";
    // Puts the handler back, so that removing the last bundle has a mount to undo.
    GetFileSystem()->Mount(&bundles);

    bundles.RemoveArchive(two);
    EXPECT_FALSE(bundles.IsMounted());
    EXPECT_FALSE(Claimed(bundles, "archive:/CAB-4567"));

    // The archive file system stays for the next bundle.
    ASSERT_TRUE(bundles.AddArchive(one));
    EXPECT_TRUE(Claimed(bundles, "archive:/CAB-0123"));
    bundles.RemoveArchive(one);
}

TEST_F(AssetBundleFileSystemTest, RefusesReadersThatCannotBePublished)
{
    AssetBundleFileSystem bundles;
    EXPECT_FALSE(bundles.AddArchive(nullptr));
    EXPECT_FALSE(bundles.IsMounted());
    auto* unopened = OrvelNew<ArchiveStorageReader>(kMemFile);
    // Never opened, but it still has to be released with the others.
    m_Readers.push_back(unopened);
    EXPECT_FALSE(bundles.AddArchive(unopened));
    EXPECT_FALSE(bundles.IsMounted());

    // With a bundle published, a refused reader leaves the mount alone.
    ASSERT_TRUE(bundles.AddArchive(Open("one")));
    EXPECT_FALSE(bundles.AddArchive(unopened));
    EXPECT_TRUE(bundles.IsMounted());
    // The last stored reader is "one", as it was opened after the unopened reader was stored.
    bundles.RemoveArchive(m_Readers.back());
}

// HandlesPath answers from the path alone, so no bundle is needed here. The prefix must stand at
// the very start, with its slash and in lower case.
TEST_F(AssetBundleFileSystemTest, ClaimsOnlyPathsThatBeginWithThePrefix)
{
    AssetBundleFileSystem bundles;
    for (const char* path : {"archive:/", "archive:/CAB-1/CAB-1", "archive:/x"})
        EXPECT_TRUE(bundles.HandlesPath(path)) << path;
    for (const char* path : {"data/archive:/CAB-1", "/tmp/archive:/x", "archive:", "Archive:/x", ""})
        EXPECT_FALSE(bundles.HandlesPath(path)) << path;
    EXPECT_EQ("archive:/CAB-1/x", std::string(bundles.ToAbsolute("CAB-1/x").c_str()));
    // A path that already has the prefix is returned as it is, without a second one.
    EXPECT_EQ("archive:/CAB-1", std::string(bundles.ToAbsolute("archive:/CAB-1").c_str()));
    EXPECT_STREQ("ArchiveRedirect", bundles.GetName());
    FileSystemEntry entry;
    EXPECT_FALSE(bundles.Lock(entry, 2));
    EXPECT_EQ(kFileStatusNotSupported, entry.Status());
}

// A local folder named like the prefix, in the current folder, must stay
// out of reach whether or not the redirect handler is mounted.
TEST_F(AssetBundleFileSystemTest, NoBundlePathOpensALocalFileInAnyState)
{
    ASSERT_EQ(0, mkdir(Path("archive:").c_str(), 0755));
    FILE* file = std::fopen(Path("archive:/local").c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs("local", file);
    std::fclose(file);
    // Local files open relative to the process's folder.
    struct FolderGuard
    {
        // Saved when the guard is created, before the folder changes below. The destructor
        // restores it even when a failing ASSERT leaves the test early.
        std::string previous = std::filesystem::current_path().string();
        ~FolderGuard() { std::filesystem::current_path(previous); }
    } guard;
    std::filesystem::current_path(m_Folder.Path());
    GetFileSystem()->SetCurrentDirectory(m_Folder.Path().c_str());
    FileAccessor control;
    // The leading "./" keeps the path from beginning with the prefix. If this open failed, the
    // refusals below would prove nothing, as the file might simply be out of reach.
    ASSERT_TRUE(control.OpenPath("./archive:/local", kFileRead, 0)) << "the local file is in reach";
    control.Close();

    AssetBundleFileSystem bundles;
    // Runs the same checks in each mount state. The three spellings differ in the separator after
    // the colon, and the trace names the state and the path of a failure.
    auto expectNothingLocal = [&](const char* state)
    {
        for (const char* path : {"archive:/local", "archive:\\local", "archive://local"})
        {
            SCOPED_TRACE(std::string(state) + " " + path);
            FileAccessor reader;
            EXPECT_FALSE(reader.OpenPath(path, kFileRead, 0));
            FileAccessor writer;
            // An open for writing could create or empty a local file, so the contents are checked
            // at the end of the test as well.
            EXPECT_FALSE(writer.OpenPath(path, kFileWrite, 0));
            FileSystemEntry entry(path);
            EXPECT_FALSE(entry.Exists());
            // Even with no bundle mounted, the path must not fall back to the handler for local
            // files.
            EXPECT_NE(GetFileSystem()->GetRootHandler(), entry.Handler());
            EXPECT_TRUE(GetFileSystem()->IsAbsolute(path));
            // Archives are opened through this class as well, so it has to refuse the same paths
            // by itself.
            ArchiveDiskFile disk;
            EXPECT_FALSE(disk.Open(path, ArchiveDiskFile::kRead));
        }
    };
    expectNothingLocal("before any bundle");
    ASSERT_TRUE(bundles.AddArchive(Open("one")));
    expectNothingLocal("with a bundle");
    // Shows that bundle paths do work in this state, so the refusals above aren't caused by a
    // handler that refuses everything.
    EXPECT_EQ("first bundle", Read(bundles, "archive:/CAB-0123"));
    bundles.RemoveArchive(m_Readers.back());
    ASSERT_FALSE(bundles.IsMounted());
    expectNothingLocal("after the last bundle");

    FILE* check = std::fopen(Path("archive:/local").c_str(), "r");
    ASSERT_NE(nullptr, check);
    char text[8] = {};
    // "local" has 5 bytes and the buffer has room for 8, so both a truncated and a longer file
    // would change the count.
    EXPECT_EQ(5u, std::fread(text, 1, sizeof(text), check)) << "a refused write truncated the local file";
    std::fclose(check);
}
