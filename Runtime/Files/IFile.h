#pragma once

#include <cstdint>

// An open view onto in-memory or archive contents. Positions and sizes are
// 64-bit byte counts; seek origins as for files (1 begin, 2 current, 3 end).
class IFile
{
public:
    virtual ~IFile() = default;
    virtual bool IsValid() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount) = 0;
    virtual bool Read(uint64_t size, void* buffer, uint64_t* outCount) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* outCount) = 0;
    virtual bool Write(uint64_t size, const void* buffer, uint64_t* outCount) = 0;
    virtual bool Seek(int64_t offset, int32_t origin) = 0;
    virtual uint64_t GetPosition() = 0;
    virtual bool SetFileLength(uint64_t length) = 0;
    virtual uint64_t GetFileLength() = 0;
    virtual bool ReservedFileQuery() { return true; }
};
