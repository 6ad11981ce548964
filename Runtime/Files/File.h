#pragma once

#include "Runtime/Files/FileSystemEntry.h"

#include <cstdint>

class FileAccessor;

// The engine file object: at most one open file, opened with optional
// retries, closed by the destructor. Position is the place after the last
// read or write made through this object.
class File
{
public:
    // Flags of Open: retry an open that fails, five attempts 0.2 s apart.
    enum
    {
        kRetryOpen = 2,
    };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const char* path, int32_t mode, int32_t flags);
    // Closes what is open first.
    bool OpenEntry(const FileSystemEntry& entry, int32_t mode, int32_t flags);
    // Counts of bytes read; 0 on failure.
    uint64_t Read(void* buffer, uint64_t size);
    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t size);
    // True only when every byte was written.
    bool Write(const void* buffer, uint64_t size);
    uint64_t GetFileLength();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    bool Lock(int32_t operation);
    // False after a failed close (logged); true when nothing was open.
    bool Close();

    uint64_t GetPosition() const { return m_Position; }

private:
    FileSystemEntry* m_Entry = nullptr;
    FileAccessor* m_Accessor = nullptr;
    uint64_t m_Position = 0;
};
