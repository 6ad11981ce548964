/*
 * Tests File and FileAccessor, the two classes for working with an open file, together with the
 * functions that take a path directly. Where it matters, results are checked on disk with the
 * stdio helpers. The retry test measures real pauses, so it depends on time limits. The last test
 * mounts a handler that overstates the file length, to reach a case that a file at rest does not
 * produce.
 */
#include "FileSystemTestHandler.h"
#include "FileTestSupport.h"

#include "Runtime/Files/File.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FilePaths.h"

#include <chrono>
#include <string>

namespace
{
// A steady clock keeps changes of the system time out of the measurement.
double SecondsToOpen(File& file, const std::string& path, int32_t flags, bool* opened)
{
    auto start = std::chrono::steady_clock::now();
    *opened = file.Open(path.c_str(), kFileRead, flags);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST_F(FileSystemTest, FileOpenRetriesOnlyWhenAsked)
{
    File file;
    bool opened = true;
    double once = SecondsToOpen(file, Path("missing"), 1, &opened);
    EXPECT_FALSE(opened);
    // Shorter than one pause of 0.2 s, so even a single retry would be noticed.
    EXPECT_LT(once, 0.15);
    EXPECT_FALSE(file.IsOpen());

    double retried = SecondsToOpen(file, Path("missing"), File::kRetryOpen, &opened);
    EXPECT_FALSE(opened);
    // The pauses add up to 0.8 s; the lower bound leaves some tolerance and the upper one allows
    // for a slow machine.
    EXPECT_GE(retried, 0.75); // five attempts, four pauses of 0.2 s
    EXPECT_LT(retried, 2.0);
}

TEST_F(FileSystemTest, FileReadWriteAndPositions)
{
    File file;
    EXPECT_TRUE(file.Close()); // never opened
    ASSERT_TRUE(file.Open(Path("f").c_str(), kFileWrite, 0));
    EXPECT_TRUE(file.Write("0123456789", 10));
    EXPECT_EQ(10u, file.GetPosition());
    EXPECT_TRUE(file.Close());

    ASSERT_TRUE(file.Open(Path("f").c_str(), kFileRead, 0));
    EXPECT_EQ(10u, file.GetFileLength());
    char buffer[16] = {};
    EXPECT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ(4u, file.GetPosition());
    // Only three of the ten bytes lie behind offset 7, so a request for eight returns 3 instead of
    // failing.
    EXPECT_EQ(3u, file.ReadAt(7, buffer, 8));
    EXPECT_EQ(0, memcmp(buffer, "789", 3));
    // ReadAt moves the position to the end of what it read, 7 + 3 = 10, and does not return to 4.
    // The next Read therefore finds nothing.
    EXPECT_EQ(10u, file.GetPosition());
    EXPECT_EQ(0u, file.Read(buffer, 4)); // end of file
    EXPECT_FALSE(file.Write("x", 1));    // opened for reading
    // Opening again closes the previous file first.
    ASSERT_TRUE(file.Open(Path("f").c_str(), kFileRead, 0));
    EXPECT_EQ(0u, file.GetPosition());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // A closed file answers 0, the same as at the end of a file.
    EXPECT_EQ(0u, file.Read(buffer, 4));
}

TEST_F(FileSystemTest, FileAccessorForwardsAndClosesOnDestruction)
{
    {
        FileAccessor accessor;
        EXPECT_TRUE(accessor.Close()); // nothing attempted
        ASSERT_TRUE(accessor.OpenPath(Path("f").c_str(), kFileReadWrite, 0));
        uint64_t count = 0;
        // Writing at offset 3 of an empty file leaves three zero bytes in front, and the position
        // becomes 3 + 3 = 6. Cutting the file to 4 bytes below keeps the gap and the "a".
        EXPECT_TRUE(accessor.WriteAt(3, 3, "abc", &count));
        EXPECT_EQ(6u, accessor.GetPosition());
        EXPECT_TRUE(accessor.Seek(0, kSeekBegin));
        EXPECT_TRUE(accessor.SetFileLength(4));
    } // destruction closes
    // The length is given because the string would otherwise end at the first zero byte.
    EXPECT_EQ(std::string("\0\0\0a", 4), ReadTextFile(Path("f")));

    FileAccessor unbound;
    FileSystemEntry none;
    EXPECT_FALSE(unbound.Open(none, kFileRead, 0));
    uint64_t count = 0;
    char c;
    EXPECT_FALSE(unbound.Read(1, &c, &count));
    EXPECT_EQ(0u, unbound.GetFileLength());
    // False here but true for the fresh accessor above: the failed Open() counts as an attempt.
    EXPECT_FALSE(unbound.Close());
}

TEST_F(FileSystemTest, FileLockHoldsTheFileForOthers)
{
    File holder;
    ASSERT_TRUE(holder.Open(Path("f").c_str(), kFileWrite, 0));
    EXPECT_TRUE(holder.Lock(kFileLockExclusive));
    // Asked by path and not through `holder`, so the lock has to be visible from outside the
    // object that took it.
    EXPECT_TRUE(IsFileLocked(Path("f").c_str()));
    EXPECT_TRUE(holder.Lock(kFileUnlock));
    EXPECT_FALSE(IsFileLocked(Path("f").c_str()));
}

TEST_F(FileSystemTest, PathQuestions)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "abc"));
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0755));
    EXPECT_TRUE(FileExists(Path("f").c_str()));
    EXPECT_FALSE(FileExists(Path("d").c_str()));
    EXPECT_TRUE(DirectoryExists(Path("d").c_str()));
    EXPECT_FALSE(DirectoryExists(Path("f").c_str()));
    EXPECT_TRUE(PathExists(Path("d").c_str()));
    EXPECT_FALSE(PathExists(Path("none").c_str()));
    EXPECT_EQ(3u, GetFileLengthAtPath(Path("f").c_str()));
    EXPECT_TRUE(IsAbsoluteFilePath("/x"));
    EXPECT_FALSE(IsAbsoluteFilePath("x"));

    // Relative paths resolve against the current directory for the absolute-path questions.
    SetCurrentDirectory(m_Folder.Path().c_str());
    EXPECT_TRUE(FileExists("f"));
    EXPECT_TRUE(DirectoryExists("d"));
    EXPECT_EQ(Path("f"), ToAbsolutePath("f").c_str());
    ResetCurrentDirectory();
    // Without a current directory a relative path comes back unchanged.
    EXPECT_EQ("f", ToAbsolutePath("f").view());

    // A directory that already exists counts as success, but a file in its place does not. Missing
    // parents are not created, so "x/y/z" fails further down.
    EXPECT_TRUE(CreateDirectoryAtPath(Path("d").c_str()));
    EXPECT_FALSE(CreateDirectoryAtPath(Path("f").c_str()));
    EXPECT_TRUE(CreateDirectoryAtPath(Path("new").c_str()));
    EXPECT_TRUE(IsDirectoryOnDisk(Path("new")));
    EXPECT_FALSE(CreateDirectoryAtPath(Path("x/y/z").c_str()));

    EXPECT_TRUE(DeletePathRecursively(Path("d").c_str()));
    EXPECT_FALSE(ExistsOnDisk(Path("d")));
}

TEST_F(FileSystemTest, FolderContentsAreSorted)
{
    // Created out of order, so that creation order cannot pass for sorting.
    for (const char* name : {"c", "a", "b"})
        ASSERT_TRUE(WriteTextFile(Path(name), ""));
    dynamic_array<String> contents;
    EXPECT_TRUE(GetFolderContentsAtPath(m_Folder.Path().c_str(), contents));
    ASSERT_EQ(3u, contents.size());
    EXPECT_EQ(Path("a"), contents[0].c_str());
    EXPECT_EQ(Path("c"), contents[2].c_str());
}

TEST_F(FileSystemTest, WholeFileReadsAndWrites)
{
    EXPECT_TRUE(WriteBytesToFile("payload", 7, Path("f").c_str()));
    String text("unchanged");
    // A file that cannot be opened leaves the old text alone, whereas a read that falls short
    // empties it, as the last test shows.
    EXPECT_FALSE(ReadStringFromFile(text, Path("missing").c_str()));
    EXPECT_EQ("unchanged", text.view());
    EXPECT_TRUE(ReadStringFromFile(text, Path("f").c_str()));
    EXPECT_EQ("payload", text.view());
    ASSERT_TRUE(WriteTextFile(Path("empty"), ""));
    // An empty file is a success, and the "payload" from the previous read must be gone.
    EXPECT_TRUE(ReadStringFromFile(text, Path("empty").c_str()));
    EXPECT_TRUE(text.empty());

    char buffer[4] = {};
    // Offset 3 skips "pay" and leaves exactly the four bytes asked for; the range has to fit in
    // full.
    EXPECT_TRUE(ReadFromFile(Path("f").c_str(), buffer, 3, 4));
    EXPECT_EQ(0, memcmp(buffer, "load", 4));
    EXPECT_FALSE(ReadFromFile(Path("f").c_str(), buffer, 5, 4)); // only two bytes there
    EXPECT_FALSE(ReadFromFile(Path("missing").c_str(), buffer, 0, 1));
    EXPECT_FALSE(WriteBytesToFile("x", 1, Path("no/such/folder").c_str()));
}

namespace
{
// Reports five bytes more than the file holds, as a file that shrinks
// between measuring and reading would.
class ShrinkingFileHandler : public PrefixHandler
{
public:
    using PrefixHandler::PrefixHandler;
    uint64_t GetFileLength(FileSystemEntry& entry) override
    {
        // For the ten-byte file below this gives 15, so a read of the reported length comes back
        // five bytes short.
        return PrefixHandler::GetFileLength(entry) + 5;
    }
};
} // namespace

TEST_F(FileSystemTest, ReadStringFromFileThatShrinksFailsWithEmptyText)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "0123456789"));
    // The prefix is the test folder, so opening "f" goes through this handler instead of the root
    // one.
    ShrinkingFileHandler handler(m_Folder.Path());
    GetFileSystem()->Mount(&handler);
    String text("previous");
    EXPECT_FALSE(ReadStringFromFile(text, Path("f").c_str()));
    // Neither the previous text nor the ten bytes that could be read may remain.
    EXPECT_TRUE(text.empty());
    // The handler is a local variable and must be unmounted before it is destroyed.
    GetFileSystem()->Unmount(&handler);
}
