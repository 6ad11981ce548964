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

// Reads to the end, or to one byte past the cap, so a file that grew after
// fstat is still caught. The buffer starts at the size fstat gave.
bool ReadAll(int fd, size_t expected, size_t maxBytes, std::string& text, std::string& why)
{
    text.resize(std::min(expected, maxBytes) + 1);
    size_t length = 0;
    for (;;)
    {
        if (length == text.size())
        {
            if (length > maxBytes)
                break;
            text.resize(std::min(2 * length, maxBytes + 1));
        }
        const ssize_t got = read(fd, text.data() + length, text.size() - length);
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
    text.resize(length);
    return true;
}
} // namespace

bool ReadRegularFile(const char* path, size_t maxBytes, std::string& out, std::string& why)
{
    // Non-blocking: opening a FIFO without a writer would otherwise wait for ever.
    FileDescriptor file{open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
    {
        why = errno == ENOENT ? "no such file" : std::strerror(errno);
        return false;
    }
    struct stat status;
    if (fstat(file.fd, &status) != 0)
    {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode))
    {
        why = S_ISDIR(status.st_mode) ? "a directory, not a file" : "not a regular file";
        return false;
    }
    if (uint64_t(status.st_size) > maxBytes)
    {
        why = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::string text;
    if (!ReadAll(file.fd, size_t(status.st_size), maxBytes, text, why))
        return false;
    out = std::move(text);
    return true;
}
