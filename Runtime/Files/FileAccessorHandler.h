#pragma once

#include <cstdint>

class FileSystemEntry;

// The open-file half of a handler: every handler is one, and so is the
// adapter that drives an IFile. Open stores the handler's open state in the
// entry's data; Close clears it. Positions and sizes are 64-bit byte counts.
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() = default;

    virtual bool Open(FileSystemEntry& entry, int32_t mode, int32_t flags) = 0;
    virtual bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                        uint64_t* outCount) = 0;
    virtual bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* outCount) = 0;
    // A read at position that may leave the file's position anywhere: one
    // call where the handler has a positioned read of its own (the local
    // files' pread), else ReadAt. The same answers and counts as ReadAt.
    virtual bool ReadPositioned(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                                uint64_t* outCount)
    {
        return ReadAt(entry, position, size, buffer, outCount);
    }
    virtual bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* buffer,
                         uint64_t* outCount) = 0;
    virtual bool Write(FileSystemEntry& entry, uint64_t size, const void* buffer, uint64_t* outCount) = 0;
    virtual bool Close(FileSystemEntry& entry) = 0;
    virtual bool Seek(FileSystemEntry& entry, int64_t offset, int32_t origin) = 0;
    virtual uint64_t GetPosition(FileSystemEntry& entry) = 0;
    virtual bool SetFileLength(FileSystemEntry& entry, uint64_t length) = 0;
    virtual uint64_t GetFileLength(FileSystemEntry& entry) = 0;
};
