#pragma once

#include "Runtime/Files/Archive/ArchiveSource.h"

class FileAccessor;

// A file on disk as archives use it: positioned reads and writes, length
// changes, and the rename and delete that publish or drop a finished file.
// A path that a mounted engine handler claims (such as "mem:/") is reached
// through the engine file system instead of the local disk. One owner;
// closes on destruction. Failures are false, never logged.
class ArchiveDiskFile : public ArchiveSource
{
public:
    enum Mode
    {
        kRead,
        kWrite, // created or truncated
    };
    // Seek origins as for engine files.
    enum Origin
    {
        kBegin = 1,
        kCurrent = 2,
        kEnd = 3,
    };

    ArchiveDiskFile() = default;
    ~ArchiveDiskFile() override;
    ArchiveDiskFile(const ArchiveDiskFile&) = delete;
    ArchiveDiskFile& operator=(const ArchiveDiskFile&) = delete;

    bool Open(const char* path, Mode mode);
    bool Close();
    bool IsOpen() const { return m_Descriptor >= 0 || m_Engine != nullptr; }

    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& count) override;
    bool GetFinalSize(uint64_t& size) override;
    // Positioned reads do not touch the file position.
    bool ReadsConcurrently() const override { return m_Engine == nullptr; }
    // Reads at the current position and advances it.
    bool Read(uint64_t size, void* buffer, uint64_t& count);
    // Writes everything at the current position; false on a failed or short write.
    bool Write(const void* buffer, uint64_t size);
    bool Seek(int64_t offset, Origin origin);
    bool SetLength(uint64_t length);
    uint64_t GetLength();

    static bool Rename(const char* from, const char* to);
    static bool Delete(const char* path);
    static bool Exists(const char* path);

private:
    int m_Descriptor = -1;
    FileAccessor* m_Engine = nullptr;
    uint64_t m_Position = 0;
};
