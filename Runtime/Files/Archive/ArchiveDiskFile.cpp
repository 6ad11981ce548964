#include "Runtime/Files/Archive/ArchiveDiskFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ArchiveDiskFile::~ArchiveDiskFile()
{
    Close();
}

bool ArchiveDiskFile::Open(const char* path, Mode mode)
{
    Close();
    int flags = mode == kRead ? O_RDONLY : (O_RDWR | O_CREAT | O_TRUNC);
    do
        m_Descriptor = ::open(path, flags | O_CLOEXEC, 0644);
    while (m_Descriptor < 0 && errno == EINTR);
    m_Position = 0;
    return m_Descriptor >= 0;
}

bool ArchiveDiskFile::Close()
{
    if (m_Descriptor < 0)
        return true;
    int result = ::close(m_Descriptor);
    m_Descriptor = -1;
    return result == 0;
}

bool ArchiveDiskFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& count)
{
    count = 0;
    if (m_Descriptor < 0)
        return false;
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
    struct stat info;
    if (m_Descriptor < 0 || ::fstat(m_Descriptor, &info) != 0)
        return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool ArchiveDiskFile::Read(uint64_t size, void* buffer, uint64_t& count)
{
    if (!ReadAt(m_Position, size, buffer, count))
        return false;
    m_Position += count;
    return true;
}

bool ArchiveDiskFile::Write(const void* buffer, uint64_t size)
{
    if (m_Descriptor < 0)
        return false;
    uint64_t done = 0;
    while (done < size)
    {
        ssize_t put = ::pwrite(m_Descriptor, static_cast<const char*>(buffer) + done, size - done,
                               static_cast<off_t>(m_Position + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<uint64_t>(put);
    }
    m_Position += done;
    return true;
}

bool ArchiveDiskFile::Seek(int64_t offset, Origin origin)
{
    if (m_Descriptor < 0)
        return false;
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
    return m_Descriptor >= 0 && ::ftruncate(m_Descriptor, static_cast<off_t>(length)) == 0;
}

uint64_t ArchiveDiskFile::GetLength()
{
    uint64_t size = 0;
    return GetFinalSize(size) ? size : 0;
}

bool ArchiveDiskFile::Rename(const char* from, const char* to)
{
    return std::rename(from, to) == 0;
}

bool ArchiveDiskFile::Delete(const char* path)
{
    return ::unlink(path) == 0;
}

bool ArchiveDiskFile::Exists(const char* path)
{
    struct stat info;
    return ::stat(path, &info) == 0;
}
