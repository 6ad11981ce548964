#pragma once

#include <string_view>
#include <sys/types.h>

// Which process holds the whole-file lock (flock) on a file, as the kernel
// lists its locks in /proc/locks: so a process refused the lock can name the
// holder. The answer is a hint for messages only (the holder may let go
// at once); 0 when no holder is listed or the list cannot be read.

// The holder of a write flock on the open file.
pid_t FileLockHolder(int fd);
// The same, read from the text of /proc/locks for the file's device and
// inode. A lock of the inode on another device is taken when none is listed
// on the device itself (a file system may list locks under another device
// number than the file reports).
pid_t FindFileLockHolder(std::string_view locks, unsigned deviceMajor, unsigned deviceMinor,
                         unsigned long long inode);
