#pragma once

#include "Runtime/Core/Pools/ThreadSharedObject.h"

#include <cstdint>

// The contents of an in-memory file, shared by reference between the file
// system's node and the open files over it.
class MemoryFileData : public ThreadSharedObject
{
public:
    // One contiguous pointer to the whole contents, held until UnlockData;
    // false when the contents cannot give one.
    virtual bool LockData(void*& data) = 0;
    virtual void UnlockData(void* data) = 0;
    // Counts of bytes actually read or written.
    virtual uint64_t Read(uint64_t position, uint64_t size, void* buffer) = 0;
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* buffer) = 0;
    virtual void SetSize(uint64_t size) = 0;
    virtual uint64_t GetSize() = 0;
};
