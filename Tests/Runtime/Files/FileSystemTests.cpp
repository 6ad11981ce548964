/*
 * Tests how the process-wide file system chooses a handler for a path, stores and limits paths,
 * and keeps the current directory. Mounted handlers are asked from newest to oldest, and the root
 * handler takes what none of them claims. Creating a FileSystemEntry performs this lookup, so the
 * tests read the choice from Handler(). Because the file system is shared between tests, mounts
 * and directory changes have to be undone at the end.
 */
#include "FileSystemTestHandler.h"
#include "FileTestSupport.h"

#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/LocalFileSystemPosix.h"

#include <string>

namespace
{
class FileSystemMountTest : public FileSystemTest
{
protected:
    void TearDown() override
    {
        // Unmounting a handler that is not mounted changes nothing, so this fits tests that
        // mounted one, both or neither.
        GetFileSystem()->Unmount(&m_First);
        GetFileSystem()->Unmount(&m_Second);
        FileSystemTest::TearDown();
    }

    // The prefixes overlap on purpose: "a:b/x" fits both, "a:c" only this one.
    PrefixHandler m_First{"a:"};
    PrefixHandler m_Second{"a:b"};
};
} // namespace

TEST_F(FileSystemMountTest, NewestClaimingHandlerWinsElseRoot)
{
    FileSystem& fileSystem = *GetFileSystem();
    FileSystemHandler* root = fileSystem.GetRootHandler();
    EXPECT_EQ(root, FileSystemEntry("a:b/x").Handler());

    fileSystem.Mount(&m_First);
    fileSystem.Mount(&m_Second);
    // A null handler is ignored; the lookups below work as before.
    fileSystem.Mount(nullptr);
    // Mount order decides, not the length of the prefix: further down the shorter prefix wins once
    // it is the newer one.
    EXPECT_EQ(&m_Second, FileSystemEntry("a:b/x").Handler());
    EXPECT_EQ(&m_First, FileSystemEntry("a:c").Handler());
    EXPECT_EQ(root, FileSystemEntry("/tmp/x").Handler());

    // Mounted again: now newest, so it is asked first.
    fileSystem.Mount(&m_First);
    EXPECT_EQ(&m_First, FileSystemEntry("a:b/x").Handler());

    // One unmount removes every occurrence; the others keep their order.
    fileSystem.Unmount(&m_First);
    EXPECT_EQ(&m_Second, FileSystemEntry("a:b/x").Handler());
    EXPECT_EQ(root, FileSystemEntry("a:c").Handler());
    fileSystem.Unmount(&m_First);
    EXPECT_EQ(&m_Second, FileSystemEntry("a:b/x").Handler());
}

TEST_F(FileSystemMountTest, AbsolutePathsOfMountedHandlersStayUnchanged)
{
    FileSystem& fileSystem = *GetFileSystem();
    fileSystem.SetCurrentDirectory("/data");
    // Before the mount "a:c" is an ordinary relative name and gets the current directory in front.
    // Afterwards the handler claims it as absolute.
    EXPECT_EQ("/data/a:c", fileSystem.ToAbsolute("a:c").view());
    EXPECT_FALSE(fileSystem.IsAbsolute("a:c"));
    fileSystem.Mount(&m_First);
    EXPECT_EQ("a:c", fileSystem.ToAbsolute("a:c").view());
    EXPECT_TRUE(fileSystem.IsAbsolute("a:c"));
    EXPECT_EQ("/data/x/y", fileSystem.ToAbsolute("x/y").view());
}

TEST_F(FileSystemTest, OverlongPathIsRefusedNotCut)
{
    // With 1100 characters the name alone exceeds the limit. `cut` is the path that shortening
    // would give, and working on it would touch a different file.
    std::string longPath = Path(std::string(1100, 'x'));
    std::string cut = longPath.substr(0, kMaxFilePathLength);
    ASSERT_TRUE(WriteTextFile(Path("probe"), "keep"));

    FileSystemEntry entry(longPath.c_str());
    EXPECT_EQ(nullptr, entry.Handler());
    EXPECT_EQ(kFileStatusOtherFailure, entry.Status());
    EXPECT_FALSE(entry.CreateFile());
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.Delete(true));
    // The entry does store the shortened text, so it is the null handler that keeps the operations
    // away from that file.
    EXPECT_STREQ(cut.c_str(), entry.Path());
    EXPECT_FALSE(ExistsOnDisk(cut));

    // A copy stays refused.
    FileSystemEntry copy(entry);
    EXPECT_EQ(nullptr, copy.Handler());
    EXPECT_EQ(kFileStatusOtherFailure, copy.Status());

    // Exactly 1039 bytes still binds.
    std::string fits(kMaxFilePathLength, 'y');
    EXPECT_NE(nullptr, FileSystemEntry(fits.c_str()).Handler());
}

TEST_F(FileSystemMountTest, BackslashesAreStoredAsSlashesButLookupUsesTheTextAsGiven)
{
    PrefixHandler backslashPrefix{"C:\\"};
    GetFileSystem()->Mount(&backslashPrefix);
    FileSystemEntry entry("C:\\dir\\file");
    EXPECT_STREQ("C:/dir/file", entry.Path());
    // The stored form "C:/dir/file" would not match this prefix, so the lookup must have used the
    // original text.
    EXPECT_EQ(&backslashPrefix, entry.Handler());
    EXPECT_STREQ("file", entry.FileName());
    // TearDown() does not know this local handler, so it is unmounted before it goes out of scope.
    GetFileSystem()->Unmount(&backslashPrefix);
}

TEST(FileSystemEntryName, FileNameSeparators)
{
    // There is no fixture here to start the file system.
    InitializeFileSystem();
    EXPECT_STREQ("b", FileSystemEntry("a/b").FileName());
    EXPECT_STREQ("", FileSystemEntry("a/").FileName());
    EXPECT_STREQ("name", FileSystemEntry("name").FileName());
}

TEST_F(FileSystemTest, CurrentDirectoryReturnsPreviousAndRefusesOverlongText)
{
    FileSystem& fileSystem = *GetFileSystem();
    EXPECT_EQ("", fileSystem.SetCurrentDirectory("/one").view());
    EXPECT_EQ("/one", fileSystem.SetCurrentDirectory("/two").view());
    std::string tooLong(kFilePathBufferSize, 'z');
    // A refusal returns the current directory, just as a success returns the previous one, so only
    // the next check tells them apart.
    EXPECT_EQ("/two", fileSystem.SetCurrentDirectory(tooLong.c_str()).view());
    EXPECT_EQ("/two", fileSystem.GetCurrentDirectory().view());
}

TEST_F(FileSystemTest, EnumerateAndDeleteThroughTheFileSystem)
{
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0755));
    ASSERT_TRUE(WriteTextFile(Path("d/f"), "x"));
    dynamic_array<FileEntryInfo> list;
    EXPECT_TRUE(GetFileSystem()->Enumerate(Path("d").c_str(), list, false, 0));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(Path("d/f"), list[0].path);
    EXPECT_FALSE(GetFileSystem()->Enumerate(Path("missing").c_str(), list, false, 0));
    // The folder still holds "f", so deletion without recursion has to fail and leave it for the
    // next call.
    EXPECT_FALSE(GetFileSystem()->DeletePath(Path("d").c_str(), false));
    EXPECT_TRUE(GetFileSystem()->DeletePath(Path("d").c_str(), true));
    EXPECT_FALSE(ExistsOnDisk(Path("d")));
}
