/*
 * Mounts a packed archive over a folder of loose files and checks which copy a read gets, which
 * handler answers and what is printed. The fixture writes both sets of files and sends console
 * output to s_Console through a hook. Tests that use a FileSystem of their own leave the global
 * one alone; the last two work on the global one and have to restore it. Read binds a name by
 * hand, so the same steps serve either kind.
 */
#include "ArchiveFixture.h"
#include "FileTestSupport.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Player/PlayerDataArchive.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Static because the hook is a plain function with no place for a context pointer. It gathers text
// until cleared, so exact comparisons depend on what was printed before.
std::string s_Console;

int CaptureConsole(int32_t, const char* format, va_list arguments)
{
    char text[2048];
    // Text beyond 2047 characters is cut off, not written past the buffer.
    vsnprintf(text, sizeof(text), format, arguments);
    s_Console += text;
    return 0;
}

// A data folder with loose files and a packed archive holding a newer copy
// of one of them.
class DataArchiveMountTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        // The loose and packed copies differ in text, so the content alone shows which one was
        // read.
        ASSERT_TRUE(WriteTextFile(Path("globalgamemanagers"), "loose managers"));
        ASSERT_TRUE(WriteTextFile(Path("loose.txt"), "only on disk"));
        ASSERT_TRUE(WriteFixtureArchive(Path("data.orvel3d"), {{"globalgamemanagers", "packed managers"},
                                                               {"level0", FixtureText(3000, 4)}}));
        // Cleared before the hook is set, so a test starts without text from the test before it or
        // from the set-up above.
        s_Console.clear();
        SetConsolePrintHook(CaptureConsole);
    }
    void TearDown() override
    {
        // Removed before the base class cleans up, so nothing printed there is captured.
        SetConsolePrintHook(nullptr);
        FileSystemTest::TearDown();
    }

    // Binds and reads through the given file system as the engine does.
    static std::string Read(FileSystem& fileSystem, const std::string& path,
                            FileSystemHandler** outHandler = nullptr, FileStatus* outStatus = nullptr)
    {
        FileSystemEntry entry;
        entry.SetPathText(path.c_str());
        fileSystem.FindHandler(path.c_str())->Attach(entry);
        FileAccessor file;
        bool opened = file.Open(entry, kFileRead, 0);
        // Handler and status are taken after the open and before the early return, so a failed
        // open reports them too; the last check of the first test relies on that.
        if (outHandler != nullptr)
            *outHandler = file.Entry().Handler();
        if (outStatus != nullptr)
            *outStatus = file.Entry().Status();
        if (!opened)
            return "<missing>";
        return ReadOpenedFile(file);
    }
};
} // namespace

TEST_F(DataArchiveMountTest, PackedFilesWinAndMissingNamesFallThroughToDisk)
{
    FileSystem fileSystem;
    fileSystem.MountDataArchive(m_Folder.Path().c_str(), Path("data.orvel3d").c_str());
    ASSERT_NE(nullptr, fileSystem.GetDataArchive());
    // With an archive mounted the root is a chain, yet the checks below find the archive or the
    // local file system as the opener, never the chain itself.
    EXPECT_STREQ("Chain", fileSystem.GetRootHandler()->GetName());
    EXPECT_EQ("", s_Console);

    EXPECT_EQ("packed managers", Read(fileSystem, Path("globalgamemanagers")));
    EXPECT_EQ(FixtureText(3000, 4), Read(fileSystem, Path("level0")));
    EXPECT_EQ("only on disk", Read(fileSystem, Path("loose.txt")));

    // Archive names are found relative to the data folder too.
    FileSystemHandler* opener = nullptr;
    EXPECT_EQ("packed managers", Read(fileSystem, "globalgamemanagers", &opener));
    EXPECT_EQ(fileSystem.GetDataArchive(), opener);
    EXPECT_EQ("only on disk", Read(fileSystem, Path("loose.txt"), &opener));
    EXPECT_EQ(fileSystem.GetLocalFileSystem(), opener);

    // The folder lists the packed names first, then the disk's; a name in both appears twice.
    dynamic_array<FileEntryInfo> list;
    uint64_t reserved = 0;
    FileSystemEntry folder;
    folder.SetPathText(m_Folder.Path().c_str());
    fileSystem.GetRootHandler()->Attach(folder);
    fileSystem.GetRootHandler()->Enumerate(folder, list, false, &reserved, 0);
    std::vector<std::string> names;
    // Cuts off the folder and the slash after it, leaving names relative to the data folder.
    for (const FileEntryInfo& info : list)
        names.push_back(std::string(info.path).substr(m_Folder.Path().size() + 1));
    // Two packed names plus three on disk: globalgamemanagers, loose.txt and the archive file
    // itself.
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ("globalgamemanagers", names[0]);
    EXPECT_EQ("level0", names[1]);
    EXPECT_EQ(2, std::count(names.begin(), names.end(), "globalgamemanagers"));

    // A packed file cannot be deleted; only its loose copy can.
    FileSystemEntry level;
    level.SetPathText(Path("level0").c_str());
    fileSystem.GetRootHandler()->Attach(level);
    EXPECT_FALSE(level.Delete(false));
    // The refused deletion must leave the packed file reachable through the chain.
    EXPECT_TRUE(level.Exists());

    // Neither has it: the local handler's answer stands.
    FileStatus status = kFileStatusNone;
    EXPECT_EQ("<missing>", Read(fileSystem, Path("nothing"), &opener, &status));
    EXPECT_EQ(fileSystem.GetLocalFileSystem(), opener);
    EXPECT_EQ(kFileStatusNotFound, status);
}

TEST_F(DataArchiveMountTest, AbsentSecondAndDamagedArchives)
{
    FileSystem fileSystem;
    // The root before any mount. Comparing against it shows that an absent or damaged archive
    // leaves the handlers as they were.
    FileSystemHandler* local = fileSystem.GetRootHandler();
    fileSystem.MountDataArchive(m_Folder.Path().c_str(), Path("none.orvel3d").c_str());
    EXPECT_EQ(local, fileSystem.GetRootHandler());
    // An absent archive is a normal case and prints nothing, unlike the damaged one below.
    EXPECT_EQ("", s_Console);

    ASSERT_TRUE(WriteTextFile(Path("bad.orvel3d"), "OrvelFS\0 not really an archive"));
    fileSystem.MountDataArchive(m_Folder.Path().c_str(), Path("bad.orvel3d").c_str());
    EXPECT_EQ(local, fileSystem.GetRootHandler());
    EXPECT_EQ(nullptr, fileSystem.GetDataArchive());
    EXPECT_EQ("Failed to install Player data archive: " + Path("bad.orvel3d") + "!\n", s_Console);

    // Cleared so that the next comparison sees only the message of the repeated mount. The good
    // archive mounts on the same object, so the failed attempt before it does not block a later
    // one.
    s_Console.clear();
    fileSystem.MountDataArchive(m_Folder.Path().c_str(), Path("data.orvel3d").c_str());
    FileSystemHandler* chain = fileSystem.GetRootHandler();
    EXPECT_NE(local, chain);
    fileSystem.MountDataArchive(m_Folder.Path().c_str(), Path("data.orvel3d").c_str());
    EXPECT_EQ("Player data archive is already mounted!\n", s_Console);
    // The second mount is turned down and does not wrap the chain in another one.
    EXPECT_EQ(chain, fileSystem.GetRootHandler());
}

TEST_F(DataArchiveMountTest, StartUpStepMountsTheDataFoldersArchive)
{
    // Only the folder is passed; the step finds data.orvel3d in it by itself.
    MountPlayerDataArchive(m_Folder.Path().c_str());
    ASSERT_NE(nullptr, GetFileSystem()->GetDataArchive());
    EXPECT_EQ("packed managers", Read(*GetFileSystem(), Path("globalgamemanagers")));
    {
        // The inner scope ends this entry before the file system it is bound to is torn down.
        FileSystemEntry level(Path("level0").c_str());
        EXPECT_TRUE(level.Exists());
        EXPECT_EQ(3000u, level.GetFileLength());
    }
    // The root changes only once in a process: start afresh for later tests.
    CleanupFileSystem();
    // Must follow the clean-up at once, because the base class and later tests expect a global
    // file system to be there.
    InitializeFileSystem();
}

TEST_F(DataArchiveMountTest, MemoryFilesAreMountedWhileTheyHoldSomething)
{
    FileSystem& fileSystem = *GetFileSystem();
    MemoryFileSystem* memory = fileSystem.MountMemoryFileSystem();
    // Mounting again returns the same handler and adds no second mount.
    ASSERT_EQ(memory, fileSystem.MountMemoryFileSystem());
    EXPECT_EQ(memory, fileSystem.FindHandler("mem:/x"));
    EXPECT_EQ("mem:/x", fileSystem.ToAbsolute("mem:/x").view());

    FileAccessor file;
    uint64_t count = 0;
    ASSERT_TRUE(file.OpenPath("mem:/x", kFileWrite, 0));
    ASSERT_TRUE(file.Write(1, "x", &count));
    file.Close();

    // Mounted once: one unmount below is enough to remove it.
    FileSystemEntry x("mem:/x");
    // Deleting the last file is what removes the mount: the next line no longer finds the memory
    // handler for the same path.
    ASSERT_TRUE(x.Delete(false));
    EXPECT_NE(memory, fileSystem.FindHandler("mem:/x"));
    // The handler outlives its unmounting, and mounting it again gives the same pointer.
    EXPECT_EQ(memory, fileSystem.MountMemoryFileSystem());
    FileSystemEntry root("mem:/");
    EXPECT_TRUE(root.IsDirectory());
    // No file was written after this mount, so no deletion would end it; it is removed by hand to
    // leave the global file system as it was.
    fileSystem.Unmount(memory);
}
