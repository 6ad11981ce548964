/*
 * Tests copying and moving of files and directories, above all moves that cross devices and are
 * interrupted partway. States on disk are described as Tree maps: MakeTree writes one out and
 * Snapshot reads one back, so whole directories can be compared at once. CopyMoveTest mounts the
 * fault handler over the test folder, which makes devA and devB act as two devices and lets a
 * chosen step fail. The tests built on FileSystemTest alone run without that handler.
 */
#include "FaultInjectingHandler.h"
#include "FileSystemTestHandler.h"
#include "FileTestSupport.h"

#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <dirent.h>
#include <map>
#include <string>

namespace
{
// Relative path -> contents ("/" for a directory) of everything below `path`;
// a file at `path` itself is stored under "".
using Tree = std::map<std::string, std::string>;

// Recurses with `path` and `relative` extended by the same name. A directory holding a file "a"
// gives the keys "/" and "/a" when started with an empty `relative`. The directory test does not
// follow links, so a link to a folder is never descended into.
void Snapshot(const std::string& path, const std::string& relative, Tree& tree)
{
    if (!IsDirectoryOnDisk(path))
    {
        // A missing path adds nothing, so its tree is empty, while an empty file gives one key
        // with empty contents.
        if (ExistsOnDisk(path))
            tree[relative] = ReadTextFile(path);
        return;
    }
    tree[relative + "/"] = "/";
    DIR* directory = opendir(path.c_str());
    // A folder that cannot be opened gives a null `directory` and is recorded without children.
    while (dirent* item = directory != nullptr ? readdir(directory) : nullptr)
    {
        std::string name = item->d_name;
        // Following "." or ".." would send the recursion back into the same folder or its parent.
        if (name != "." && name != "..")
            Snapshot(path + "/" + name, relative + "/" + name, tree);
    }
    if (directory != nullptr)
        closedir(directory);
}

Tree Snapshot(const std::string& path)
{
    Tree tree;
    Snapshot(path, "", tree);
    return tree;
}

// Names in a folder other than the expected ones (left-over backups and
// temporary folders).
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    while (dirent* item = directory != nullptr ? readdir(directory) : nullptr)
        if (std::string(item->d_name) != "." && std::string(item->d_name) != "..")
            names.push_back(item->d_name);
    if (directory != nullptr)
        closedir(directory);
    // readdir promises no order; sorting lets callers compare whole lists and expect "item" ahead
    // of "item.bak".
    std::sort(names.begin(), names.end());
    return names;
}

// True when `expected` is found at `path` or at one of the sibling names
// that start with the path's name (its backup or temporary forms).
bool PreservedAtOrBeside(const std::string& folder, const std::string& name, const Tree& expected)
{
    // The prefix test accepts the name itself too, so "item" and "item.bak" both qualify. The
    // whole tree has to match, so a partial copy does not count.
    for (const std::string& sibling : FolderNames(folder))
        if (sibling.rfind(name, 0) == 0 && Snapshot(folder + "/" + sibling) == expected)
            return true;
    return false;
}

// Relies on the key order of the map: "/" sorts before "/a" and "/sub/" before "/sub/b", so a
// directory is made before its contents. An empty key writes a file at `root` itself.
void MakeTree(const std::string& root, const Tree& tree)
{
    for (const auto& [relative, contents] : tree)
    {
        if (contents == "/")
            mkdir((root + relative).c_str(), 0755);
        else
            WriteTextFile(root + relative, contents);
    }
}

class CopyMoveTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        // Must come first, because it starts the file system that Mount() needs.
        FileSystemTest::SetUp();
        mkdir(Path("devA").c_str(), 0755);
        mkdir(Path("devB").c_str(), 0755);
        // A mounted handler is asked before the root handler, so entries created for paths in the
        // test folder bind to m_Faults.
        GetFileSystem()->Mount(&m_Faults);
    }
    void TearDown() override
    {
        // The file system outlives the fixture and would otherwise go on using a destroyed
        // handler.
        GetFileSystem()->Unmount(&m_Faults);
        FileSystemTest::TearDown();
    }

    // m_Folder belongs to the base class and is constructed earlier, so its path is ready here.
    FaultInjectingHandler m_Faults{m_Folder.Path()};
};

struct MoveScenario
{
    const char* name;
    Tree source;      // made at devA/item
    Tree destination; // made at devB/item when not empty
    int flags;
};

// Covers files and directories, each with and without something already at the destination. The
// two trees of the directory replacement share "/sub/" but hold different files in it, so a merge
// would show up as a leftover "/sub/x".
const MoveScenario kMoveScenarios[] = {
    {"file onto a file, with backup", {{"", "new contents"}}, {{"", "old contents"}}, kMoveKeepBackup},
    {"file to a new name", {{"", "new contents"}}, {}, 0},
    {"directory onto a directory, with backup",
     {{"/", "/"}, {"/a", "A"}, {"/sub/", "/"}, {"/sub/b", "B"}, {"/.hidden", "H"}},
     {{"/", "/"}, {"/old", "O"}, {"/sub/", "/"}, {"/sub/x", "X"}},
     kMoveKeepBackup},
    {"directory to a new name", {{"/", "/"}, {"/a", "A"}, {"/sub/", "/"}, {"/sub/b", "B"}}, {}, 0},
};
} // namespace

// Every counted step of a move across devices fails once in turn. Whatever
// fails, nothing is lost: on failure the source's data and the old
// destination are still found (in place, or under their backup names); on
// success the destination holds the source and no backup is left behind.
TEST_F(CopyMoveTest, MoveSurvivesAFailureAtEveryStep)
{
    for (const MoveScenario& scenario : kMoveScenarios)
    {
        int failAt = 1;
        // Has no fixed limit: the loop ends with the first run that never reaches step `failAt`,
        // which means that every step has had its turn. If a move takes 8 steps, runs 1 to 8 are
        // faulted and run 9 is the last.
        for (;; ++failAt)
        {
            SCOPED_TRACE(std::string(scenario.name) + ", failing step " + std::to_string(failAt));
            // The asterisks stand outside the quotes so that the shell expands them. The device
            // folders themselves stay.
            std::system(("rm -rf '" + Path("devA") + "'/* '" + Path("devB") + "'/*").c_str());
            std::string source = Path("devA/item");
            std::string destination = Path("devB/item");
            MakeTree(source, scenario.source);
            if (!scenario.destination.empty())
                MakeTree(destination, scenario.destination);

            // Numbering starts here, after the setup, so that step 1 belongs to the move. MakeTree
            // writes to the disk directly and is not counted in any case.
            m_Faults.Reset(failAt);
            FileSystemEntry sourceEntry(source.c_str());
            FileSystemEntry destinationEntry(destination.c_str());
            bool moved = MoveFileOrDirectory(sourceEntry, destinationEntry, scenario.flags);
            // Has to be read before Reset(0) clears it.
            bool faulted = m_Faults.faulted;
            m_Faults.Reset(0);

            if (moved)
            {
                EXPECT_EQ(scenario.source, Snapshot(destination));
                EXPECT_FALSE(ExistsOnDisk(source));
                // What is left of a backup whose deletion failed stays (and is logged).
                std::vector<std::string> names = FolderNames(Path("devB"));
                // The names are sorted, so the backup is names[1]. In a run without a fault "item"
                // must stand alone, even with kMoveKeepBackup: the backup protects the old item
                // during the move and goes away once it succeeds.
                if (faulted && names.size() == 2)
                    EXPECT_EQ("item.bak", names[1]);
                else
                    EXPECT_EQ(std::vector<std::string>{"item"}, names);
                EXPECT_TRUE(FolderNames(Path("devA")).empty());
            }
            else
            {
                EXPECT_TRUE(faulted) << "failed without an injected fault";
                // Either place will do, because the failing step may be the removal of the source
                // after a complete copy. Both trees are compared whole, so data split between the
                // two places does not pass.
                bool sourceKept =
                    Snapshot(source) == scenario.source || Snapshot(destination) == scenario.source;
                EXPECT_TRUE(sourceKept);
                if (!scenario.destination.empty())
                {
                    EXPECT_TRUE(PreservedAtOrBeside(Path("devB"), "item", scenario.destination));
                }
            }
            // Tested after the checks, so the run without a fault is verified as well.
            if (!faulted)
                break;
        }
        // Catches a loop that ended too early. If the operations did not pass through m_Faults,
        // `faulted` would be false in the first run and no failure would have been tried. The
        // lowest accepted value, 6, means that five runs were faulted.
        EXPECT_GT(failAt, 5) << scenario.name << ": the move took fewer steps than expected";
    }
}

// The obvious backup name is already taken by a file that has nothing to do with the move. That
// file must keep its contents, and a third name in the folder would be a backup that was not
// removed.
TEST_F(CopyMoveTest, BackupNeverReplacesAnExistingBakFile)
{
    ASSERT_TRUE(WriteTextFile(Path("devA/f"), "new"));
    ASSERT_TRUE(WriteTextFile(Path("devB/f"), "old"));
    ASSERT_TRUE(WriteTextFile(Path("devB/f.bak"), "precious"));
    FileSystemEntry source(Path("devA/f").c_str());
    FileSystemEntry destination(Path("devB/f").c_str());
    EXPECT_TRUE(MoveFileOrDirectory(source, destination, kMoveKeepBackup));
    EXPECT_EQ("new", ReadTextFile(Path("devB/f")));
    EXPECT_EQ("precious", ReadTextFile(Path("devB/f.bak")));
    EXPECT_EQ((std::vector<std::string>{"f", "f.bak"}), FolderNames(Path("devB")));
}

// The fault hits the first read, when the old file is already under its backup name and the new
// destination has been opened. Recovery must therefore drop the unfinished file and move the
// backup back. Those operations succeed because only step 4 fails.
TEST_F(CopyMoveTest, FailedCopyRestoresTheBackupUnderItsOwnName)
{
    ASSERT_TRUE(WriteTextFile(Path("devA/f"), "new"));
    ASSERT_TRUE(WriteTextFile(Path("devB/f"), "old"));
    // Steps: move to backup (1), set flags (not counted), open source (2), open destination (3), read (4).
    m_Faults.Reset(4);
    FileSystemEntry source(Path("devA/f").c_str());
    FileSystemEntry destination(Path("devB/f").c_str());
    EXPECT_FALSE(MoveFileOrDirectory(source, destination, kMoveKeepBackup));
    EXPECT_EQ("old", ReadTextFile(Path("devB/f")));
    EXPECT_EQ("new", ReadTextFile(Path("devA/f")));
    EXPECT_EQ(std::vector<std::string>{"f"}, FolderNames(Path("devB")));
}

// No counted step fails here; the handler refuses a rename onto a name ending in ".tmp". It
// compares devices before suffixes, so access denied can come only from a rename within one
// device.
TEST_F(CopyMoveTest, DirectoryWhoseRenameIsDeniedKeepsSourceAndRemovesCopy)
{
    MakeTree(Path("devA/d"), {{"/", "/"}, {"/a", "A"}});
    m_Faults.denyMoveSuffix = ".tmp";
    FileSystemEntry source(Path("devA/d").c_str());
    FileSystemEntry destination(Path("devB/d").c_str());
    EXPECT_FALSE(MoveFileOrDirectory(source, destination, 0));
    EXPECT_EQ(kFileStatusAccessDenied, source.Status());
    EXPECT_EQ("A", ReadTextFile(Path("devA/d/a")));
    // The source is kept, so a copy left here would make the failed move look half done.
    EXPECT_FALSE(ExistsOnDisk(Path("devB/d")));
}

TEST_F(CopyMoveTest, MoveBetweenHandlersCopiesThenDeletes)
{
    // The root (local) handler holds the source; the fault handler the destination.
    TemporaryFolder other;
    ASSERT_TRUE(WriteTextFile(other / "f", "data"));
    FileSystemEntry source((other / "f").c_str());
    FileSystemEntry destination(Path("devB/f").c_str());
    // With a shared handler the test would not reach the case it is written for.
    ASSERT_NE(source.Handler(), destination.Handler());
    EXPECT_TRUE(MoveFileOrDirectory(source, destination, 0));
    // The status of the refused rename stays on the source although the move succeeded, so callers
    // must go by the return value.
    EXPECT_EQ(kFileStatusDifferentDevice, source.Status());
    EXPECT_EQ("data", ReadTextFile(Path("devB/f")));
    EXPECT_FALSE(ExistsOnDisk(other / "f"));
}

TEST_F(FileSystemTest, CopyFilesAndDirectories)
{
    MakeTree(Path("src"), {{"/", "/"}, {"/a", "A"}, {"/empty", ""}, {"/sub/", "/"}, {"/sub/b", "B"}});
    MakeTree(Path("dst"), {{"/", "/"}, {"/stale", "S"}});
    FileSystemEntry source(Path("src").c_str());
    FileSystemEntry destination(Path("dst").c_str());
    EXPECT_TRUE(CopyFileOrDirectory(source, destination, kCopyMoveReplace));
    EXPECT_EQ(Snapshot(Path("src")), Snapshot(Path("dst"))); // replaced entirely

    FileSystemEntry emptyFile(Path("src/empty").c_str());
    FileSystemEntry emptyCopy(Path("emptycopy").c_str());
    EXPECT_TRUE(CopyFileOrDirectory(emptyFile, emptyCopy, 0));
    // Shows that a file was really created: ReadTextFile gives "<missing>" when there is none.
    EXPECT_EQ("", ReadTextFile(Path("emptycopy")));

    ASSERT_TRUE(WriteTextFile(Path("existing"), "mine"));
    FileSystemEntry a(Path("src/a").c_str());
    FileSystemEntry existing(Path("existing").c_str());
    // Skipping counts as success, so the return value does not tell whether anything was copied.
    EXPECT_TRUE(CopyFileOrDirectory(a, existing, kCopySkipExistingFiles));
    EXPECT_EQ("mine", ReadTextFile(Path("existing")));
    // Without the skip flag an existing file is overwritten, even though kCopyMoveReplace is not
    // given.
    EXPECT_TRUE(CopyFileOrDirectory(a, existing, 0));
    EXPECT_EQ("A", ReadTextFile(Path("existing")));
}

// Replacing removes what is at the destination, which would destroy the source when both are the
// same item. The copy has to notice this first and answer true without changing anything.
TEST_F(FileSystemTest, CopyOntoItselfWithReplaceKeepsTheSource)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "only copy"));
    ASSERT_EQ(0, symlink(Path("f").c_str(), Path("alias").c_str()));
    FileSystemEntry source(Path("f").c_str());
    FileSystemEntry same(Path("f").c_str());
    FileSystemEntry alias(Path("alias").c_str());
    EXPECT_TRUE(CopyFileOrDirectory(source, same, kCopyMoveReplace));
    // The two paths differ as text and meet only on disk, so comparing strings would not be
    // enough.
    EXPECT_TRUE(CopyFileOrDirectory(source, alias, kCopyMoveReplace));
    EXPECT_EQ("only copy", ReadTextFile(Path("f")));

    MakeTree(Path("d"), {{"/", "/"}, {"/a", "A"}});
    FileSystemEntry directory(Path("d").c_str());
    // The trailing slash gives the same directory a second spelling.
    FileSystemEntry sameDirectory((Path("d") + "/").c_str());
    EXPECT_TRUE(CopyFileOrDirectory(directory, sameDirectory, kCopyMoveReplace));
    EXPECT_EQ("A", ReadTextFile(Path("d/a")));
}

// A link inside the source makes the directory copy fail with a status on the source entry; its
// target must not be copied in its place.
TEST_F(FileSystemTest, DirectoryCopyDoesNotFollowLinksInside)
{
    MakeTree(Path("secret"), {{"/", "/"}, {"/key", "K"}});
    MakeTree(Path("src"), {{"/", "/"}, {"/a", "A"}});
    ASSERT_EQ(0, symlink(Path("secret").c_str(), Path("src/link").c_str()));
    FileSystemEntry source(Path("src").c_str());
    FileSystemEntry destination(Path("dst").c_str());
    EXPECT_FALSE(CopyFileOrDirectory(source, destination, 0));
    EXPECT_EQ(kFileStatusNotSupported, source.Status());
    // Checks only that nothing was copied through the link. Whether part of dst remains is left
    // open.
    EXPECT_FALSE(ExistsOnDisk(Path("dst/link/key")));
}

// The default-constructed entry is bound to no path, so both functions have to refuse it rather
// than call a handler.
TEST_F(FileSystemTest, CopyWithoutHandlerFails)
{
    FileSystemEntry unbound;
    FileSystemEntry destination(Path("x").c_str());
    EXPECT_FALSE(CopyFileOrDirectory(unbound, destination, 0));
    EXPECT_FALSE(MoveFileOrDirectory(unbound, destination, 0));
}
