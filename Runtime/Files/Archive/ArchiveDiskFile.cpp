/*
 * Offers one file interface over two back ends: a FileAccessor for paths claimed by a mounted
 * handler, and a POSIX descriptor for the rest. Open picks one of them, and later calls test
 * m_Engine first, then m_Descriptor. The position is kept in m_Position, not in the descriptor:
 * Read, Write and Seek move it, while ReadAt takes its own offset and leaves it alone. Rename,
 * Delete and Exists make the same choice per path without an open file.
 */
#include "Runtime/Files/Archive/ArchiveDiskFile.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Paths claimed by a mounted handler; the rest are local files.
bool IsEnginePath(const char* path)
{
    // Without a file system every path counts as local.
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->FindHandler(path) != fileSystem->GetRootHandler();
}
} // namespace

ArchiveDiskFile::~ArchiveDiskFile()
{
    Close();
}

bool ArchiveDiskFile::Open(const char* path, Mode mode)
{
    // Reopening drops whatever was open, and a failed open leaves the object closed.
    Close();
    m_Position = 0;
    if (IsEnginePath(path))
    {
        m_Engine = OrvelNew<FileAccessor>(kMemFile);
        if (m_Engine != nullptr && m_Engine->OpenPath(path, mode == kRead ? kFileRead : kFileWrite, 0))
            return true;
        OrvelDelete(m_Engine, kMemFile);
        m_Engine = nullptr;
        return false;
    }
    // Writing opens for reading too, so ReadAt works on the file being written; existing contents
    // are discarded.
    int flags = mode == kRead ? O_RDONLY : (O_RDWR | O_CREAT | O_TRUNC);
    do
        m_Descriptor = ::open(path, flags | O_CLOEXEC, 0644);
    while (m_Descriptor < 0 && errno == EINTR);
    m_Position = 0;
    return m_Descriptor >= 0;
}

bool ArchiveDiskFile::Close()
{
    if (m_Engine != nullptr)
    {
        bool closed = m_Engine->Close();
        OrvelDelete(m_Engine, kMemFile);
        m_Engine = nullptr;
        return closed;
    }
    if (m_Descriptor < 0)
        return true;
    // The descriptor is forgotten even if close fails, since its number may be reused and must not
    // be closed twice.
    int result = ::close(m_Descriptor);
    m_Descriptor = -1;
    return result == 0;
}

bool ArchiveDiskFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& count)
{
    count = 0;
    if (m_Engine != nullptr)
    {
        // The engine file answers false for a position past its end; the disk file answers a short count.
        if (position >= m_Engine->GetFileLength())
            return true;
        return m_Engine->ReadAt(position, size, buffer, &count);
    }
    if (m_Descriptor < 0)
        return false;
    // pread may return less than asked, so it is repeated until the range is full or the data
    // ends. The end is a success with a small count, so callers must compare count with size.
    while (count < size)
    {
        ssize_t got = ::pread(m_Descriptor, static_cast<char*>(buffer) + count, size - count,
                              static_cast<off_t>(position + count));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        count += static_cast<uint64_t>(got);
    }
    return true;
}

bool ArchiveDiskFile::GetFinalSize(uint64_t& size)
{
    if (m_Engine != nullptr)
    {
        size = m_Engine->GetFileLength();
        return true;
    }
    struct stat info;
    if (m_Descriptor < 0 || ::fstat(m_Descriptor, &info) != 0)
        return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool ArchiveDiskFile::Read(uint64_t size, void* buffer, uint64_t& count)
{
    // On failure count may be partial while the position stays.
    if (!ReadAt(m_Position, size, buffer, count))
        return false;
    m_Position += count;
    return true;
}

bool ArchiveDiskFile::Write(const void* buffer, uint64_t size)
{
    if (m_Engine != nullptr)
    {
        uint64_t count = 0;
        if (!m_Engine->WriteAt(m_Position, size, buffer, &count) || count != size)
            return false;
        m_Position += size;
        return true;
    }
    if (m_Descriptor < 0)
        return false;
    uint64_t done = 0;
    while (done < size)
    {
        ssize_t put = ::pwrite(m_Descriptor, static_cast<const char*>(buffer) + done, size - done,
                               static_cast<off_t>(m_Position + done));
        if (put < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure, as retrying could loop forever. m_Position hasn't
        // moved then, though earlier bytes may already be in the file.
        if (put <= 0)
            return false;
        done += static_cast<uint64_t>(put);
    }
    m_Position += done;
    return true;
}

bool ArchiveDiskFile::Seek(int64_t offset, Origin origin)
{
    if (!IsOpen())
        return false;
    // An origin other than kBegin or kCurrent counts from the end: length 100 and offset -30 give
    // position 70. Landing past the end is allowed.
    int64_t base = origin == kBegin     ? 0
                   : origin == kCurrent ? static_cast<int64_t>(m_Position)
                                        : static_cast<int64_t>(GetLength());
    if (base + offset < 0)
        return false;
    m_Position = static_cast<uint64_t>(base + offset);
    return true;
}

bool ArchiveDiskFile::SetLength(uint64_t length)
{
    // The position isn't adjusted, so after shrinking it may lie past the end.
    if (m_Engine != nullptr)
        return m_Engine->SetFileLength(length);
    return m_Descriptor >= 0 && ::ftruncate(m_Descriptor, static_cast<off_t>(length)) == 0;
}

uint64_t ArchiveDiskFile::GetLength()
{
    uint64_t size = 0;
    return GetFinalSize(size) ? size : 0;
}

bool ArchiveDiskFile::Rename(const char* from, const char* to)
{
    if (IsEnginePath(from))
    {
        FileSystemEntry source(from);
        FileSystemEntry destination(to);
        // A move can't cross handlers, so differing ones give false without trying.
        return source.Handler() != nullptr && source.Handler() == destination.Handler() &&
               source.Handler()->Move(source, destination);
    }
    return std::rename(from, to) == 0;
}

bool ArchiveDiskFile::Delete(const char* path)
{
    if (IsEnginePath(path))
        return FileSystemEntry(path).Delete(false);
    return ::unlink(path) == 0;
}

bool ArchiveDiskFile::Exists(const char* path)
{
    if (IsEnginePath(path))
        return FileSystemEntry(path).Exists();
    struct stat info;
    // stat follows symbolic links, so a dangling one counts as absent.
    return ::stat(path, &info) == 0;
}
