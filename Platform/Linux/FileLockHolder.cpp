/*
 * Finds a lock's holder by matching a file's device and inode against the kernel's lock list. The
 * descriptor gives both numbers through fstat, the list is read as plain text, and the search
 * works on that text alone.
 */
#include "Platform/Linux/FileLockHolder.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace
{
constexpr size_t kMaxLocksText = 1 << 20;

struct ListedLock
{
    pid_t pid = 0;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long long inode = 0;
};

// A held write flock's line ("1: FLOCK  ADVISORY  WRITE 123 fd:00:4567 0 EOF");
// false for any other lock and for a waiter's line ("1: -> FLOCK ...").
bool ParseLockLine(const std::string& line, ListedLock& out)
{
    char kind[16] = {};
    char mode[16] = {};
    char access[16] = {};
    int pid = 0;
    // Device numbers are hexadecimal and the inode decimal: "fd:00:4567" gives 253, 0 and 4567. In
    // a waiter's line "->" shifts the words by one, so %d meets "WRITE" and fewer than seven
    // fields convert.
    if (sscanf(line.c_str(), "%*d: %15s %15s %15s %d %x:%x:%llu", kind, mode, access, &pid, &out.major,
               &out.minor, &out.inode) != 7)
        return false;
    out.pid = pid;
    return std::string_view(kind) == "FLOCK" && std::string_view(access) == "WRITE" && pid > 0;
}
} // namespace

pid_t FindFileLockHolder(std::string_view locks, unsigned deviceMajor, unsigned deviceMinor,
                         unsigned long long inode)
{
    pid_t sameInode = 0;
    while (!locks.empty())
    {
        const size_t newline = locks.find('\n');
        const std::string line(locks.substr(0, newline));
        locks.remove_prefix(newline == std::string_view::npos ? locks.size() : newline + 1);
        ListedLock lock;
        if (!ParseLockLine(line, lock) || lock.inode != inode)
            continue;
        if (lock.major == deviceMajor && lock.minor == deviceMinor)
            return lock.pid;
        // The first match on another device is only remembered, since a later line may still match
        // the device exactly.
        if (sameInode == 0)
            sameInode = lock.pid;
    }
    return sameInode;
}

pid_t FileLockHolder(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return 0;
    FILE* file = fopen("/proc/locks", "re");
    if (file == nullptr)
        return 0;
    std::string text;
    char buffer[4096];
    // Files in /proc report no useful size, so this reads until nothing comes or the cap is
    // reached.
    for (size_t count; text.size() < kMaxLocksText && (count = fread(buffer, 1, sizeof(buffer), file)) > 0;)
        text.append(buffer, count);
    fclose(file);
    return FindFileLockHolder(text, major(info.st_dev), minor(info.st_dev),
                              static_cast<unsigned long long>(info.st_ino));
}
