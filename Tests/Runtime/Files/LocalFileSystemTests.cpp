/*
 * Runs the POSIX file handler against real files in a temporary folder and pins down its results,
 * statuses and edge cases. Most tests bind a FileSystemEntry to a path, call the handler through
 * Local() or through the entry's own methods, and confirm the effect with helpers that work on
 * paths. An open stream is carried in the entry's Data(), which is null while nothing is open, and
 * failures leave their reason in Status(). Locking is also checked against a child process,
 * because a lock has to be seen from another holder.
 */
#include "FileTestSupport.h"

#include "Platform/BackupExclusion.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/LocalFileSystemPosix.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <vector>

namespace
{
LocalFileSystemPosix& Local()
{
    return *GetFileSystem()->GetLocalFileSystem();
}

// The enumeration as sorted paths relative to the folder (readdir order is
// unspecified), directories marked with a trailing "/".
std::vector<std::string> Listing(const std::string& folder, bool recursive, uint32_t filter,
                                 bool* result = nullptr)
{
    dynamic_array<FileEntryInfo> list;
    FileSystemEntry entry(folder.c_str());
    uint64_t reserved = 0;
    bool answered = Local().Enumerate(entry, list, recursive, &reserved, filter);
    if (result != nullptr)
        *result = answered;
    std::vector<std::string> names;
    // Cuts the folder and the separator after it: for folder "/t/d", the path "/t/d/sub/b" becomes
    // "sub/b".
    for (const FileEntryInfo& info : list)
        names.push_back(std::string(info.path).substr(folder.size() + 1) + (info.isDirectory ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(LocalFileStatus, SystemErrorsMapToStatuses)
{
    // Two different errors share the access-denied status, and codes without a status of their
    // own, such as EIO, end up as the general failure.
    const std::pair<int, FileStatus> cases[] = {
        {0, kFileStatusNone},
        {EPERM, kFileStatusAccessDenied},
        {EACCES, kFileStatusAccessDenied},
        {ENOENT, kFileStatusNotFound},
        {EXDEV, kFileStatusDifferentDevice},
        {EISDIR, kFileStatusOtherFailure},
        {EIO, kFileStatusOtherFailure},
    };
    for (const auto& [error, status] : cases)
        EXPECT_EQ(status, FileStatusFromErrno(error)) << "errno " << error;
}

TEST_F(FileSystemTest, OpenModesAndStatuses)
{
    std::string path = Path("f");
    FileSystemEntry entry(path.c_str());
    EXPECT_FALSE(Local().Open(entry, kFileRead, 0));
    EXPECT_EQ(kFileStatusNotFound, entry.Status());
    // A failed open must leave no stream behind in the entry.
    EXPECT_EQ(nullptr, entry.Data());

    EXPECT_TRUE(Local().Open(entry, kFileReadWrite, 0)); // creates the missing file
    EXPECT_TRUE(ExistsOnDisk(path));
    uint64_t count = 0;
    EXPECT_TRUE(Local().Write(entry, 5, "hello", &count));
    EXPECT_EQ(5u, count);
    EXPECT_TRUE(Local().Close(entry));
    EXPECT_EQ(nullptr, entry.Data());

    EXPECT_TRUE(Local().Open(entry, kFileAppend, 0));
    // Appending starts at the end even before the first write, which is 5 after "hello".
    EXPECT_EQ(5u, Local().GetPosition(entry));
    EXPECT_TRUE(Local().Write(entry, 1, "!", &count));
    EXPECT_TRUE(Local().Close(entry));
    EXPECT_EQ("hello!", ReadTextFile(path));

    // 4 is not an accepted open mode, so the failure is reported without a more specific status.
    EXPECT_FALSE(Local().Open(entry, 4, 0));
    EXPECT_EQ(kFileStatusOtherFailure, entry.Status());
    EXPECT_TRUE(Local().Close(entry)); // nothing open

    // Opening for writing can create a file but not the folder that should hold it.
    FileSystemEntry inMissingFolder(Path("none/f").c_str());
    EXPECT_FALSE(Local().Open(inMissingFolder, kFileWrite, 0));
    EXPECT_EQ(kFileStatusNotFound, inMissingFolder.Status());
}

TEST_F(FileSystemTest, OpenForWriteWithoutPermissionIsAccessDenied)
{
    std::string path;
    // Permission bits do not stop the superuser, so a folder with mode 0555 only works for
    // ordinary users. For root a kernel file that refuses writing takes its place, and without one
    // the test is skipped.
    if (geteuid() != 0)
    {
        ASSERT_EQ(0, mkdir(Path("locked").c_str(), 0555));
        path = Path("locked/f");
    }
    else if (access("/sys/kernel/notes", F_OK) == 0)
        path = "/sys/kernel/notes"; // read-only even for the superuser; the open fails before writing
    else
        GTEST_SKIP() << "no path denies writing to the superuser here";
    FileSystemEntry entry(path.c_str());
    EXPECT_FALSE(Local().Open(entry, kFileWrite, 0));
    EXPECT_EQ(kFileStatusAccessDenied, entry.Status());
}

TEST_F(FileSystemTest, EndOfFileAndShortReadRules)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "abcdef"));
    FileSystemEntry entry(Path("f").c_str());
    ASSERT_TRUE(Local().Open(entry, kFileRead, 0));
    char buffer[16] = {};
    // Starts at a value no read here can return, so a count that is not written would show.
    uint64_t count = 99;

    EXPECT_TRUE(Local().Read(entry, 4, buffer, &count));
    EXPECT_EQ(4u, count);
    EXPECT_TRUE(Local().Read(entry, 16, buffer, &count)); // short read
    EXPECT_EQ(2u, count);
    // The six bytes came as 4 and then 2. At the end Read answers false, but the status stays
    // clear, and that is how a caller tells the end of the file from an error.
    EXPECT_FALSE(Local().Read(entry, 16, buffer, &count)); // at the end
    EXPECT_EQ(0u, count);
    EXPECT_EQ(kFileStatusNone, entry.Status());

    EXPECT_TRUE(Local().ReadAt(entry, 4, 16, buffer, &count));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(0, memcmp(buffer, "ef", 2));
    // Unlike Read, ReadAt treats a position past the end as success with zero bytes.
    EXPECT_TRUE(Local().ReadAt(entry, 100, 4, buffer, &count)); // past the end
    EXPECT_EQ(0u, count);

    EXPECT_EQ(6u, Local().GetFileLength(entry));
    EXPECT_TRUE(Local().Close(entry));
}

// The positioned read answers as ReadAt does, leaves the stream's position
// alone and sees writes the stream still buffers.
TEST_F(FileSystemTest, PositionedReadsAnswerAsReadAtWithoutMovingThePosition)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "abcdef"));
    FileSystemEntry entry(Path("f").c_str());
    ASSERT_TRUE(Local().Open(entry, kFileReadWrite, 0));
    struct Case
    {
        uint64_t position, size;
        const char* expected;
    };
    // On six bytes, {4, 16} is cut to 6 - 4 = 2. The others cover the whole file, a start exactly
    // at the end, a start beyond it, and a request for nothing.
    const Case cases[] = {{0, 6, "abcdef"}, {4, 16, "ef"}, {6, 4, ""}, {100, 4, ""}, {2, 0, ""}};
    for (const Case& c : cases)
    {
        // The arrays are zeroed and larger than the text, so what was read is always terminated
        // for the string comparison.
        char positioned[16] = {}, seeked[16] = {};
        uint64_t positionedCount = 99, seekedCount = 99;
        EXPECT_TRUE(Local().ReadPositioned(entry, c.position, c.size, positioned, &positionedCount));
        EXPECT_TRUE(Local().ReadAt(entry, c.position, c.size, seeked, &seekedCount));
        EXPECT_EQ(positionedCount, std::strlen(c.expected)) << c.position << "+" << c.size;
        EXPECT_EQ(positionedCount, seekedCount);
        EXPECT_STREQ(positioned, c.expected);
        EXPECT_EQ(kFileStatusNone, entry.Status());
    }

    ASSERT_TRUE(Local().Seek(entry, 1, kSeekBegin));
    char buffer[8] = {};
    uint64_t count = 0;
    // Reads "bc" and leaves the stream at 3. The positioned read at 4 must not disturb that, so
    // the next byte is 'd', at index 3.
    ASSERT_TRUE(Local().Read(entry, 2, buffer, &count));
    EXPECT_TRUE(Local().ReadPositioned(entry, 4, 2, buffer, &count));
    EXPECT_EQ(3u, Local().GetPosition(entry)) << "the stream stays where its read left it";
    ASSERT_TRUE(Local().Read(entry, 1, buffer, &count));
    EXPECT_EQ('d', buffer[0]);

    uint64_t written = 0;
    // Replaces "bcd" with no close in between, so the new bytes may still be in the stream's
    // buffer when the positioned read asks for them.
    ASSERT_TRUE(Local().WriteAt(entry, 1, 3, "XYZ", &written));
    EXPECT_TRUE(Local().ReadPositioned(entry, 0, 6, buffer, &count));
    EXPECT_EQ(std::string(buffer, size_t(count)), "aXYZef") << "buffered writes are read back";
    EXPECT_TRUE(Local().Close(entry));

    FileSystemEntry writeOnly(Path("f").c_str());
    ASSERT_TRUE(Local().Open(writeOnly, kFileWrite, 0));
    EXPECT_FALSE(Local().ReadPositioned(writeOnly, 0, 4, buffer, &count));
    // The count still held 6 from the read before, so this shows that a failed read resets it.
    EXPECT_EQ(0u, count);
    EXPECT_EQ(kFileStatusOtherFailure, writeOnly.Status());
    EXPECT_TRUE(Local().Close(writeOnly));
}

TEST_F(FileSystemTest, SeekOrigins)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "0123456789"));
    FileSystemEntry entry(Path("f").c_str());
    ASSERT_TRUE(Local().Open(entry, kFileRead, 0));
    // The rows run in order on one open file, so a row can depend on the one before: the
    // current-position row starts at 3 and reaches 3 + 2 = 5. From the end, 10 - 4 = 6. The bare
    // origins 0 and 7 both count from the beginning.
    const struct
    {
        int64_t offset;
        int32_t origin;
        uint64_t expected;
    } cases[] = {{3, kSeekBegin, 3}, {2, kSeekCurrent, 5}, {-4, kSeekEnd, 6}, {7, 0, 7}, {1, 7, 1}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Local().Seek(entry, c.offset, c.origin));
        EXPECT_EQ(c.expected, Local().GetPosition(entry)) << "origin " << c.origin;
    }
    EXPECT_FALSE(Local().Seek(entry, -1, kSeekBegin));
    Local().Close(entry);
    // After closing, seeking fails and the position reads as zero.
    EXPECT_FALSE(Local().Seek(entry, 0, kSeekBegin));
    EXPECT_EQ(0u, Local().GetPosition(entry));
}

TEST_F(FileSystemTest, SetFileLengthSeesBufferedWrites)
{
    FileSystemEntry entry(Path("f").c_str());
    ASSERT_TRUE(Local().Open(entry, kFileWrite, 0));
    uint64_t count = 0;
    Local().Write(entry, 6, "abcdef", &count);
    // The six bytes may still be buffered. They have to reach the file before it is cut, or Close
    // would write them out and undo the new length.
    EXPECT_TRUE(Local().SetFileLength(entry, 3));
    Local().Close(entry);
    EXPECT_EQ("abc", ReadTextFile(Path("f")));
}

TEST_F(FileSystemTest, PathTextOperations)
{
    LocalFileSystemPosix& local = Local();
    EXPECT_EQ(local.GetHomeFolder() + "/x", local.ToAbsolute("~/x").view());
    EXPECT_EQ("a/b", local.ToAbsolute("a/b").view()); // no current directory
    // Has to come after the check above, which relies on no current directory being set. From here
    // on relative paths are joined to this one, while absolute ones stay as they are.
    GetFileSystem()->SetCurrentDirectory("/data");
    EXPECT_EQ("/data/a/b", local.ToAbsolute("a/b").view());
    EXPECT_EQ("/abs", local.ToAbsolute("/abs").view());

    String parent("unchanged");
    // A trailing separator does not count as a level, so the parent of "/a/b/" is "/a" and not
    // "/a/b".
    EXPECT_TRUE(local.GetParent("/a/b/", parent));
    EXPECT_EQ("/a", parent.view());
    EXPECT_TRUE(local.GetParent("a\\b", parent));
    EXPECT_EQ("a", parent.view());
    parent = "unchanged";
    // A name without a separator has no parent. The call fails and leaves the output string alone.
    EXPECT_FALSE(local.GetParent("name", parent));
    EXPECT_EQ("unchanged", parent.view());

    EXPECT_STREQ("b", local.FindFileName("a/b"));
    EXPECT_STREQ("b", local.FindFileName("a\\b"));
    EXPECT_STREQ("name", local.FindFileName("name"));
}

TEST_F(FileSystemTest, QueriesOnFilesDirectoriesAndLinks)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "abc"));
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0755));
    ASSERT_EQ(0, symlink(Path("d").c_str(), Path("link").c_str()));
    FileSystemEntry file(Path("f").c_str());
    FileSystemEntry directory(Path("d").c_str());
    FileSystemEntry link(Path("link").c_str());
    FileSystemEntry missing(Path("missing").c_str());

    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_TRUE(directory.IsDirectory());
    EXPECT_TRUE(Local().IsSymLink(link));
    EXPECT_FALSE(Local().IsSymLink(directory));
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(3u, file.GetFileLength());
    // Queries on a missing file answer zero, the same length an empty file has, so existence must
    // be asked for separately.
    EXPECT_EQ(0u, missing.GetFileLength());
    EXPECT_NE(0u, Local().GetLastModified(file).Seconds());
    EXPECT_EQ(0u, Local().GetLastModified(missing).Seconds());
    EXPECT_FALSE(Local().CheckAccess(file, 1));
    EXPECT_TRUE(Local().CheckAccess(file, 2));

    FileSystemEntry target;
    EXPECT_TRUE(Local().ReadSymLink(link, target));
    EXPECT_STREQ(Path("d").c_str(), target.Path());
    // Something that is not a link resolves to its own path and still counts as success.
    EXPECT_TRUE(Local().ReadSymLink(file, target));
    EXPECT_STREQ(Path("f").c_str(), target.Path());
    // A relative link resolves against the folder that holds it.
    ASSERT_EQ(0, symlink("f", Path("relative").c_str()));
    FileSystemEntry relative(Path("relative").c_str());
    EXPECT_TRUE(Local().ReadSymLink(relative, target));
    EXPECT_STREQ(Path("f").c_str(), target.Path());
}

TEST_F(FileSystemTest, EnumerateFiltersAndRecursion)
{
    // Parents come before their children because mkdir makes one level at a time.
    for (const char* folder : {"d", "d/sub", "d/.hiddendir", "d/sub/deeper"})
        ASSERT_EQ(0, mkdir(Path(folder).c_str(), 0755));
    for (const char* file : {"d/a", "d/.h", "d/sub/b", "d/.hiddendir/c", "d/sub/deeper/e"})
        ASSERT_TRUE(WriteTextFile(Path(file), "x"));
    std::string d = Path("d");
    using Names = std::vector<std::string>;

    EXPECT_EQ((Names{".h", ".hiddendir/", "a", "sub/"}), Listing(d, false, 0));
    EXPECT_EQ(
        (Names{".h", ".hiddendir/", ".hiddendir/c", "a", "sub/", "sub/b", "sub/deeper/", "sub/deeper/e"}),
        Listing(d, true, 0));
    // ".hiddendir/c" disappears although its own name has no dot, because the folder above it was
    // dropped.
    EXPECT_EQ((Names{"a", "sub/", "sub/b", "sub/deeper/", "sub/deeper/e"}),
              Listing(d, true, kFilterDotNames));
    // Directories dropped are not descended into.
    EXPECT_EQ((Names{".h", ".hiddendir/", ".hiddendir/c", "a"}), Listing(d, true, kFilterVisibleDirectories));
    // The filters name what is left out, not what is kept: here only ".h" goes, and the hidden
    // folder stays.
    EXPECT_EQ((Names{".hiddendir/", "a", "sub/"}), Listing(d, false, kFilterHiddenFiles));
    EXPECT_EQ((Names{".h", "a", "sub/"}), Listing(d, false, kFilterHiddenDirectories));
    EXPECT_EQ((Names{".h", ".hiddendir/", "sub/"}), Listing(d, false, kFilterVisibleFiles));

    // Preset to true, so the false checked below must come from the enumeration.
    bool result = true;
    EXPECT_TRUE(Listing(Path("missing"), false, 0, &result).empty());
    EXPECT_FALSE(result);
}

TEST_F(FileSystemTest, EnumerateListsLinksWithoutFollowingThem)
{
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0755));
    ASSERT_TRUE(WriteTextFile(Path("d/f"), "x"));
    // The link points back at the folder that holds it, so following it would descend again and
    // again.
    ASSERT_EQ(0, symlink(Path("d").c_str(), Path("d/loop").c_str()));
    dynamic_array<FileEntryInfo> list;
    FileSystemEntry entry(Path("d").c_str());
    uint64_t reserved = 0;
    EXPECT_TRUE(Local().Enumerate(entry, list, true, &reserved, 0));
    ASSERT_EQ(2u, list.size());
    for (const FileEntryInfo& info : list)
        if (std::string(info.path) == Path("d/loop"))
        {
            EXPECT_TRUE(info.isSymLink);
            // A link to a folder carries both flags, so code that descends must look at isSymLink
            // as well as isDirectory.
            EXPECT_TRUE(info.isDirectory);
        }
}

TEST_F(FileSystemTest, EnumerateRefusesNamesThatWouldBindElsewhere)
{
    // On this system a backslash is an ordinary name byte, but binding turns
    // it into a separator: "d/..\x" would name a file outside the folder.
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0755));
    ASSERT_TRUE(WriteTextFile(Path("d/..\\escape"), "x"));
    ASSERT_TRUE(WriteTextFile(Path("d/plain"), "x"));
    bool result = true;
    EXPECT_EQ((std::vector<std::string>{"plain"}), Listing(Path("d"), false, 0, &result));
    // The name is left out while the rest is still listed, and the false result tells the caller
    // that the listing is not complete.
    EXPECT_FALSE(result);
}

TEST_F(FileSystemTest, DeleteRecursivelyKeepsLinkTargets)
{
    for (const char* folder : {"d", "d/sub", "outside"})
        ASSERT_EQ(0, mkdir(Path(folder).c_str(), 0755));
    ASSERT_TRUE(WriteTextFile(Path("d/sub/f"), "x"));
    ASSERT_TRUE(WriteTextFile(Path("outside/keep"), "x"));
    // The link leads out of the folder being deleted. Removal has to unlink it without entering,
    // or "outside/keep" would be lost.
    ASSERT_EQ(0, symlink(Path("outside").c_str(), Path("d/link").c_str()));

    FileSystemEntry directory(Path("d").c_str());
    EXPECT_FALSE(directory.Delete(false)); // not empty
    EXPECT_TRUE(directory.Delete(true));
    EXPECT_FALSE(ExistsOnDisk(Path("d")));
    EXPECT_EQ("x", ReadTextFile(Path("outside/keep")));

    // A link to a directory is removed as a link.
    ASSERT_EQ(0, symlink(Path("outside").c_str(), Path("top").c_str()));
    FileSystemEntry top(Path("top").c_str());
    EXPECT_TRUE(top.Delete(true));
    EXPECT_EQ("x", ReadTextFile(Path("outside/keep")));
}

TEST_F(FileSystemTest, CreateFileAndDirectory)
{
    FileSystemEntry file(Path("f").c_str());
    ASSERT_TRUE(WriteTextFile(Path("f"), "old"));
    // Creating over an existing file empties it, in contrast to CreateFileIfMissing.
    EXPECT_TRUE(file.CreateFile());
    EXPECT_EQ("", ReadTextFile(Path("f")));
    FileSystemEntry nested(Path("a/b").c_str());
    EXPECT_FALSE(nested.CreateDirectory()); // parents are not made
    FileSystemEntry directory(Path("a").c_str());
    EXPECT_TRUE(directory.CreateDirectory());
    EXPECT_TRUE(nested.CreateDirectory());
}

TEST_F(FileSystemTest, MoveRenamesAndReportsStatus)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "data"));
    FileSystemEntry source(Path("f").c_str());
    FileSystemEntry destination(Path("g").c_str());
    EXPECT_TRUE(Local().Move(source, destination));
    EXPECT_EQ("data", ReadTextFile(Path("g")));
    // The first move took the source away, so repeating it fails. The reason is stored in the
    // source entry.
    EXPECT_FALSE(Local().Move(source, destination));
    EXPECT_EQ(kFileStatusNotFound, source.Status());
}

TEST_F(FileSystemTest, MoveAcrossDevicesIsDifferentDevice)
{
    TemporaryFolder other("/dev/shm");
    struct stat a;
    struct stat b;
    // The device numbers prove that the two folders lie on different file systems. If they match,
    // a rename would succeed and the test would show nothing.
    if (!other.IsValid() || stat(m_Folder.Path().c_str(), &a) != 0 || stat(other.Path().c_str(), &b) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move across";
    ASSERT_TRUE(WriteTextFile(Path("f"), "data"));
    FileSystemEntry source(Path("f").c_str());
    FileSystemEntry destination((other / "f").c_str());
    // The move reports the boundary and does not fall back to copying, which is left to the
    // caller.
    EXPECT_FALSE(Local().Move(source, destination));
    EXPECT_EQ(kFileStatusDifferentDevice, source.Status());
}

namespace
{
// Holds an exclusive lock on the file in a child process until told to stop,
// so the lock belongs to another holder as it would in real use.
class LockingChild
{
public:
    explicit LockingChild(const std::string& path)
    {
        // Two pipes link the processes: the child sends one byte through this one to say whether
        // it got the lock, and the parent sends one through m_Release to end the child.
        int ready[2];
        if (pipe(ready) != 0 || pipe(m_Release) != 0)
            return;
        m_Child = fork();
        if (m_Child == 0)
        {
            // The child keeps this descriptor open for as long as it lives, and its exit gives up
            // the lock.
            int descriptor = open(path.c_str(), O_RDWR | O_CREAT, 0644);
            char ok = (descriptor >= 0 && flock(descriptor, LOCK_EX) == 0) ? 1 : 0;
            if (write(ready[1], &ok, 1) != 1)
                _exit(1);
            char ignored;
            // Blocks here while holding the lock. The child also has the write end of this pipe
            // open, so the parent closing its own end would not wake it; it needs the byte.
            if (read(m_Release[0], &ignored, 1) < 0)
                _exit(1);
            // _exit ends the child without running the exit handlers or flushing the buffered
            // output it inherited from the test process.
            _exit(0);
        }
        char ok = 0;
        // Waits for the child's answer, so once the constructor returns the lock is either held or
        // known to have failed.
        m_Locked = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~LockingChild()
    {
        // Stays false when a pipe or the fork failed, so there is no child to stop or wait for.
        if (m_Child > 0)
        {
            char stop = 1;
            // Waiting for the child to end makes sure the lock is gone when the destructor
            // returns, which the check after the block in the test relies on.
            if (write(m_Release[1], &stop, 1) == 1)
                waitpid(m_Child, nullptr, 0);
        }
        close(m_Release[0]);
        close(m_Release[1]);
    }
    bool IsLocked() const { return m_Locked; }

private:
    int m_Release[2] = {-1, -1};
    pid_t m_Child = -1;
    bool m_Locked = false;
};
} // namespace

TEST_F(FileSystemTest, IsLockedSeesAnotherHoldersLockInFilesAndFolders)
{
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0755));
    ASSERT_EQ(0, mkdir(Path("d/sub").c_str(), 0755));
    ASSERT_TRUE(WriteTextFile(Path("d/sub/f"), "x"));
    ASSERT_TRUE(WriteTextFile(Path("d/other"), "x"));
    FileSystemEntry file(Path("d/sub/f").c_str());
    FileSystemEntry folder(Path("d").c_str());
    FileSystemEntry missing(Path("missing").c_str());
    EXPECT_FALSE(file.IsLocked());
    EXPECT_FALSE(folder.IsLocked());
    EXPECT_FALSE(missing.IsLocked());
    {
        // The block limits how long the lock lasts: leaving it ends the child.
        LockingChild child(Path("d/sub/f"));
        ASSERT_TRUE(child.IsLocked());
        EXPECT_TRUE(file.IsLocked());
        // A folder counts as locked when a file somewhere below it is, here one level down in
        // "sub". The neighbouring file is not affected.
        EXPECT_TRUE(folder.IsLocked());
        EXPECT_FALSE(FileSystemEntry(Path("d/other").c_str()).IsLocked());
    }
    EXPECT_FALSE(file.IsLocked());
}

TEST_F(FileSystemTest, LockOpensHoldsAndUnlockCloses)
{
    FileSystemEntry first(Path("lockfile").c_str());
    FileSystemEntry second(Path("lockfile").c_str());
    EXPECT_FALSE(first.Lock(kFileUnlock)); // not open
    EXPECT_TRUE(first.Lock(kFileLockExclusive));
    EXPECT_TRUE(ExistsOnDisk(Path("lockfile"))); // created by the lock
    EXPECT_NE(nullptr, first.Data());
    // The lock belongs to the open file and not to the process, so two entries in one process can
    // conflict. The call has to answer at once; waiting would never end, as the holder is this
    // same thread.
    EXPECT_FALSE(second.Lock(kFileLockShared)); // separate open file: conflicts
    // A refused lock also closes the file it opened, so the entry is left as it was.
    EXPECT_EQ(nullptr, second.Data());
    EXPECT_TRUE(first.IsLocked());
    EXPECT_TRUE(first.Lock(kFileUnlock));
    EXPECT_EQ(nullptr, first.Data());
    EXPECT_TRUE(second.Lock(kFileLockShared));
    EXPECT_TRUE(first.Lock(kFileLockShared)); // shared locks coexist
    EXPECT_TRUE(first.Lock(kFileUnlock));
    EXPECT_TRUE(second.Lock(kFileUnlock));
}

TEST_F(FileSystemTest, CopyInsideTheHandler)
{
    std::string big(200000, '\0');
    // Since 7 is odd, the pattern passes through all 256 byte values, zero included, so a copy
    // that stopped at a zero byte would be caught.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(WriteTextFile(Path("big"), big));
    ASSERT_TRUE(WriteTextFile(Path("empty"), ""));
    FileSystemEntry source(Path("big").c_str());
    FileSystemEntry destination(Path("copy").c_str());
    EXPECT_TRUE(Local().Copy(source, destination));
    EXPECT_EQ(big, ReadTextFile(Path("copy")));
    FileSystemEntry empty(Path("empty").c_str());
    FileSystemEntry emptyCopy(Path("emptycopy").c_str());
    EXPECT_TRUE(Local().Copy(empty, emptyCopy));
    EXPECT_EQ("", ReadTextFile(Path("emptycopy")));
    FileSystemEntry missing(Path("missing").c_str());
    EXPECT_FALSE(Local().Copy(missing, destination));
}

TEST_F(FileSystemTest, FileFlagsSetAndClearTheBackupExclusion)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "x"));
    // With no buffer and size 0, getxattr only reports the length of the value, so a result of
    // zero or more means that the attribute exists.
    auto excluded = [&]
    { return getxattr(Path("f").c_str(), kExcludedFromBackupAttribute, nullptr, 0) >= 0; };
    FileSystemEntry entry(Path("f").c_str());
    // The first argument selects bits and the second gives their values: 3, 3 sets bits 0 and 1.
    // This first call also finds out whether the file system can store the attribute at all.
    if (!entry.SetFileFlags(3, 3))
        GTEST_SKIP() << "this file system carries no extended attributes";
    EXPECT_TRUE(excluded());
    // Selects bit 0 alone and clears it, which removes the exclusion.
    EXPECT_TRUE(entry.SetFileFlags(1, 0));
    EXPECT_FALSE(excluded());
    EXPECT_TRUE(entry.SetFileFlags(10, 10)); // bit 3 excludes as well
    EXPECT_TRUE(excluded());
    EXPECT_TRUE(entry.SetFileFlags(2, 0)); // bit 1 alone changes nothing
    EXPECT_TRUE(excluded());
    FileSystemEntry missing(Path("missing").c_str());
    EXPECT_FALSE(missing.SetFileFlags(3, 3));
}
