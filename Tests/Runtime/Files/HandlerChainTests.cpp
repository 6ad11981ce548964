/*
 * Puts an in-memory handler in front of the local disk and checks which of the two answers for a
 * path. Entry() binds a path to the chain, which asks the most recently pushed handler first and
 * falls back to the older one. WriteFront() bypasses the chain to plant a file in memory only,
 * while WriteTextFile() plants one on disk. Giving the two copies different texts lets a test tell
 * from the length or content who answered.
 */
#include "FileTestSupport.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "Runtime/Files/MemoryFileSystem.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Local files of a temporary folder behind an in-memory handler whose prefix
// is that folder, so the same path can name a file in either.
class HandlerChainTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Front = std::make_unique<MemoryFileSystem>(m_Folder.Path().c_str());
        // Push order sets the priority: the disk goes in first and is asked last. Swapping these
        // two calls would turn the expectations of the tests below around.
        m_Chain.Push(&m_Local);
        m_Chain.Push(m_Front.get());
    }

    FileSystemEntry Entry(const std::string& path)
    {
        FileSystemEntry entry;
        entry.SetPathText(path.c_str());
        m_Chain.Attach(entry);
        return entry;
    }

    // Returns void because the ASSERT macros leave the function with a plain return. A failure
    // here ends this helper but not the test that called it.
    void WriteFront(const std::string& path, const std::string& text)
    {
        FileSystemEntry entry;
        entry.SetPathText(path.c_str());
        m_Front->Attach(entry);
        FileAccessor file;
        uint64_t count = 0;
        ASSERT_TRUE(file.Open(entry, kFileWrite, 0));
        ASSERT_TRUE(file.Write(text.size(), text.data(), &count));
    }

    // Reports the handler found in the accessor's own entry after opening, which is the one that
    // really opened the file and not the chain. On a refused open outHandler is left as it was,
    // and the marker text cannot be mistaken for an empty file.
    std::string ReadThroughChain(const std::string& path, FileSystemHandler** outHandler)
    {
        FileAccessor file;
        if (!file.Open(Entry(path), kFileRead, 0))
            return "<refused>";
        *outHandler = file.Entry().Handler();
        return ReadOpenedFile(file);
    }

    LocalFileSystemPosix m_Local;
    std::unique_ptr<MemoryFileSystem> m_Front;
    // Holds plain pointers to the two handlers above. Being declared last it is destroyed first,
    // so it does not outlive them.
    HandlerChain m_Chain;
};
} // namespace

TEST_F(HandlerChainTest, NewestHandlerHoldingThePathAnswersElseTheOlder)
{
    ASSERT_TRUE(WriteTextFile(Path("disk"), "on disk"));
    ASSERT_TRUE(WriteTextFile(Path("both"), "disk copy"));
    WriteFront(Path("both"), "front");

    FileSystemEntry disk = Entry(Path("disk"));
    EXPECT_EQ(&m_Chain, disk.Handler());
    EXPECT_TRUE(m_Chain.Exists(disk));
    EXPECT_EQ(7u, m_Chain.GetFileLength(disk));
    FileSystemHandler* opener = nullptr;
    EXPECT_EQ("on disk", ReadThroughChain(Path("disk"), &opener));
    EXPECT_EQ(&m_Local, opener);

    FileSystemEntry both = Entry(Path("both"));
    // "front" has 5 characters and "disk copy" has 9, so the length alone shows that the memory
    // copy answered.
    EXPECT_EQ(5u, m_Chain.GetFileLength(both));
    EXPECT_FALSE(m_Chain.IsDirectory(both));
    EXPECT_EQ("front", ReadThroughChain(Path("both"), &opener));
    EXPECT_EQ(m_Front.get(), opener);

    // A folder on disk that the front handler does not hold.
    ASSERT_EQ(0, mkdir(Path("folder").c_str(), 0755));
    FileSystemEntry folder = Entry(Path("folder"));
    EXPECT_TRUE(m_Chain.IsDirectory(folder));
}

TEST_F(HandlerChainTest, MissingEverywhereLeavesTheOldestHandlersFailure)
{
    FileSystemEntry missing = Entry(Path("missing"));
    EXPECT_FALSE(m_Chain.Exists(missing));
    EXPECT_EQ(0u, m_Chain.GetFileLength(missing));
    EXPECT_FALSE(m_Chain.IsDirectory(missing));
    EXPECT_EQ(0u, m_Chain.GetLastModified(missing).Seconds());

    FileAccessor file;
    EXPECT_FALSE(file.Open(missing, kFileRead, 0));
    // The open tried the front handler, then the disk. The entry keeps the handler that was asked
    // last, along with its status.
    EXPECT_EQ(&m_Local, file.Entry().Handler());
    EXPECT_EQ(kFileStatusNotFound, file.Entry().Status());
}

TEST_F(HandlerChainTest, EnumerationListsEveryHandlersEntriesNewestFirst)
{
    ASSERT_TRUE(WriteTextFile(Path("b"), "x"));
    ASSERT_TRUE(WriteTextFile(Path("a"), "x"));
    WriteFront(Path("a"), "y");

    dynamic_array<FileEntryInfo> list;
    uint64_t reserved = 0;
    FileSystemEntry folder = Entry(m_Folder.Path());
    m_Chain.Enumerate(folder, list, false, &reserved, 0);
    // "a" exists in both handlers and is listed twice: one entry from memory plus two from disk
    // makes three. Duplicates are not merged.
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(Path("a"), list[0].path);
    std::vector<std::string> disk = {list[1].path, list[2].path};
    // The order within the disk's part is not fixed, so only that part is sorted before comparing.
    std::sort(disk.begin(), disk.end());
    EXPECT_EQ((std::vector<std::string>{Path("a"), Path("b")}), disk);
}

TEST_F(HandlerChainTest, ActionsGoToTheFirstHandlerThatSucceeds)
{
    ASSERT_TRUE(WriteTextFile(Path("both"), "disk"));
    WriteFront(Path("both"), "front");
    FileSystemEntry both = Entry(Path("both"));
    // The newest copy goes first; the next delete reaches the disk.
    EXPECT_TRUE(m_Chain.Delete(both, false));
    EXPECT_TRUE(ExistsOnDisk(Path("both")));
    // The same entry is used again: with the memory copy gone, the chain falls through to the
    // disk. A third delete finds nothing in either handler and fails.
    EXPECT_TRUE(m_Chain.DeleteRecursive(both));
    EXPECT_FALSE(ExistsOnDisk(Path("both")));
    EXPECT_FALSE(m_Chain.Delete(both, false));

    FileSystemEntry fresh = Entry(Path("fresh"));
    EXPECT_TRUE(m_Chain.CreateDirectory(fresh));
    // The front handler succeeded, so the chain stopped there and the disk never saw the new
    // folder.
    EXPECT_FALSE(IsDirectoryOnDisk(Path("fresh")));
    EXPECT_TRUE(m_Chain.IsDirectory(fresh));
}

TEST_F(HandlerChainTest, PathQueries)
{
    // A separate chain of two disk handlers, so no memory prefix takes part in these answers.
    HandlerChain chain;
    LocalFileSystemPosix other;
    chain.Push(&m_Local);
    chain.Push(&other);
    // Both leave an absolute local path as it is.
    EXPECT_EQ(Path("x"), chain.ToAbsolute(Path("x").c_str()).view());
    EXPECT_TRUE(chain.IsAbsolute("/x"));
    EXPECT_EQ("Chain", std::string(chain.GetName()));

    EXPECT_TRUE(m_Chain.HandlesPath(Path("x").c_str()));
    // The front handler expands a relative path under its folder.
    EXPECT_EQ(Path("x"), m_Chain.ToAbsolute("x").view());

    String parent;
    ASSERT_TRUE(m_Chain.GetParent(Path("x").c_str(), parent));
    EXPECT_EQ(m_Folder.Path(), parent.view());

    // Open files never go through the chain itself.
    FileSystemEntry entry = Entry(Path("x"));
    uint64_t count = 0;
    char byte = 0;
    EXPECT_FALSE(m_Chain.Read(entry, 1, &byte, &count));
    EXPECT_FALSE(m_Chain.Seek(entry, 0, kSeekBegin));
    // Close has nothing to release here and answers true, while Read and Seek refuse.
    EXPECT_TRUE(m_Chain.Close(entry));
}
