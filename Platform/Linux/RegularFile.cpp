#include "Platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct FileDescriptor
{
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

std::string WhyOpenFailed(int error)
{
    return error == ENOENT ? "no such file" : std::strerror(error);
}

// What a file that is no regular file is, so a message names it rather than
// calling it missing or unreadable.
std::string WhyNotRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return "";
    if (S_ISDIR(mode))
        return "a directory, not a file";
    if (S_ISFIFO(mode))
        return "a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a file";
    if (S_ISSOCK(mode))
        return "a socket, not a file";
    return "not a regular file";
}

// Reads to the end, or to one byte past the cap, so a file that grew after
// fstat is still caught. The buffer starts at the size fstat gave.
template <typename Bytes>
bool ReadAll(int fd, size_t expected, size_t maxBytes, Bytes& bytes, std::string& why)
{
    bytes.resize(std::min(expected, maxBytes) + 1);
    size_t length = 0;
    for (;;)
    {
        if (length == bytes.size())
        {
            if (length > maxBytes)
                break;
            bytes.resize(std::min(2 * length, maxBytes + 1));
        }
        const ssize_t got = read(fd, bytes.data() + length, bytes.size() - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            why = std::strerror(errno);
            return false;
        }
        if (got == 0)
            break;
        length += size_t(got);
    }
    if (length > maxBytes)
    {
        why = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    bytes.resize(length);
    return true;
}

template <typename Bytes> bool ReadRegular(const char* path, size_t maxBytes, Bytes& out, std::string& why)
{
    // Non-blocking: opening a FIFO without a writer would otherwise wait for ever.
    FileDescriptor file{open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
    {
        why = WhyOpenFailed(errno);
        return false;
    }
    struct stat status;
    if (fstat(file.fd, &status) != 0)
    {
        why = std::strerror(errno);
        return false;
    }
    why = WhyNotRegular(status.st_mode);
    if (!why.empty())
        return false;
    if (uint64_t(status.st_size) > maxBytes)
    {
        why = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    Bytes bytes;
    if (!ReadAll(file.fd, size_t(status.st_size), maxBytes, bytes, why))
        return false;
    out = std::move(bytes);
    return true;
}
} // namespace

bool ReadRegularFile(const char* path, size_t maxBytes, std::string& out, std::string& why)
{
    return ReadRegular(path, maxBytes, out, why);
}

bool ReadRegularFile(const char* path, size_t maxBytes, std::vector<uint8_t>& out, std::string& why)
{
    return ReadRegular(path, maxBytes, out, why);
}

std::string WhyNotRegularFile(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0)
        return WhyOpenFailed(errno);
    return WhyNotRegular(status.st_mode);
}
