#pragma once

#include "Runtime/Files/FileSystemEntry.h"

#include <cstdint>

// An open file: a copy of the entry it was opened from, driven through the
// entry's accessor handler. Every operation answers false (or 0) when the
// entry has no accessor handler. Destruction closes a file still open.
// Used by one thread at a time.
class FileAccessor
{
public:
    FileAccessor() = default;
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    bool Open(const FileSystemEntry& entry, int32_t mode, int32_t flags);
    bool OpenPath(const char* path, int32_t mode, int32_t flags);
    bool Read(uint64_t size, void* buffer, uint64_t* outCount);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount);
    // ReadAt for a caller that keeps its own position: one system call on
    // local files, where ReadAt seeks then reads.
    bool ReadPositioned(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount);
    bool Write(uint64_t size, const void* buffer, uint64_t* outCount);
    bool WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* outCount);
    bool Seek(int64_t offset, int32_t origin);
    uint64_t GetPosition();
    bool SetFileLength(uint64_t length);
    uint64_t GetFileLength();
    // True when no open was attempted.
    bool Close();

    FileSystemEntry& Entry() { return m_Entry; }

private:
    FileSystemEntry m_Entry;
    bool m_IsOpen = false;
};
