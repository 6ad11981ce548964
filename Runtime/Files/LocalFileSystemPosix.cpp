/*
 * Performs the file operations on the local disk through stdio streams and POSIX calls. Open
 * stores a FILE pointer as the entry's data; transfers, seeks and locks take it from there, and
 * Close gives it back. Queries such as length, type and time work from the path and need no open
 * stream. Lock tests and recursive deletion both list a folder with Enumerate and hand each child
 * to a new entry. A further group of methods derives the application, data, config and cache
 * folders, with the home folder cached under a mutex.
 */
#include "Runtime/Files/LocalFileSystemPosix.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FilePathText.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
FILE* StreamOf(FileSystemEntry& entry)
{
    // Null while the entry has no open stream, which the operations below take as "not open".
    return static_cast<FILE*>(entry.Data());
}

// The status after a stream operation: 0 when the stream reports no error.
FileStatus StreamStatus(FILE* stream, int error)
{
    // Tests the error flag and not the byte count, so a read cut short by the end of the file is
    // no failure. EIO stands in when the flag is set but errno stayed 0.
    return ferror(stream) ? FileStatusFromErrno(error != 0 ? error : EIO) : kFileStatusNone;
}

// Moves to where a positioned read or write starts; a failure is the entry's
// status and transfers nothing.
bool SeekForTransfer(FileSystemEntry& entry, FILE* stream, uint64_t position, uint64_t* outCount)
{
    // Besides positioning, this seek is what allows a stream open for both directions to switch
    // between reading and writing, which C requires.
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) == 0)
        return true;
    entry.SetStatus(FileStatusFromErrno(errno));
    *outCount = 0;
    return false;
}

// Reads from the current position and records the stream's status.
uint64_t ReadStream(FileSystemEntry& entry, FILE* stream, uint64_t size, void* buffer, uint64_t* outCount)
{
    // An error flag or errno left by an earlier call would otherwise be blamed on this read.
    clearerr(stream);
    errno = 0;
    *outCount = fread(buffer, 1, size, stream);
    entry.SetStatus(StreamStatus(stream, errno));
    return *outCount;
}

bool IsDotOrDotDot(const char* name)
{
    // Matches "." and ".." but not ".git" or "...". Each character is tested for the end before
    // the next is read.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Files and folders are tested against separate bits. With filter 0x02 a hidden file ".a" is
// dropped and a hidden folder ".b" stays; 0x20 drops both.
bool IsFiltered(const FileEntryInfo& info, const char* name, uint32_t filter)
{
    if (filter == 0)
        return false;
    bool hidden = info.isHidden != 0;
    if (info.isDirectory)
    {
        if ((hidden && (filter & kFilterHiddenDirectories)) ||
            (!hidden && (filter & kFilterVisibleDirectories)))
            return true;
    }
    else if ((hidden && (filter & kFilterHiddenFiles)) || (!hidden && (filter & kFilterVisibleFiles)))
        return true;
    return (filter & kFilterDotNames) && name[0] == '.';
}

const char* const kConfigFolder = ".config/Orvel";
// Upper limit of the buffer in Copy; smaller files get a buffer of their own length.
const size_t kCopyChunkSize = 65536;
} // namespace

FileStatus FileStatusFromErrno(int error)
{
    switch (error)
    {
    case 0:
        return kFileStatusNone;
    case EPERM:
    case EACCES:
        return kFileStatusAccessDenied;
    case ENOENT:
        return kFileStatusNotFound;
    case EXDEV:
        return kFileStatusDifferentDevice;
    default:
        // Codes without a case of their own, such as EINVAL and EIO, end up here.
        return kFileStatusOtherFailure;
    }
}

// Binds the entry to this handler on failure as well, with null data and the reason in its status.
bool LocalFileSystemPosix::Open(FileSystemEntry& entry, int32_t mode, int32_t)
{
    FILE* stream = nullptr;
    int error = 0;
    errno = 0;
    switch (mode)
    {
    case kFileRead:
        stream = fopen(entry.Path(), "rb");
        break;
    case kFileWrite:
        stream = fopen(entry.Path(), "wb");
        break;
    case kFileReadWrite:
        // "r+b" keeps the contents but needs an existing file. "w+b" creates one and empties what
        // is there, so it must come second.
        stream = fopen(entry.Path(), "r+b");
        if (stream == nullptr)
            stream = fopen(entry.Path(), "w+b");
        break;
    case kFileAppend:
        stream = fopen(entry.Path(), "ab");
        // Where an append stream starts out is left to the C library; the seek makes GetPosition
        // report the end of the file from the start.
        if (stream != nullptr)
            fseeko(stream, 0, SEEK_END);
        break;
    default:
        // No call has failed in this case, so errno is still 0 and would be turned into "no
        // failure".
        error = EINVAL;
        break;
    }
    if (stream == nullptr && error == 0)
        error = errno;
    entry.SetHandlers(this, this);
    entry.SetData(stream);
    entry.SetStatus(stream != nullptr ? kFileStatusNone : FileStatusFromErrno(error));
    return stream != nullptr;
}

bool LocalFileSystemPosix::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                                  uint64_t* outCount)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr || !SeekForTransfer(entry, stream, position, outCount))
        return false;
    ReadStream(entry, stream, size, buffer, outCount);
    // A short read at the end of the file is still true: asking 100 bytes at position 50 of a
    // 120-byte file gives 70. Callers must check the count.
    return entry.Status() == kFileStatusNone;
}

// Reads through the descriptor with pread, so the stream's own position stays where it was, unlike
// with ReadAt.
bool LocalFileSystemPosix::ReadPositioned(FileSystemEntry& entry, uint64_t position, uint64_t size,
                                          void* buffer, uint64_t* outCount)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    *outCount = 0;
    // A larger value would not survive the cast to off_t.
    if (position > uint64_t(std::numeric_limits<off_t>::max()))
    {
        entry.SetStatus(FileStatusFromErrno(EINVAL));
        return false;
    }
    errno = 0;
    // pread does not see the stream's buffer, so bytes written earlier but still buffered have to
    // reach the file first.
    if (fflush(stream) != 0)
    {
        entry.SetStatus(FileStatusFromErrno(errno != 0 ? errno : EIO));
        return false;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    const int descriptor = fileno(stream);
    // pread may return less than asked, so the loop goes on from where it stopped: of 100 bytes,
    // 60 may come first and then 40 from position + 60.
    while (*outCount < size)
    {
        // pread's result is a signed count, so one call must not ask for more than SSIZE_MAX.
        const size_t chunk = size_t(std::min<uint64_t>(size - *outCount, uint64_t(SSIZE_MAX)));
        const ssize_t got = pread(descriptor, out + *outCount, chunk, off_t(position + *outCount));
        // A signal arrived before any byte was read; the same piece is asked for again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            // The count keeps the bytes that arrived before the failure.
            entry.SetStatus(FileStatusFromErrno(errno));
            return false;
        }
        // End of the file: the loop ends with a short count and the call still succeeds.
        if (got == 0)
            break;
        *outCount += uint64_t(got);
    }
    entry.SetStatus(kFileStatusNone);
    return true;
}

bool LocalFileSystemPosix::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* outCount)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    uint64_t count = ReadStream(entry, stream, size, buffer, outCount);
    // At the end of the file this is false with status 0, so a read loop stops there and the
    // status tells the end from an error. A read of size 0 is false too.
    return entry.Status() == kFileStatusNone && count > 0;
}

bool LocalFileSystemPosix::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size,
                                   const void* buffer, uint64_t* outCount)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr || !SeekForTransfer(entry, stream, position, outCount))
        return false;
    // Leaves the stream positioned after the written bytes; the position before the call is not
    // restored.
    return Write(entry, size, buffer, outCount);
}

bool LocalFileSystemPosix::Write(FileSystemEntry& entry, uint64_t size, const void* buffer,
                                 uint64_t* outCount)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    clearerr(stream);
    errno = 0;
    *outCount = fwrite(buffer, 1, size, stream);
    entry.SetStatus(StreamStatus(stream, errno));
    // True means the stream took the bytes. They may still be in its buffer, so a full disk can
    // first show up as a failed Close.
    return entry.Status() == kFileStatusNone;
}

bool LocalFileSystemPosix::Close(FileSystemEntry& entry)
{
    FILE* stream = StreamOf(entry);
    // Closing an entry that is not open succeeds, so a second Close does no harm.
    if (stream == nullptr)
        return true;
    // Cleared before fclose because the stream must not be used again even when fclose fails, as
    // it can while flushing the last writes.
    entry.SetData(nullptr);
    entry.SetStatus(kFileStatusNone);
    if (fclose(stream) == 0)
        return true;
    entry.SetStatus(FileStatusFromErrno(errno));
    return false;
}

bool LocalFileSystemPosix::Seek(FileSystemEntry& entry, int64_t offset, int32_t origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // The origins count from 1 and differ from the SEEK_ constants, so they are mapped by hand; an
    // unknown origin counts as the beginning.
    int whence = origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::GetPosition(FileSystemEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    off_t position = ftello(stream);
    // ftello answers -1 on failure, which is reported as 0.
    return position > 0 ? static_cast<uint64_t>(position) : 0;
}

bool LocalFileSystemPosix::SetFileLength(FileSystemEntry& entry, uint64_t length)
{
    // Buffered writes must reach the file before it is cut or extended by name.
    if (FILE* stream = StreamOf(entry))
        fflush(stream);
    // Works by path, so the entry need not be open. Growing a file fills the new part with zero
    // bytes.
    return truncate(entry.Path(), static_cast<off_t>(length)) == 0;
}

uint64_t LocalFileSystemPosix::GetFileLength(FileSystemEntry& entry)
{
    struct stat status;
    if (stat(entry.Path(), &status) != 0)
        return 0;
    // This is the size on disk; writes still in the stream's buffer are not counted.
    return static_cast<uint64_t>(status.st_size);
}

bool LocalFileSystemPosix::HandlesPath(const char*)
{
    // Claims all paths, so a handler for special paths has to be asked before this one.
    return true;
}

String LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (IsAbsolute(path))
        return String(path);
    if (path[0] == '~')
    {
        String result = GetHomeFolder();
        // Replaces just the "~" itself: with home "/home/u", "~/a" becomes "/home/u/a".
        result += path + 1;
        return result;
    }
    FileSystem* fileSystem = GetFileSystem();
    String current = fileSystem != nullptr ? fileSystem->GetCurrentDirectory() : String();
    return FilePathText::Join(current, path);
}

bool LocalFileSystemPosix::IsAbsolute(const char* path)
{
    return path[0] == '/';
}

void LocalFileSystemPosix::Attach(FileSystemEntry& entry)
{
    entry.SetHandlers(this, this);
}

void LocalFileSystemPosix::Detach(FileSystemEntry&)
{
}

const char* LocalFileSystemPosix::GetName()
{
    return "Local";
}

// Gives "a" for "a/b/" and an empty parent with true for "/a". "a" and "/" have no slash left
// after trimming and answer false, with outParent untouched.
bool LocalFileSystemPosix::GetParent(const char* path, String& outParent)
{
    String copy(path);
    for (char& c : copy)
        if (c == '\\')
            c = '/';
    std::string_view text = copy.view();
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    size_t slash = text.rfind('/');
    if (slash == std::string_view::npos)
        return false;
    outParent = String(text.substr(0, slash));
    return true;
}

const char* LocalFileSystemPosix::FindFileName(const char* path)
{
    // Any "/" wins over a backslash, and a path ending in "/" gives an empty name. The result
    // points into the caller's path and lives no longer than it.
    const char* slash = std::strrchr(path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = std::strrchr(path, '\\');
    return backslash != nullptr ? backslash + 1 : path;
}

bool LocalFileSystemPosix::IsDirectory(FileSystemEntry& entry)
{
    struct stat status;
    // stat follows links, so a link to a folder counts as a folder.
    return stat(entry.Path(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::ReservedQuery(FileSystemEntry&)
{
    return false;
}

bool LocalFileSystemPosix::IsSymLink(FileSystemEntry& entry)
{
    struct stat status;
    // lstat looks at the link itself, where stat would report on its target.
    return lstat(entry.Path(), &status) == 0 && S_ISLNK(status.st_mode);
}

FileTime LocalFileSystemPosix::GetLastModified(FileSystemEntry& entry)
{
    struct stat status;
    // Times before 1970 are negative and do not fit the unsigned count; they give the empty stamp,
    // as a missing file does.
    if (stat(entry.Path(), &status) != 0 || status.st_mtime < 0)
        return FileTime();
    return ToFileTime(static_cast<uint64_t>(status.st_mtime));
}

// A folder counts as locked when something inside it is, at any depth; a file is tested by trying
// to lock it.
bool LocalFileSystemPosix::IsLocked(FileSystemEntry& entry)
{
    struct stat status;
    if (lstat(entry.Path(), &status) == 0 && S_ISDIR(status.st_mode))
    {
        dynamic_array<FileEntryInfo> contents;
        uint64_t reserved = 0;
        // One level is enough, since each subfolder lists its own contents when it is asked in
        // turn.
        Enumerate(entry, contents, false, &reserved, 0);
        for (const FileEntryInfo& info : contents)
        {
            // A link may lead back to a folder above and make the recursion endless.
            if (info.isSymLink)
                continue;
            FileSystemEntry child(info.path);
            if (child.IsLocked())
                return true;
        }
        return false;
    }
    if (!FileExists(entry.Path()))
        return false;
    // Opening overwrites an entry's data and status, so the probe uses a copy and leaves the
    // caller's stream alone.
    FileSystemEntry copy(entry);
    // A file that exists but cannot be opened for reading is reported as locked.
    if (!Open(copy, kFileRead, 0))
        return true;
    int descriptor = fileno(StreamOf(copy));
    // LOCK_NB makes this fail at once instead of waiting. flock locks belong to the open stream,
    // so one taken through another stream of this same process is noticed too.
    bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN | LOCK_NB);
    Close(copy);
    return locked;
}

bool LocalFileSystemPosix::SetFileFlags(FileSystemEntry&, uint32_t, uint32_t)
{
    // Accepts the request without changing the file, which also ends a chain's search for a
    // handler.
    return true;
}

bool LocalFileSystemPosix::CreateFile(FileSystemEntry& entry)
{
    // "w" empties a file that is already there; CreateFileIfMissing tests for one before it calls
    // this.
    FILE* stream = fopen(entry.Path(), "w");
    if (stream == nullptr)
        return false;
    fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FileSystemEntry& entry)
{
    // Fails when the path already exists. The process's umask may take further bits off 0755.
    return mkdir(entry.Path(), 0755) == 0;
}

bool LocalFileSystemPosix::Delete(FileSystemEntry& entry, bool recursive)
{
    struct stat status;
    // lstat keeps a link to a folder from being entered: the link is unlinked below and its target
    // stays.
    if (lstat(entry.Path(), &status) == 0 && S_ISDIR(status.st_mode))
    {
        if (recursive)
        {
            dynamic_array<FileEntryInfo> contents;
            uint64_t reserved = 0;
            // The listing is complete before the first deletion, so the folder does not change
            // while it is being read.
            Enumerate(entry, contents, false, &reserved, 0);
            for (const FileEntryInfo& info : contents)
            {
                FileSystemEntry child(info.path);
                // The result can be ignored because rmdir refuses a folder that is not empty: a
                // child left behind makes the whole call false.
                child.Delete(true);
            }
        }
        return rmdir(entry.Path()) == 0;
    }
    return unlink(entry.Path()) == 0;
}

bool LocalFileSystemPosix::ReadSymLink(FileSystemEntry& entry, FileSystemEntry& outEntry)
{
    if (!IsSymLink(entry))
    {
        // A path that is not a link is its own target, so callers can go on with outEntry in both
        // cases.
        outEntry.Set(entry.Path());
        return true;
    }
    char target[1024];
    ssize_t length = readlink(entry.Path(), target, sizeof(target));
    // readlink adds no terminating zero and cuts silently. A result that fills all 1024 bytes may
    // be cut and is refused; 1023 is the longest accepted.
    if (length < 0 || static_cast<size_t>(length) > sizeof(target) - 1)
        return false;
    target[length] = '\0';
    // A relative link is relative to the folder that holds it, not to the
    // process's working directory.
    if (target[0] != '/')
    {
        String parent;
        if (GetParent(entry.Path(), parent))
        {
            // For a link "/a/b" with target "c" this gives "/a/c". One link is resolved, not a
            // chain of them.
            outEntry.Set(FilePathText::Join(parent, target).c_str());
            return true;
        }
    }
    outEntry.Set(target);
    return true;
}

bool LocalFileSystemPosix::Lock(FileSystemEntry& entry, int32_t operation)
{
    if (operation == kFileUnlock)
    {
        FILE* stream = StreamOf(entry);
        if (stream == nullptr || flock(fileno(stream), LOCK_UN) != 0)
            return false;
        // Unlocking also closes the stream; if releasing the lock fails, the stream stays open.
        return Close(entry);
    }
    // Locking a missing file creates it, since this mode creates but does not empty existing
    // contents.
    if (StreamOf(entry) == nullptr && !Open(entry, kFileReadWrite, 1))
        return false;
    // The operation values are those of flock and go through unchanged. With LOCK_NB a lock held
    // elsewhere fails at once.
    if (flock(fileno(StreamOf(entry)), operation | LOCK_NB) == 0)
        return true;
    // A refused lock leaves the entry closed, even if it was open before the call.
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::Copy(FileSystemEntry& source, FileSystemEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    // The source is opened first, so a missing source leaves the destination untouched. Opening
    // the destination empties it, so both must not be the same file; IsSameFile can tell.
    if (!reader.OpenPath(source.Path(), kFileRead, 0) || !writer.OpenPath(destination.Path(), kFileWrite, 0))
        return false;
    uint64_t length = reader.GetFileLength();
    // The destination has already been created or emptied by its opening, which is all an empty
    // file needs.
    if (length == 0)
        return writer.Close();
    // A file of 100000 bytes takes one read of 65536 and one of 34464.
    size_t chunk = length < kCopyChunkSize ? static_cast<size_t>(length) : kCopyChunkSize;
    void* buffer = ORVEL_MALLOC(kMemTempAlloc, chunk);
    if (buffer == nullptr)
        return false;
    uint64_t total = 0;
    while (total < length)
    {
        uint64_t read = 0;
        uint64_t written = 0;
        // Leaving early keeps total below length, which makes the result false; what was written
        // so far stays in the destination.
        if (!reader.Read(chunk, buffer, &read) || read == 0 || !writer.Write(read, buffer, &written))
            break;
        total += written;
    }
    ORVEL_FREE(kMemTempAlloc, buffer);
    bool closed = writer.Close();
    // Closing flushes the last bytes, so its result counts as much as the total.
    return total == length && closed;
}

bool LocalFileSystemPosix::Move(FileSystemEntry& source, FileSystemEntry& destination)
{
    String from = ToAbsolute(source.Path());
    String to = ToAbsolute(destination.Path());
    // rename replaces an existing destination file in one step but cannot cross file systems: that
    // gives EXDEV and status 10, and nothing is copied here.
    int error = rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    source.SetStatus(FileStatusFromErrno(error));
    return error == 0;
}

bool LocalFileSystemPosix::CheckAccess(FileSystemEntry& entry, uint32_t mode)
{
    // A mode with the lowest bit set is refused outright; for other modes being there is enough,
    // and permissions are not looked at.
    if (mode & 1)
        return false;
    return Exists(entry);
}

// Appends to outList and keeps what is already there; on false the results gathered so far remain
// in it.
bool LocalFileSystemPosix::Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList,
                                     bool recursive, uint64_t* reserved, uint32_t filterFlags)
{
    DIR* directory = opendir(entry.Path());
    if (directory == nullptr)
        return false;
    std::string_view prefix(entry.Path());
    bool needsSlash = prefix.empty() || prefix.back() != '/';
    bool complete = true;
    while (dirent* item = readdir(directory))
    {
        const char* name = item->d_name;
        if (IsDotOrDotDot(name))
            continue;
        size_t nameLength = std::strlen(name);
        // Counts the path before it is built: "/a" and "b" need a slash and make 4 bytes, while
        // "/" and "b" make 2.
        size_t pathLength = prefix.size() + (needsSlash ? 1 : 0) + nameLength;
        // Entries turn backslashes into "/", so a name with one would come back as a different
        // path. Such names and overlong ones are skipped, and the listing answers false at the
        // end.
        if (pathLength > kMaxFilePathLength || std::strchr(name, '\\') != nullptr)
        {
            complete = false;
            continue;
        }
        // The new element is not initialized, so each field must be set below. The reference holds
        // until the list grows again, which the recursive call may cause.
        FileEntryInfo& info = *outList.EmplaceBackUninitialized();
        char* out = info.path;
        std::memcpy(out, prefix.data(), prefix.size());
        out += prefix.size();
        if (needsSlash)
            *out++ = '/';
        // The extra byte copies the terminating zero.
        std::memcpy(out, name, nameLength + 1);

        struct stat status;
        struct stat linkStatus;
        // For a link with a missing target stat fails but lstat does not: it is listed as a link,
        // not a folder, without a time stamp.
        bool haveStatus = stat(info.path, &status) == 0;
        info.isDirectory = haveStatus && S_ISDIR(status.st_mode);
        info.isSymLink = lstat(info.path, &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
        info.isHidden = name[0] == '.';
        info.lastModified = haveStatus && status.st_mtime > 0
                                ? ToFileTime(static_cast<uint64_t>(status.st_mtime))
                                : FileTime();

        if (IsFiltered(info, name, filterFlags))
        {
            // Takes back the element just added. The recursion is skipped as well, so the contents
            // of a dropped folder are not listed.
            outList.resize_uninitialized(outList.size() - 1);
            continue;
        }
        // Linked folders are listed but not entered, which prevents endless loops.
        if (recursive && info.isDirectory && !info.isSymLink)
        {
            FileSystemEntry child;
            child.SetHandlers(this, this);
            // Copies the path out of the list before the recursion can move it, and stays with
            // this handler without a new binding.
            child.SetPathText(info.path);
            // A subfolder that cannot be listed in full ends the whole walk.
            if (!Enumerate(child, outList, recursive, reserved, filterFlags))
            {
                closedir(directory);
                return false;
            }
        }
    }
    closedir(directory);
    if (!complete)
        entry.SetStatus(kFileStatusOtherFailure);
    return complete;
}

bool LocalFileSystemPosix::Exists(FileSystemEntry& entry)
{
    // access follows links, so a link whose target is missing does not exist here, though Delete
    // can still remove it.
    return access(entry.Path(), F_OK) == 0;
}

// Device and inode identify the file itself, so hard links and symbolic links to it count as the
// same. Both paths must exist.
bool LocalFileSystemPosix::IsSameFile(FileSystemEntry& a, FileSystemEntry& b)
{
    struct stat first;
    struct stat second;
    return stat(a.Path(), &first) == 0 && stat(b.Path(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

String LocalFileSystemPosix::GetApplicationPath()
{
    return String();
}

String LocalFileSystemPosix::GetApplicationFolder()
{
    // GetDataFolder and, through it, GetManagedFolder build on this folder, so a change here moves
    // both.
    return FilePathText::DeleteLastComponent(GetApplicationPath());
}

String LocalFileSystemPosix::GetManagedFolder()
{
    return FilePathText::Join(GetDataFolder(), "Managed");
}

String LocalFileSystemPosix::GetDataFolder()
{
    return FilePathText::Join(GetApplicationFolder(), "Data");
}

String LocalFileSystemPosix::GetCachesFolder()
{
    String user = GetUserFolder();
    if (user.empty())
        return String();
    String caches = FilePathText::Join(user, "Caches");
    // Tried on each call; the path is returned whether or not the folder could be created.
    CreateDirectoryAtPath(caches.c_str());
    return caches;
}

String LocalFileSystemPosix::GetUserFolder()
{
    return GetUserConfigFolder();
}

String LocalFileSystemPosix::GetUserConfigFolder()
{
    // Reads HOME alone, without GetHomeFolder's fallback to the user database; when it is unset,
    // the user and caches folders are empty too.
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return String();
    String folder = FilePathText::Join(home, kConfigFolder);
    if (!DirectoryExists(folder.c_str()))
    {
        ConsolePrintf("Creating user config folder: %s\n", folder.c_str());
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

String LocalFileSystemPosix::GetLastErrorText()
{
    return String();
}

int32_t LocalFileSystemPosix::ReservedLocalQuery()
{
    return 0;
}

String LocalFileSystemPosix::GetHomeFolder()
{
    // Held until the result has been copied out, since a first caller may be filling the cached
    // value.
    Mutex::AutoLock lock(m_HomeFolderLock);
    // Empty means not resolved yet. When neither source gives a folder, the next call tries again;
    // once found, later changes of HOME have no effect.
    if (m_HomeFolder.empty())
    {
        const char* home = getenv("HOME");
        if (home != nullptr && home[0] != '\0')
            m_HomeFolder = home;
        else
        {
            char buffer[4096];
            passwd record;
            passwd* found = nullptr;
            // getpwuid_r can answer 0 without finding a record, hence the extra test. pw_dir
            // points into the local buffer, so it is copied into the member before the buffer goes
            // away.
            if (getpwuid_r(getuid(), &record, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
                found->pw_dir != nullptr)
                m_HomeFolder = found->pw_dir;
        }
    }
    return m_HomeFolder;
}
