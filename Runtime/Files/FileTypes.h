#pragma once

#include <cstddef>
#include <cstdint>

// Small value types shared by every file-system handler.

// Why the last handler operation on an entry failed.
enum FileStatus : int32_t
{
    kFileStatusNone = 0,
    kFileStatusNotFound = 1,         // ENOENT
    kFileStatusAccessDenied = 9,     // EPERM, EACCES
    kFileStatusDifferentDevice = 10, // EXDEV, or source and destination on different handlers
    kFileStatusOtherFailure = 14,
    kFileStatusNotSupported = 15,
};

// Paths are held inline: at most 1039 bytes and a terminating zero.
constexpr size_t kFilePathBufferSize = 1040;
constexpr size_t kMaxFilePathLength = kFilePathBufferSize - 1;

// Seconds since 1970-01-01 UTC, split into a 16-bit high and a 32-bit low part.
// All zero: the file has no time stamp.
struct FileTime
{
    uint16_t high = 0;
    uint16_t reserved = 0;
    uint32_t low = 0;

    uint64_t Seconds() const { return (uint64_t(high) << 32) | low; }
};
static_assert(sizeof(FileTime) == 8, "FileTime is stored as two 16-bit and one 32-bit field");

// Packs a seconds count (bits 0-47) into a FileTime.
FileTime ToFileTime(uint64_t seconds);
// The current calendar time in whole seconds.
FileTime GetCurrentFileTime();

// One result of a directory enumeration.
struct FileEntryInfo
{
    char path[kFilePathBufferSize];
    FileTime lastModified;
    uint8_t isDirectory;
    uint8_t isSymLink;
    uint8_t isHidden; // the name begins with "."
};

// Open modes.
enum FileOpenMode : int32_t
{
    kFileRead = 0,
    kFileWrite = 1,     // create or truncate
    kFileReadWrite = 2, // create when missing
    kFileAppend = 3,    // create when missing, position at the end
};

// Seek origins.
enum FileSeekOrigin : int32_t
{
    kSeekBegin = 1,
    kSeekCurrent = 2,
    kSeekEnd = 3,
};

// Enumeration filter bits: a set bit drops the entries it names.
enum FileEnumerateFilter : uint32_t
{
    kFilterHiddenFiles = 0x02,
    kFilterHiddenDirectories = 0x04,
    kFilterVisibleFiles = 0x08,
    kFilterVisibleDirectories = 0x10,
    kFilterDotNames = 0x20,
};

// Lock operations (the values of the system's advisory file locks).
enum FileLockOperation : int32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileUnlock = 8,
};
