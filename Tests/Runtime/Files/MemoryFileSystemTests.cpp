/*
 * Exercises a file tree held in memory: how paths become keys, who may open a file at the same
 * time, and how deleting, moving and listing treat folders and their members. Attach binds an
 * entry to the tree, so a FileAccessor opened on it reads and writes there, and tree queries take
 * the same entries. A folder may be a node made by CreateDirectory or exist just through the files
 * below it, and several results depend on which it is. The last test runs writers and a lister in
 * parallel.
 */
#include "FileTestSupport.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A memory file system of its own per test, addressed through entries bound
// to it directly (the process-wide one is not touched).
class MemoryFileSystemTest : public testing::Test
{
protected:
    FileSystemEntry Entry(const char* path)
    {
        FileSystemEntry entry;
        entry.SetPathText(path);
        m_Memory.Attach(entry);
        return entry;
    }

    // True only when the whole text arrived and the close worked. The close matters because an
    // open writer would keep later readers out. Parent folders need not exist.
    bool WriteFile(const char* path, const std::string& text)
    {
        FileAccessor file;
        uint64_t count = 0;
        return file.Open(Entry(path), kFileWrite, 0) && file.Write(text.size(), text.data(), &count) &&
               count == text.size() && file.Close();
    }

    // A refused open gives a marker text, so it cannot be mistaken for an empty file.
    std::string ReadFile(const char* path)
    {
        FileAccessor file;
        if (!file.Open(Entry(path), kFileRead, 0))
            return "<refused>";
        return ReadOpenedFile(file);
    }

    std::vector<std::string> List(const char* path, bool recursive, uint32_t filter = 0)
    {
        FileSystemEntry entry = Entry(path);
        return ListedPaths(m_Memory, entry, recursive, filter);
    }

    MemoryFileSystem m_Memory{"mem:/"};
};
} // namespace

TEST_F(MemoryFileSystemTest, KeysFoldCaseAndDropThePrefixAndSlashes)
{
    struct Case
    {
        const char* path;
        const char* key;
    };
    // Everything up to and including the first prefix is dropped, even text before it, while a
    // second prefix stays part of the key. All leading slashes go but just one trailing slash, so
    // "mem:/a//" keeps "a/". The root has the empty key.
    const Case cases[] = {
        {"mem:/Data/File.bin", "data/file.bin"},
        {"mem:///a/", "a"},
        {"x/mem:/B", "b"},
        {"Data/File.BIN", "data/file.bin"},
        {"mem:", ""},
        {"mem:/", ""},
        {"mem:/a//", "a/"},
        {"mem:/mem:/q", "mem:/q"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, m_Memory.MakeKey(c.path).view()) << c.path;

    ASSERT_TRUE(WriteFile("mem:/Data/File.bin", "one"));
    EXPECT_EQ("one", ReadFile("mem:/data/file.bin"));
    // The listing gives the folded key, not the spelling used for writing, and leaves out the Data
    // folder because nobody created it as a node.
    EXPECT_EQ((std::vector<std::string>{"mem:/data/file.bin"}), List("mem:/", true));
}

TEST_F(MemoryFileSystemTest, ReadersShareAFileAndAWriterExcludesReadersAndWriters)
{
    ASSERT_TRUE(WriteFile("mem:/f", "text"));
    FileAccessor reader1, reader2, writer, secondWriter, lateReader;
    ASSERT_TRUE(reader1.Open(Entry("mem:/f"), kFileRead, 0));
    ASSERT_TRUE(reader2.Open(Entry("mem:/f"), kFileRead, 0));
    // A writer may join active readers, then no one else.
    ASSERT_TRUE(writer.Open(Entry("mem:/f"), kFileReadWrite, 0));
    FileSystemEntry probe = Entry("mem:/f");
    EXPECT_TRUE(m_Memory.IsLocked(probe));
    EXPECT_FALSE(lateReader.Open(Entry("mem:/f"), kFileRead, 0));
    EXPECT_FALSE(secondWriter.Open(Entry("mem:/f"), kFileAppend, 0));

    // The node is free only when the last view over the contents closes.
    writer.Close();
    reader1.Close();
    EXPECT_TRUE(m_Memory.IsLocked(probe));
    reader2.Close();
    EXPECT_FALSE(m_Memory.IsLocked(probe));
    FileAccessor again;
    EXPECT_TRUE(again.Open(Entry("mem:/f"), kFileAppend, 0));
    EXPECT_EQ(4u, again.GetPosition());
}

TEST_F(MemoryFileSystemTest, OpenModes)
{
    FileAccessor missing;
    EXPECT_FALSE(missing.Open(Entry("mem:/none"), kFileRead, 0));
    FileAccessor badMode;
    // 7 is no mode the tree accepts. Neither failed open may leave a node behind, which Exists
    // checks next.
    EXPECT_FALSE(badMode.Open(Entry("mem:/none"), 7, 0));
    FileSystemEntry none = Entry("mem:/none");
    EXPECT_FALSE(m_Memory.Exists(none));

    ASSERT_TRUE(WriteFile("mem:/f", "longer text"));
    // Opening for writing empties the file first; otherwise this would leave "shortr text".
    ASSERT_TRUE(WriteFile("mem:/f", "short"));
    EXPECT_EQ("short", ReadFile("mem:/f"));

    FileAccessor append;
    ASSERT_TRUE(append.Open(Entry("mem:/f"), kFileAppend, 0));
    uint64_t count = 0;
    ASSERT_TRUE(append.Write(1, "!", &count));
    append.Close();
    EXPECT_EQ("short!", ReadFile("mem:/f"));

    FileSystemEntry directory = Entry("mem:/d");
    ASSERT_TRUE(m_Memory.CreateDirectory(directory));
    EXPECT_FALSE(m_Memory.CreateDirectory(directory));
    FileAccessor writeDirectory;
    EXPECT_FALSE(writeDirectory.Open(Entry("mem:/d"), kFileWrite, 0));
    EXPECT_TRUE(m_Memory.IsDirectory(directory));
    EXPECT_EQ(0u, m_Memory.GetFileLength(directory));
}

TEST_F(MemoryFileSystemTest, RecursiveDeleteRemovesMembersOnly)
{
    // The names ab, a-b and a.txt begin with "a" but are not inside it. Since '-' and '.' sort
    // before '/' and letters after it, the keys run a, a-b, a.txt, a/x, a/y/z, ab: the members do
    // not follow their folder directly, and only the prefix "a/" identifies them.
    for (const char* path : {"mem:/a/x", "mem:/a/y/z", "mem:/ab", "mem:/a-b", "mem:/a.txt"})
        ASSERT_TRUE(WriteFile(path, "x"));
    FileSystemEntry a = Entry("mem:/a");
    ASSERT_TRUE(m_Memory.CreateDirectory(a));

    EXPECT_FALSE(m_Memory.Delete(a, false));
    EXPECT_EQ("x", ReadFile("mem:/a/x"));
    EXPECT_TRUE(m_Memory.Delete(a, true));
    EXPECT_EQ((std::vector<std::string>{"a-b", "a.txt", "ab"}), List("", true));

    FileSystemEntry root = Entry("mem:/");
    EXPECT_FALSE(m_Memory.Delete(root, true));
    FileSystemEntry missing = Entry("mem:/a");
    EXPECT_FALSE(m_Memory.Delete(missing, true));
}

// Files written below a folder that was never created: the folder is there through them alone.
TEST_F(MemoryFileSystemTest, AFolderMadeOnlyByItsMembersIsDeletedWithThem)
{
    ASSERT_TRUE(WriteFile("mem:/hooks/a.wav", "x"));
    ASSERT_TRUE(WriteFile("mem:/hooks/deep/b.wav", "y"));
    FileSystemEntry hooks = Entry("mem:/hooks");
    // No node has the key "hooks", yet the delete must find its members and refuse. Once they are
    // gone the path names nothing, so the last delete fails.
    EXPECT_FALSE(m_Memory.Delete(hooks, false));
    EXPECT_EQ("x", ReadFile("mem:/hooks/a.wav"));
    EXPECT_TRUE(m_Memory.Delete(hooks, true));
    EXPECT_TRUE(m_Memory.HasOnlyRoot());
    EXPECT_FALSE(m_Memory.Delete(hooks, true));
}

TEST_F(MemoryFileSystemTest, DeletingAnOpenFileLeavesTheViewWorking)
{
    ASSERT_TRUE(WriteFile("mem:/f", "kept"));
    FileAccessor reader;
    ASSERT_TRUE(reader.Open(Entry("mem:/f"), kFileRead, 0));
    FileSystemEntry f = Entry("mem:/f");
    // Delete takes the node out of the tree at once, while the open reader still holds the
    // contents and can read them.
    ASSERT_TRUE(m_Memory.Delete(f, false));
    EXPECT_TRUE(m_Memory.HasOnlyRoot());
    char text[4] = {};
    uint64_t count = 0;
    ASSERT_TRUE(reader.Read(4, text, &count));
    EXPECT_EQ("kept", std::string(text, 4));
    EXPECT_TRUE(reader.Close());
}

TEST_F(MemoryFileSystemTest, EnumerationListsMembersInKeyOrder)
{
    for (const char* path :
         {"mem:/Top", "mem:/dir/one", "mem:/dir/sub/two", "mem:/dir-x/three", "mem:/dir/.hidden"})
        ASSERT_TRUE(WriteFile(path, "x"));
    FileSystemEntry dir = Entry("mem:/dir");
    ASSERT_TRUE(m_Memory.CreateDirectory(dir));

    // Folders are listed with a trailing slash. Nothing shows for dir-x in a flat listing, because
    // only the file below it is a node.
    EXPECT_EQ((std::vector<std::string>{"mem:/dir/", "mem:/top"}), List("mem:/", false));
    EXPECT_EQ((std::vector<std::string>{"mem:/dir/", "mem:/dir-x/three", "mem:/dir/.hidden", "mem:/dir/one",
                                        "mem:/dir/sub/two", "mem:/top"}),
              List("mem:/", true));
    // Relative entries list keys; members of "dir" are found past "dir-x".
    EXPECT_EQ((std::vector<std::string>{"dir/.hidden", "dir/one"}), List("dir", false));
    EXPECT_EQ((std::vector<std::string>{"dir/.hidden", "dir/one", "dir/sub/two"}), List("dir/", true));
    EXPECT_EQ((std::vector<std::string>{"dir/one", "dir/sub/two"}), List("dir", true, kFilterDotNames));
    // The filter names what to leave out: dropping visible files leaves the folder, and dropping
    // visible directories leaves the file.
    EXPECT_EQ((std::vector<std::string>{"mem:/dir/"}), List("mem:/", false, kFilterVisibleFiles));
    EXPECT_EQ((std::vector<std::string>{"mem:/top"}), List("mem:/", false, kFilterVisibleDirectories));
    EXPECT_EQ((std::vector<std::string>{"<none>"}), List("mem:/missing", false));
}

TEST_F(MemoryFileSystemTest, MoveTakesFilesOntoMissingPathsOrIdleFiles)
{
    ASSERT_TRUE(WriteFile("mem:/src", "source"));
    ASSERT_TRUE(WriteFile("mem:/old", "old"));
    FileSystemEntry src = Entry("mem:/src"), old = Entry("mem:/old"), dir = Entry("mem:/dir"),
                    fresh = Entry("mem:/fresh"), root = Entry("mem:/");
    ASSERT_TRUE(m_Memory.CreateDirectory(dir));

    // Refused in turn: a file onto a folder, a file onto itself, a folder as the source, and the
    // root as the source.
    EXPECT_FALSE(m_Memory.Move(src, dir));
    EXPECT_FALSE(m_Memory.Move(src, src));
    EXPECT_FALSE(m_Memory.Move(dir, fresh));
    EXPECT_FALSE(m_Memory.Move(root, fresh));

    FileAccessor writer;
    ASSERT_TRUE(writer.Open(Entry("mem:/old"), kFileAppend, 0));
    // An open target blocks the move. After the writer closes, the same move replaces the old
    // contents.
    EXPECT_FALSE(m_Memory.Move(src, old));
    writer.Close();

    ASSERT_TRUE(m_Memory.Move(src, old));
    EXPECT_EQ("source", ReadFile("mem:/old"));
    EXPECT_FALSE(m_Memory.Exists(src));
    ASSERT_TRUE(m_Memory.Move(old, fresh));
    EXPECT_EQ("source", ReadFile("mem:/fresh"));
}

TEST_F(MemoryFileSystemTest, PathQueries)
{
    // A prefix in the middle is enough for the tree to handle a path, but only one at the start
    // makes it absolute.
    EXPECT_TRUE(m_Memory.HandlesPath("x/mem:/y"));
    EXPECT_FALSE(m_Memory.HandlesPath("/tmp/y"));
    EXPECT_TRUE(m_Memory.IsAbsolute("mem:/y"));
    EXPECT_FALSE(m_Memory.IsAbsolute("x/mem:/y"));
    EXPECT_EQ("mem:/y", m_Memory.ToAbsolute("y").view());
    EXPECT_EQ("c", std::string(m_Memory.FindFileName("a\\b/c")));
    EXPECT_EQ("c", std::string(m_Memory.FindFileName("a\\c")));

    ASSERT_TRUE(WriteFile("mem:/d/f", "x"));
    String parent;
    // GetParent fills in the parent path even when it returns false; the result tells whether that
    // folder exists as a node. Writing d/f did not create one, CreateDirectory does.
    EXPECT_FALSE(m_Memory.GetParent("mem:/d/f", parent));
    EXPECT_EQ("mem:/d", parent.view());
    FileSystemEntry d = Entry("mem:/d");
    ASSERT_TRUE(m_Memory.CreateDirectory(d));
    EXPECT_TRUE(m_Memory.GetParent("mem:/d/f", parent));

    FileSystemEntry f = Entry("mem:/d/f");
    EXPECT_FALSE(m_Memory.CreateFile(f));
    FileSystemEntry g = Entry("mem:/g");
    EXPECT_TRUE(m_Memory.CreateFile(g));
    EXPECT_EQ(0u, m_Memory.GetFileLength(g));
    EXPECT_EQ(1u, m_Memory.GetFileLength(f));
    EXPECT_FALSE(m_Memory.IsDirectory(f));
    EXPECT_EQ(0u, m_Memory.GetLastModified(f).Seconds());
}

TEST_F(MemoryFileSystemTest, OnlyTheRootLeftAfterTheLastDelete)
{
    EXPECT_TRUE(m_Memory.HasOnlyRoot());
    ASSERT_TRUE(WriteFile("mem:/f", "x"));
    EXPECT_FALSE(m_Memory.HasOnlyRoot());
    FileSystemEntry f = Entry("mem:/f");
    ASSERT_TRUE(m_Memory.Delete(f, false));
    EXPECT_TRUE(m_Memory.HasOnlyRoot());
    FileSystemEntry root = Entry("mem:/");
    EXPECT_TRUE(m_Memory.Exists(root));
    EXPECT_TRUE(m_Memory.IsDirectory(root));
}

TEST(MemoryFileSystemThreaded, ThreadsWorkOnTheirOwnFilesWhileTheTreeIsListed)
{
    MemoryFileSystem memory("mem:/");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    auto bind = [&](const std::string& path)
    {
        FileSystemEntry entry;
        entry.SetPathText(path.c_str());
        memory.Attach(entry);
        return entry;
    };
    auto worker = [&](int id)
    {
        for (int round = 0; round < 200; ++round)
        {
            // Each thread stays in its own folder, so the rule of one writer per file does not
            // refuse it. Thread 2 in round 7 writes "mem:/t2/f2#7"; the round number makes
            // contents left from an earlier round show up.
            std::string path = "mem:/t" + std::to_string(id) + "/f" + std::to_string(round % 5);
            std::string text = path + "#" + std::to_string(round);
            FileAccessor writer;
            uint64_t count = 0;
            if (!writer.Open(bind(path), kFileWrite, 0) || !writer.Write(text.size(), text.data(), &count))
                ++wrong;
            writer.Close();
            FileAccessor reader;
            std::string read(text.size(), '\0');
            if (!reader.Open(bind(path), kFileRead, 0) || !reader.Read(read.size(), read.data(), &count) ||
                read != text)
                ++wrong;
            reader.Close();
            // Deleting in every third round mixes new files with rewritten ones: f0 is removed in
            // round 0, created again in round 5 and overwritten in round 10.
            if (round % 3 == 0)
            {
                FileSystemEntry entry = bind(path);
                wrong += memory.Delete(entry, false) ? 0 : 1;
            }
        }
    };
    std::thread lister(
        [&]
        {
            while (!stop.load())
            {
                dynamic_array<FileEntryInfo> list;
                uint64_t reserved = 0;
                FileSystemEntry root = bind("mem:/");
                memory.Enumerate(root, list, true, &reserved, 0);
                // What the list holds depends on timing, so just the start of each path is
                // checked; an empty list passes too.
                for (const FileEntryInfo& info : list)
                    wrong += std::string(info.path).rfind("mem:/t", 0) == 0 ? 0 : 1;
            }
        });
    std::thread workers[4] = {std::thread(worker, 0), std::thread(worker, 1), std::thread(worker, 2),
                              std::thread(worker, 3)};
    for (std::thread& thread : workers)
        thread.join();
    // Stopping after the workers have ended keeps the listing going while files change. The lister
    // must be joined before the total is read and before its thread object is destroyed.
    stop = true;
    lister.join();
    EXPECT_EQ(0, wrong.load());
}
